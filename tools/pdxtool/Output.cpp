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
