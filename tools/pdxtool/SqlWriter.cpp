#include "tools/pdxtool/SqlWriter.h"

TSqlWriter::TSqlWriter(TOutput& out, TSqlTable table, TSqlDialect dialect)
    : TTextWriter(out), table_(std::move(table)), dialect_(dialect) {}

void TSqlWriter::BeginTable(const std::vector<std::string>& names) {
  prefix_ = "INSERT INTO " + SqlIdentifier(table_.Name) + " (";
  kinds_.clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) prefix_ += ", ";
    prefix_ += SqlIdentifier(names[i]);
    TSqlKind kind = TSqlKind::Text;
    for (const TSqlColumn& c : table_.Columns) {
      if (c.Name == names[i]) kind = c.Kind;
    }
    kinds_.push_back(kind);
  }
  prefix_ += ") VALUES (";
}

void TSqlWriter::BeginRecord() {
  next_ = 0;
  out_->Put(prefix_);
}

TSqlKind TSqlWriter::Next() {
  if (next_ > 0) out_->Put(", ");
  return kinds_.at(next_++);
}

void TSqlWriter::PutHexOpen() {
  out_->Put(dialect_ == TSqlDialect::Sqlite ? "X'" : "'\\x");
}

void TSqlWriter::PutHexClose() {
  out_->Put(dialect_ == TSqlDialect::Sqlite ? "'" : "'::bytea");
}

void TSqlWriter::Null() {
  Next();
  out_->Put("NULL");
}

void TSqlWriter::Literal(std::string_view text) {
  if (Next() != TSqlKind::Boolean) {
    out_->Put(text);
  } else if (dialect_ == TSqlDialect::Sqlite) {
    out_->Put(text == "true" ? "1" : "0");
  } else {
    out_->Put(text == "true" ? "TRUE" : "FALSE");
  }
}

void TSqlWriter::String(std::string_view text) {
  if (Next() == TSqlKind::Bytes) {  // dump's hex text of the slot
    PutHexOpen();
    out_->Put(text);
    PutHexClose();
  } else {
    out_->Put('\'');
    PutDoublingQuotes(*out_, text, '\'');
    out_->Put('\'');
  }
}

TEngineCode TSqlWriter::String(TTextPieces& text) {
  const bool binary = Next() == TSqlKind::Blob;
  struct Quoter final : TPieceSink {
    TOutput& out;
    explicit Quoter(TOutput& o) : out(o) {}
    void Put(std::string_view piece) override { PutDoublingQuotes(out, piece, '\''); }
  } quoter(*out_);
  if (binary) {
    PutHexOpen();
  } else {
    out_->Put('\'');
  }
  if (TEngineCode rc = text.Deliver(quoter)) return rc;
  if (binary) {
    PutHexClose();
  } else {
    out_->Put('\'');
  }
  return 0;
}

void TSqlWriter::EndRecord() {
  out_->Put(");\n");
}
