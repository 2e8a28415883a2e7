// Items of work done on a few threads and taken back in the order they were given: the caller
// fills a free item, gives it, and takes the oldest given one back once it is done. A fixed
// number of items bounds the memory, whatever the size of the whole job.
#pragma once

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The processors this process may run on, at most 8: more gain little while one thread feeds
// them.
inline std::size_t AvailableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int count = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return static_cast<std::size_t>(std::clamp(count, 1, 8));
}

template <typename Item>
class TOrderedWork {
 public:
  // `work(worker, item)` runs on worker thread number `worker` (from 0), one item at a time
  // on each; an exception it throws comes out of Oldest for that item.
  TOrderedWork(std::size_t threads, std::size_t items, std::function<void(std::size_t, Item&)> work)
      : items_(items), work_(std::move(work)) {
    for (std::size_t w = 0; w < threads; ++w) threads_.emplace_back([this, w] { Run(w); });
  }
  // Items given and not yet done are abandoned.
  ~TOrderedWork() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  TOrderedWork(const TOrderedWork&) = delete;
  TOrderedWork& operator=(const TOrderedWork&) = delete;

  // The item to fill next; null while every item is given and not taken back.
  Item* Free() {
    return given_ - taken_ < items_.size() ? &items_[given_ % items_.size()].Value : nullptr;
  }
  // Hands the item Free answered to the workers.
  void Give() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(given_++ % items_.size());
    }
    ready_.notify_one();
  }
  // The oldest item given, once it is done; null when none is out.
  Item* Oldest() {
    if (taken_ == given_) return nullptr;
    TSlot& slot = items_[taken_ % items_.size()];
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return slot.Done; });
    if (slot.Failure) std::rethrow_exception(std::exchange(slot.Failure, nullptr));
    return &slot.Value;
  }
  // Frees the item Oldest answered for filling again.
  void TakeBack() {
    std::lock_guard<std::mutex> lock(mutex_);
    items_[taken_++ % items_.size()].Done = false;
  }

 private:
  // Each on cache lines of its own: items are written on different threads at once.
  struct alignas(64) TSlot {
    Item Value;
    bool Done = false;
    std::exception_ptr Failure;
  };

  void Run(std::size_t worker) {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        index = queue_.front();
        queue_.pop_front();
      }
      TSlot& slot = items_[index];
      try {
        work_(worker, slot.Value);
      } catch (...) {
        slot.Failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.Done = true;
      }
      done_.notify_all();
    }
  }

  std::vector<TSlot> items_;
  std::function<void(std::size_t, Item&)> work_;
  std::mutex mutex_;
  std::condition_variable ready_;  // an item was given, or the workers are to stop
  std::condition_variable done_;   // an item is done
  std::deque<std::size_t> queue_;  // items given and not yet started, oldest first
  std::size_t given_ = 0;          // items given so far; only the caller's thread changes it
  std::size_t taken_ = 0;          // items taken back so far; likewise
  bool stop_ = false;
  std::vector<std::thread> threads_;
};
