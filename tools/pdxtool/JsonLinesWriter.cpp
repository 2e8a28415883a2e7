#include "tools/pdxtool/JsonLinesWriter.h"

#include "tools/pdxtool/JsonText.h"

void TJsonLinesWriter::BeginTable(const std::vector<std::string>& names) {
  keys_.clear();
  for (const auto& name : names) {
    keys_.push_back((keys_.empty() ? "" : ",") + JsonString(name) + ":");
  }
}

void TJsonLinesWriter::BeginRecord() {
  next_ = 0;
  if (array_) out_->Put(first_ ? "[\n" : ",\n");
  first_ = false;
  out_->Put('{');
}

void TJsonLinesWriter::Key() {
  out_->Put(keys_.at(next_++));
}

void TJsonLinesWriter::Null() {
  Key();
  out_->Put("null");
}

void TJsonLinesWriter::Literal(std::string_view text) {
  Key();
  out_->Put(text);
}

void TJsonLinesWriter::String(std::string_view text) {
  Key();
  char* at = out_->Reserve(text.size() * kJsonEscapedWidth + 2);
  *at++ = '"';
  at = PutJsonEscaped(text, at);
  *at++ = '"';
  out_->Advance(at);
}

void TJsonLinesWriter::PlainString(std::string_view text) {
  Key();
  out_->Put('"');
  out_->Put(text);
  out_->Put('"');
}

TEngineCode TJsonLinesWriter::String(TTextPieces& text) {
  Key();
  out_->Put('"');
  struct Escaper final : TPieceSink {
    TOutput& out;
    explicit Escaper(TOutput& o) : out(o) {}
    void Put(std::string_view piece) override {
      out.Advance(PutJsonEscaped(piece, out.Reserve(piece.size() * kJsonEscapedWidth)));
    }
  } escaper(*out_);
  if (TEngineCode rc = text.Deliver(escaper)) return rc;
  out_->Put('"');
  return 0;
}

void TJsonLinesWriter::EndRecord() {
  out_->Put(array_ ? "}" : "}\n");
}

void TJsonLinesWriter::EndTable() {
  if (array_) out_->Put(first_ ? "[]\n" : "\n]\n");
}
