// Records as JSON Lines, the form `dump` writes: one object per line whose members are null,
// booleans, numbers or strings. Lines holding only white space are passed over.
#pragma once

#include <istream>
#include <string>

#include "tools/pdxtool/RecordReader.h"

class TJsonLinesReader : public TRecordReader {
 public:
  explicit TJsonLinesReader(std::istream& in) : in_(in) {}
  bool Next(TInputRecord& record, std::string& problem) override;

 private:
  std::istream& in_;
  long line_ = 0;
  std::string text_;
};
