#include "tools/pdxtool/Progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr auto kFirstShow = std::chrono::seconds(1);
constexpr auto kInterval = std::chrono::milliseconds(200);

}  // namespace

TProgress::TProgress(std::string prefix, std::string what)
    : enabled_(isatty(STDERR_FILENO) == 1),
      prefix_(std::move(prefix)),
      what_(std::move(what)),
      next_(TClock::now() + kFirstShow) {}

void TProgress::Update(std::int64_t count) {
  last_ = count;
  // Reading the clock costs little, but not nothing: look at it every few hundred records.
  if (!enabled_ || count % 256 != 0) return;
  const auto now = TClock::now();
  if (now < next_) return;
  next_ = now + kInterval;
  Show(count);
}

void TProgress::Show(std::int64_t count) {
  std::fprintf(stderr, "\r%s%lld %s", prefix_.c_str(), static_cast<long long>(count),
               what_.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void TProgress::Finish() {
  if (!shown_) return;
  Show(last_);
  std::fputc('\n', stderr);
  shown_ = false;
}
