// Buffered standard output that remembers whether a write failed, so that a full disk or a
// closed pipe ends the command with an error instead of a report of success. The text of one
// record is held until the record ends, so that a failure inside it writes none of it; only a
// record longer than kRecordHold (a large blob) goes out in parts before it ends.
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
    FlushWhenFull();
  }
  void Put(char c) {
    buffer_ += c;
    FlushWhenFull();
  }
  // Writes out what is buffered; false once any write has failed.
  bool Flush();

  // The text put between BeginRecord and EndRecord is one record's; DropRecord forgets what of
  // it is still held (nothing when no record is open).
  void BeginRecord();
  void EndRecord();
  void DropRecord();

  static constexpr std::size_t kRecordHold = std::size_t{16} << 20;

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  void FlushWhenFull() {
    if (buffer_.size() >= kFlushSize && (!inRecord_ || buffer_.size() >= kRecordHold)) Flush();
  }

  std::FILE* file_;
  std::string buffer_;
  bool failed_ = false;
  bool inRecord_ = false;
  std::size_t recordStart_ = 0;  // where the open record's text begins in buffer_
};

// Writes `text` with each `quote` in it doubled, as CSV and SQL write the inside of a quoted
// value.
void PutDoublingQuotes(TOutput& out, std::string_view text, char quote);
