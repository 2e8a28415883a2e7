#include "tools/pdxtool/Output.h"

#include <algorithm>

void TOutput::WriteOut(std::size_t n) {
  if (n == 0) return;
  if (!failed_ && std::fwrite(start_, 1, n, file_) != n) failed_ = true;
  const std::size_t rest = Used() - n;
  std::memmove(start_, start_ + n, rest);
  at_ = start_ + rest;
  recordStart_ = recordStart_ > n ? recordStart_ - n : 0;
}

bool TOutput::Flush() {
  if (!file_) return true;
  WriteOut(Used());
  if (!failed_ && std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

void TOutput::PutRecords(std::string_view text) {
  if (!file_ || text.size() < kFlushSize / 4) {
    Put(text);
    return;
  }
  WriteOut(Used());
  if (!failed_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

void TOutput::MakeRoom(std::size_t n) {
  const std::size_t held = inRecord_ ? Used() - recordStart_ : 0;
  if (file_) WriteOut(held >= kRecordHold ? Used() : Used() - held);
  const std::size_t used = Used();
  const std::size_t capacity = static_cast<std::size_t>(end_ - start_);
  if (n <= capacity - used) return;
  const std::size_t grown = std::max({2 * kFlushSize, 2 * capacity, used + n});
  std::unique_ptr<char[]> larger(new char[grown]);
  if (used > 0) std::memcpy(larger.get(), start_, used);
  buffer_ = std::move(larger);
  start_ = buffer_.get();
  at_ = start_ + used;
  end_ = start_ + grown;
}

void TOutput::DropRecord() {
  if (inRecord_) at_ = start_ + recordStart_;
  inRecord_ = false;
}

void PutDoublingQuotes(TOutput& out, std::string_view text, char quote) {
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(quote, start);
    if (at == std::string_view::npos) {
      out.Put(text.substr(start));
      return;
    }
    out.Put(text.substr(start, at + 1 - start));
    out.Put(quote);
    start = at + 1;
  }
}
