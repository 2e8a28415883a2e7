#include "app/rtf/RtfLexer.h"

#include <algorithm>
#include <limits>

namespace rtf {

namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Token Lexer::Next() {
  Token t;
  if (binaryLeft_ > 0) {
    const std::size_t n = std::min(binaryLeft_, data_.size() - pos_);
    binaryLeft_ = 0;
    t.kind = TokenKind::Binary;
    t.text = data_.substr(pos_, n);
    pos_ += n;
    return t;
  }
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    if (c == '\r' || c == '\n') {
      ++pos_;
      continue;
    }
    if (c == '{' || c == '}') {
      ++pos_;
      t.kind = c == '{' ? TokenKind::GroupOpen : TokenKind::GroupClose;
      return t;
    }
    if (c == '\\') return ReadControl();
    const std::size_t start = pos_;
    while (pos_ < data_.size()) {
      const char d = data_[pos_];
      if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n') break;
      ++pos_;
    }
    t.kind = TokenKind::Text;
    t.text = data_.substr(start, pos_ - start);
    return t;
  }
  return t;
}

Token Lexer::ReadControl() {
  Token t;
  ++pos_;  // the backslash
  if (pos_ >= data_.size()) return t;
  const char c = data_[pos_];
  if (!IsLetter(c)) {
    ++pos_;
    if (c == '\'') {
      const int hi = pos_ < data_.size() ? HexValue(data_[pos_]) : -1;
      const int lo = hi >= 0 && pos_ + 1 < data_.size() ? HexValue(data_[pos_ + 1]) : -1;
      if (lo >= 0) {
        pos_ += 2;
        t.kind = TokenKind::Hex;
        t.byte = static_cast<std::uint8_t>(hi * 16 + lo);
        return t;
      }
      if (hi >= 0) ++pos_;  // half an escape is dropped, not shown as text
    }
    t.kind = TokenKind::Symbol;
    t.text = data_.substr(pos_ - 1, 1);
    return t;
  }
  const std::size_t start = pos_;
  while (pos_ < data_.size() && IsLetter(data_[pos_])) ++pos_;
  t.kind = TokenKind::Word;
  t.text = data_.substr(start, pos_ - start);

  bool negative = false;
  if (pos_ + 1 < data_.size() && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  if (pos_ < data_.size() && IsDigit(data_[pos_])) {
    // Parameters are 16-bit in practice; longer digit runs are consumed and saturated.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    while (pos_ < data_.size() && IsDigit(data_[pos_])) {
      value = std::min(kLimit, value * 10 + (data_[pos_] - '0'));
      ++pos_;
    }
    t.hasParam = true;
    t.param = static_cast<std::int32_t>(negative ? -value : value);
  }
  if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

  if (t.text == "bin" && t.hasParam && t.param > 0) binaryLeft_ = static_cast<std::size_t>(t.param);
  return t;
}

}  // namespace rtf
