// Records as CSV (RFC 4180): a header row of field names, then one row per record, CRLF line
// ends; a field is quoted, with quotes doubled, when it holds the delimiter, a quote, CR or LF.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"

struct TCsvOptions {
  char Delimiter = ',';
  bool Header = true;    // the row of field names first
  bool Bom = false;      // a UTF-8 byte order mark first, for spreadsheets that want one
  std::string NullText;  // what a blank value is written as
};

class TCsvWriter : public TTextWriter {
 public:
  explicit TCsvWriter(TOutput& out, TCsvOptions options = {});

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
  void Cell(std::string_view text);
  bool NeedsQuotes(std::string_view text) const;

  static constexpr std::size_t kKeptSize = 1 << 16;
  TCsvOptions options_;
  std::array<bool, 256> special_{};  // the characters that make a field quoted
  bool first_ = true;
  std::string kept_;  // a piecewise text looked through whole, when it is short enough
};
