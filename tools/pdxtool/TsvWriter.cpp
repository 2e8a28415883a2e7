#include "tools/pdxtool/TsvWriter.h"

#include <array>

namespace {

// The characters a value's text writes escaped.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  escaped['\\'] = escaped['\t'] = escaped['\r'] = escaped['\n'] = true;
  return escaped;
}();

std::size_t NextEscaped(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (kEscaped[static_cast<unsigned char>(text[at])]) return at;
  }
  return std::string_view::npos;
}

}  // namespace

void TTsvWriter::BeginTable(const std::vector<std::string>& names) {
  if (!header_) return;
  BeginRecord();
  for (const auto& name : names) String(name);
  EndRecord();
}

void TTsvWriter::BeginRecord() {
  first_ = true;
}

void TTsvWriter::Separator() {
  if (!first_) out_->Put('\t');
  first_ = false;
}

void TTsvWriter::PutEscaped(std::string_view text) {
  for (std::size_t start = 0;;) {
    const std::size_t at = NextEscaped(text, start);
    out_->Put(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return;
    switch (text[at]) {
      case '\\':
        out_->Put("\\\\");
        break;
      case '\t':
        out_->Put("\\t");
        break;
      case '\r':
        out_->Put("\\r");
        break;
      default:
        out_->Put("\\n");
        break;
    }
    start = at + 1;
  }
}

void TTsvWriter::Null() {
  Separator();
  PutEscaped(nullText_);
}

void TTsvWriter::Literal(std::string_view text) {
  Separator();
  out_->Put(text);
}

void TTsvWriter::String(std::string_view text) {
  Separator();
  PutEscaped(text);
}

TEngineCode TTsvWriter::String(TTextPieces& text) {
  Separator();
  struct Escaper final : TPieceSink {
    TTsvWriter& owner;
    explicit Escaper(TTsvWriter& o) : owner(o) {}
    void Put(std::string_view piece) override { owner.PutEscaped(piece); }
  } escaper(*this);
  return text.Deliver(escaper);
}

void TTsvWriter::EndRecord() {
  out_->Put('\n');
}
