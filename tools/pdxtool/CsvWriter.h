// Records as CSV (RFC 4180): a header row of field names, then one row per record, CRLF line
// ends; a field is quoted, with quotes doubled, when it holds a comma, quote, CR or LF.
#pragma once

#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"

class TCsvWriter : public TRecordWriter {
 public:
  using TRecordWriter::TRecordWriter;

  void BeginTable(const std::vector<std::string>& names) override;
  void BeginRecord() override;
  void Null() override;
  void Literal(std::string_view text) override;
  void String(std::string_view text) override;
  TEngineCode String(TTextPieces& text) override;
  void EndRecord() override;

 private:
  void Separator();
  void Cell(std::string_view text);

  static constexpr std::size_t kKeptSize = 1 << 16;
  bool first_ = true;
  std::string kept_;  // a piecewise text looked through whole, when it is short enough
};
