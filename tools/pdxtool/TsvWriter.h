// Records as tab-separated values: a header row of field names, then one row per record, LF
// line ends. Nothing is quoted; a backslash, tab, CR or LF inside a value is written as \\, \t,
// \r or \n, so every row is one line. A blank value is an empty field (or the null text).
#pragma once

#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"

class TTsvWriter : public TTextWriter {
 public:
  TTsvWriter(TOutput& out, bool header, std::string nullText)
      : TTextWriter(out), header_(header), nullText_(std::move(nullText)) {}

  void BeginTable(const std::vector<std::string>& names) override;
  void BeginRecord() override;
  void Null() override;
  void Literal(std::string_view text) override;
  void String(std::string_view text) override;
  TEngineCode String(TTextPieces& text) override;
  void EndRecord() override;
  std::unique_ptr<TTextWriter> CopyFor(TOutput& out) const override { return Copied(*this, out); }

 private:
  void Separator();
  void PutEscaped(std::string_view text);

  bool header_;
  std::string nullText_;
  bool first_ = true;
};
