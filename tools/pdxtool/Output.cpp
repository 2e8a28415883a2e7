#include "tools/pdxtool/Output.h"

bool TOutput::Flush() {
  if (!failed_ && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
  recordStart_ = 0;
  if (!failed_ && std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

void TOutput::BeginRecord() {
  inRecord_ = true;
  recordStart_ = buffer_.size();
}

void TOutput::EndRecord() {
  inRecord_ = false;
  FlushWhenFull();
}

void TOutput::DropRecord() {
  if (inRecord_) buffer_.resize(recordStart_);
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
