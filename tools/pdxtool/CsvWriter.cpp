#include "tools/pdxtool/CsvWriter.h"

namespace {

bool NeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Writes a quoted field's content, doubling its quotes.
void PutQuotedContent(TOutput& out, std::string_view text) {
  for (std::size_t start = 0;;) {
    const std::size_t quote = text.find('"', start);
    if (quote == std::string_view::npos) {
      out.Put(text.substr(start));
      return;
    }
    out.Put(text.substr(start, quote + 1 - start));
    out.Put('"');
    start = quote + 1;
  }
}

}  // namespace

void TCsvWriter::BeginTable(const std::vector<std::string>& names) {
  BeginRecord();
  for (const auto& name : names) String(name);
  EndRecord();
}

void TCsvWriter::BeginRecord() {
  first_ = true;
}

void TCsvWriter::Separator() {
  if (!first_) out_.Put(',');
  first_ = false;
}

void TCsvWriter::Cell(std::string_view text) {
  if (!NeedsQuotes(text)) {
    out_.Put(text);
    return;
  }
  out_.Put('"');
  PutQuotedContent(out_, text);
  out_.Put('"');
}

void TCsvWriter::Null() {
  Separator();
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
      std::string& kept;
      bool found = false;
      bool whole = true;
      explicit Scanner(std::string& k) : kept(k) {}
      void Put(std::string_view piece) override {
        found = found || NeedsQuotes(piece);
        whole = whole && kept.size() + piece.size() <= kKeptSize;
        if (whole) kept.append(piece);
      }
    } scanner(kept_);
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
        PutQuotedContent(out, piece);
      } else {
        out.Put(piece);
      }
    }
  } writer(out_, quote);
  if (quote) out_.Put('"');
  if (TEngineCode rc = text.Deliver(writer)) return rc;
  if (quote) out_.Put('"');
  return 0;
}

void TCsvWriter::EndRecord() {
  out_.Put("\r\n");
}
