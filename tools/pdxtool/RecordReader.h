// The interface between reading records in one input format and importing them: each record
// arrives as named values in UTF-8, typed as far as the format tells (JSON does; a CSV cell is
// untyped text that the field's type reads).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TInputValue {
  enum class TKind : std::uint8_t { Null, String, Number, Boolean, Text };
  TKind Kind = TKind::Null;
  std::string Text;  // a string's contents, a number's or boolean's literal, a CSV cell
};

struct TInputRecord {
  long Line = 0;       // the input line the record starts on, from 1
  long NamesLine = 0;  // the line that names its values: its own, or CSV's header row
  std::vector<std::string> Names;
  std::vector<TInputValue> Values;  // parallel to Names
};

class TRecordReader {
 public:
  virtual ~TRecordReader() = default;
  // Reads the next record into `record`: true; false at the end of the input, with `problem`
  // set (naming the line) when the input is not well formed.
  virtual bool Next(TInputRecord& record, std::string& problem) = 0;
};
