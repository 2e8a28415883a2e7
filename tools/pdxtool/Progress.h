// The progress of a long command on standard error, shown only when that is a terminal: a line
// rewritten in place a few times a second once the command has run for a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class TProgress {
 public:
  // `what` follows the count: "records imported".
  TProgress(std::string prefix, std::string what);
  ~TProgress() { Finish(); }
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

  void Update(std::int64_t count);
  // Ends the progress line, so that what is written next starts on a line of its own.
  void Finish();

 private:
  using TClock = std::chrono::steady_clock;

  void Show(std::int64_t count);

  bool enabled_;
  bool shown_ = false;
  std::string prefix_, what_;
  std::int64_t last_ = 0;
  TClock::time_point next_;
};
