// Records as JSON Lines: one object per record, keys the field names in field order; or the
// same objects as the elements of one JSON array.
#pragma once

#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"

class TJsonLinesWriter : public TTextWriter {
 public:
  TJsonLinesWriter(TOutput& out, bool array = false) : TTextWriter(out), array_(array) {}

  void BeginTable(const std::vector<std::string>& names) override;
  void BeginRecord() override;
  void Null() override;
  void Literal(std::string_view text) override;
  void String(std::string_view text) override;
  void PlainString(std::string_view text) override;
  TEngineCode String(TTextPieces& text) override;
  void EndRecord() override;
  std::unique_ptr<TTextWriter> CopyFor(TOutput& out) const override {
    return array_ ? nullptr : Copied(*this, out);  // the array's commas go between records
  }
  void EndTable() override;

 private:
  void Key();

  std::vector<std::string> keys_;  // each as "name": ready to write, after the first as ,"name":
  std::size_t next_ = 0;
  bool array_;
  bool first_ = true;  // no record written yet
};
