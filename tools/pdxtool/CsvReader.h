// Records as CSV, the form `dump --format csv` writes (RFC 4180): a header row of field names,
// then one row per record; quoted cells may hold commas, quotes (doubled) and line breaks. An
// empty cell is a blank value. Line ends may be CRLF or LF.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "tools/pdxtool/RecordReader.h"

class TCsvReader : public TRecordReader {
 public:
  explicit TCsvReader(std::istream& in) : in_(in) {}
  bool Next(TInputRecord& record, std::string& problem) override;

 private:
  // Reads one row's cells; false at the end of the input or with `problem` set.
  bool ReadRow(std::vector<std::string>& cells, std::string& problem);

  std::istream& in_;
  long line_ = 0;
  long rowLine_ = 0;
  bool haveHeader_ = false;
  std::vector<std::string> header_;
  std::vector<std::string> cells_;
  std::string text_;
};
