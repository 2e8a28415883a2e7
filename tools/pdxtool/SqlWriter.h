// Records as SQL INSERT statements, one per line, for SQLite or PostgreSQL: a blank value is
// NULL, texts are quoted, booleans and blobs written as the dialect reads them.
#pragma once

#include <string>
#include <vector>

#include "tools/pdxtool/RecordWriter.h"
#include "tools/pdxtool/SqlSchema.h"

class TSqlWriter : public TTextWriter {
 public:
  TSqlWriter(TOutput& out, TSqlTable table, TSqlDialect dialect);

  void BeginTable(const std::vector<std::string>& names) override;
  void BeginRecord() override;
  void Null() override;
  void Literal(std::string_view text) override;
  void String(std::string_view text) override;
  TEngineCode String(TTextPieces& text) override;
  void EndRecord() override;
  std::unique_ptr<TTextWriter> CopyFor(TOutput& out) const override { return Copied(*this, out); }
  TBinaryForm BinaryForm() const override { return TBinaryForm::Hex; }

 private:
  // Writes the separator before the next value and answers that value's kind.
  TSqlKind Next();
  void PutHexOpen();
  void PutHexClose();

  TSqlTable table_;
  TSqlDialect dialect_;
  std::string prefix_;           // INSERT INTO "table" ("a", "b") VALUES (
  std::vector<TSqlKind> kinds_;  // of the columns written, in their order
  std::size_t next_ = 0;
};
