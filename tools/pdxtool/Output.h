// Buffered standard output that remembers whether a write failed, so that a full disk or a
// closed pipe ends the command with an error instead of a report of success.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class TOutput {
 public:
  explicit TOutput(std::FILE* file) : file_(file) {}
  ~TOutput() { Flush(); }
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  void Put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Put(char c) {
    buffer_ += c;
    if (buffer_.size() >= kFlushSize) Flush();
  }
  // Writes out what is buffered; false once any write has failed.
  bool Flush();

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  std::FILE* file_;
  std::string buffer_;
  bool failed_ = false;
};

// Writes `text` with each `quote` in it doubled, as CSV and SQL write the inside of a quoted
// value.
void PutDoublingQuotes(TOutput& out, std::string_view text, char quote);
