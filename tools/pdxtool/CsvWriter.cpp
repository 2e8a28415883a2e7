#include "tools/pdxtool/CsvWriter.h"

TCsvWriter::TCsvWriter(TOutput& out, TCsvOptions options)
    : TTextWriter(out), options_(std::move(options)) {
  for (char c : {options_.Delimiter, '"', '\r', '\n'})
    special_[static_cast<unsigned char>(c)] = true;
}

bool TCsvWriter::NeedsQuotes(std::string_view text) const {
  for (char c : text) {
    if (special_[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

void TCsvWriter::BeginTable(const std::vector<std::string>& names) {
  if (options_.Bom) out_->Put("\xEF\xBB\xBF");
  if (!options_.Header) return;
  BeginRecord();
  for (const auto& name : names) String(name);
  EndRecord();
}

void TCsvWriter::BeginRecord() {
  first_ = true;
}

void TCsvWriter::Separator() {
  if (!first_) out_->Put(options_.Delimiter);
  first_ = false;
}

void TCsvWriter::Cell(std::string_view text) {
  if (!NeedsQuotes(text)) {
    out_->Put(text);
    return;
  }
  out_->Put('"');
  PutDoublingQuotes(*out_, text, '"');
  out_->Put('"');
}

void TCsvWriter::Null() {
  Separator();
  Cell(options_.NullText);
}

void TCsvWriter::Literal(std::string_view text) {
  Separator();
  Cell(text);
}

void TCsvWriter::String(std::string_view text) {
  Separator();
  Cell(text);
}

TEngineCode TCsvWriter::String(TTextPieces& text) {
  Separator();
  // Whether to quote is known only after the whole text: look through it once first, keeping
  // a text short enough to hold, so that only a long one is read a second time.
  bool quote = false;
  if (!text.IsPlain()) {
    struct Scanner final : TPieceSink {
      const TCsvWriter& owner;
      std::string& kept;
      bool found = false;
      bool whole = true;
      Scanner(const TCsvWriter& o, std::string& k) : owner(o), kept(k) {}
      void Put(std::string_view piece) override {
        found = found || owner.NeedsQuotes(piece);
        whole = whole && kept.size() + piece.size() <= kKeptSize;
        if (whole) kept.append(piece);
      }
    } scanner(*this, kept_);
    kept_.clear();
    if (TEngineCode rc = text.Deliver(scanner)) return rc;
    if (scanner.whole) {
      Cell(kept_);
      return 0;
    }
    quote = scanner.found;
  }
  struct Writer final : TPieceSink {
    TOutput& out;
    bool quote;
    Writer(TOutput& o, bool q) : out(o), quote(q) {}
    void Put(std::string_view piece) override {
      if (quote) {
        PutDoublingQuotes(out, piece, '"');
      } else {
        out.Put(piece);
      }
    }
  } writer(*out_, quote);
  if (quote) out_->Put('"');
  if (TEngineCode rc = text.Deliver(writer)) return rc;
  if (quote) out_->Put('"');
  return 0;
}

void TCsvWriter::EndRecord() {
  out_->Put("\r\n");
}
