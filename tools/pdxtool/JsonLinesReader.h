// Records as JSON Lines, the form `dump` writes: one object per line whose members are null,
// booleans, numbers or strings. Lines holding only white space are passed over. An input whose
// first character (after white space) is "[" is one JSON array of such objects instead, each
// object free to span lines.
#pragma once

#include <istream>
#include <string>

#include "tools/pdxtool/RecordReader.h"

class TJsonLinesReader : public TRecordReader {
 public:
  explicit TJsonLinesReader(std::istream& in) : in_(in) {}
  bool Next(TInputRecord& record, std::string& problem) override;

 private:
  bool NextLine(TInputRecord& record, std::string& problem);
  bool NextElement(TInputRecord& record, std::string& problem);
  // The next character that is not white space, counting lines; none at the end.
  int NextNonSpace();
  // Reads the object whose "{" was just taken into text_; false at an end inside it.
  bool TakeObject();

  enum class TShape { Unknown, Lines, Array, Ended };
  TShape shape_ = TShape::Unknown;
  std::istream& in_;
  long line_ = 0;
  long elements_ = 0;  // of the array read so far
  std::string text_;
};
