// Records as JSON Lines, the form `dump` writes: one object per line whose members are null,
// booleans, numbers or strings. Lines holding only white space are passed over. An input whose
// first character (after white space) is "[" is one JSON array of such objects instead, each
// object free to span lines.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "tools/pdxtool/RecordReader.h"

class TJsonLinesReader : public TRecordReader {
 public:
  explicit TJsonLinesReader(std::istream& in) : in_(in) {}
  bool Next(TInputRecord& record, std::string& problem) override;

  // Whether the input is in the lines form, whose lines may be taken in bulk and read
  // elsewhere; asked before any record is read.
  bool InLinesForm();
  // The lines read so far: the next line taken is the one after.
  long LinesRead() const { return line_; }
  // The next whole lines, about `bytes` of them (fewer only at the end of the input), into
  // `lines`; false when none is left, with `problem` set when the input cannot be read.
  bool TakeLines(std::size_t bytes, std::string& lines, std::string& problem);
  // What one line of the lines form holds: a record, nothing (white space only), or a fault,
  // with `problem` saying what (without the line's number).
  enum class TLine { Record, Blank, Fault };
  static TLine ReadLine(std::string_view line, TInputRecord& record, std::string& problem);

 private:
  void FindForm();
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
