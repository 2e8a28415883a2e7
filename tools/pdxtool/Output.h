// Buffered standard output that remembers whether a write failed, so that a full disk or a
// closed pipe ends the command with an error instead of a report of success. The text of one
// record is held until the record ends, so that a failure inside it writes none of it; only a
// record longer than kRecordHold (a large blob) goes out in parts before it ends. Text goes
// out in writes of kFlushSize or more.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class TOutput {
 public:
  explicit TOutput(std::FILE* file)
      : file_(file),
        buffer_(new char[2 * kFlushSize]),
        start_(buffer_.get()),
        at_(start_),
        end_(start_ + 2 * kFlushSize) {}
  // Text held in memory until taken, never written out: one thread's share of a dump.
  TOutput() : TOutput(nullptr) {}
  ~TOutput() { Flush(); }
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  void Put(std::string_view text) {
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    at_ += text.size();
  }
  void Put(char c) {
    *Reserve(1) = c;
    ++at_;
  }
  // Puts a text that holds whole records, written out as it is when long rather than copied.
  void PutRecords(std::string_view text);
  // Where the next `n` characters may be written in place; Advance then takes those written.
  char* Reserve(std::size_t n) {
    if (n > static_cast<std::size_t>(end_ - at_)) MakeRoom(n);
    return at_;
  }
  void Advance(char* to) { at_ = to; }
  // Writes out what is buffered; false once any write has failed.
  bool Flush();
  // What an output in memory holds, and forgetting it.
  std::string_view Held() const { return {start_, Used()}; }
  void Clear() { at_ = start_; }

  // The text put between BeginRecord and EndRecord is one record's; DropRecord forgets what of
  // it is still held (nothing when no record is open).
  void BeginRecord() {
    inRecord_ = true;
    recordStart_ = Used();
  }
  void EndRecord() {
    inRecord_ = false;
    if (Used() >= kFlushSize) Flush();
  }
  void DropRecord();

  static constexpr std::size_t kRecordHold = std::size_t{16} << 20;

 private:
  static constexpr std::size_t kFlushSize = std::size_t{1} << 18;
  // Writes out what may go (all but an open record shorter than kRecordHold) and makes room
  // for `n` more characters.
  void MakeRoom(std::size_t n);
  // Writes the first `n` buffered characters and moves the rest to the start.
  void WriteOut(std::size_t n);
  std::size_t Used() const { return static_cast<std::size_t>(at_ - start_); }

  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  char* start_;
  char* at_;
  char* end_;
  bool failed_ = false;
  bool inRecord_ = false;
  std::size_t recordStart_ = 0;  // where the open record's text begins in the buffer
};

// Writes `text` with each `quote` in it doubled, as CSV and SQL write the inside of a quoted
// value.
void PutDoublingQuotes(TOutput& out, std::string_view text, char quote);
