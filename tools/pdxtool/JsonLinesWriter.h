// Records as JSON Lines: one object per record, keys the field names in field order.
#pragma once

#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"

class TJsonLinesWriter : public TRecordWriter {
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
  void Key();

  std::vector<std::string> keys_;  // each as "name": ready to write
  std::size_t next_ = 0;
  std::string scratch_;
};
