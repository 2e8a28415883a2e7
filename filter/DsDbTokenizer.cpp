// Tokenising: the text becomes a flat token list, field names resolved on the way.
#include <charconv>
#include <cstdint>

#include "filter/DsAsciiText.h"
#include "filter/DsDbParser.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsWordStart(char c) {
  return IsLetter(c) || c == '_' || c == '$';
}
bool IsWordChar(char c) {
  return IsWordStart(c) || IsDigit(c);
}
// A "-" right after one of these belongs to the number that follows it.
bool IsSignPrefix(char c) {
  return c == '<' || c == '=' || c == '>';
}

}  // namespace

void TDsDbParser::Tokenize() {
  tokens_.clear();
  starts_.clear();
  strays_.clear();
  position_ = 0;
  compiled_ = false;
  resolved_.clear();
  const std::string& s = text_;
  std::size_t i = 0;
  auto push = [this, &i](TDsTokenKind kind, std::size_t length) {
    tokens_.push_back(TDsToken::Of(kind));
    i += length;
  };
  auto next = [&s, &i]() { return i + 1 < s.size() ? s[i + 1] : '\0'; };
  while (i < s.size()) {
    const char c = s[i];
    const std::size_t at = i, count = tokens_.size();
    // A character skipped that is no blank stands for nothing the language has.
    auto skip = [&]() {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') strays_.push_back(at);
      ++i;
    };
    switch (c) {
      case '(':
        push(tkLeftParen, 1);
        break;
      case ')':
        push(tkRightParen, 1);
        break;
      case ',':
        push(tkComma, 1);
        break;
      case '+':
        push(tkPlus, 1);
        break;
      case '*':
        push(tkTimes, 1);
        break;
      case '/':
        push(tkDivide, 1);
        break;
      case '=':
        push(tkEqual, 1);
        break;
      case '<':
        if (next() == '=')
          push(tkLessEqual, 2);
        else if (next() == '>')
          push(tkNotEqual, 2);
        else
          push(tkLess, 1);
        break;
      case '>':
        if (next() == '=')
          push(tkGreaterEqual, 2);
        else
          push(tkGreater, 1);
        break;
      case '!':
        // Only "!=" means something; a lone "!" is skipped like other characters.
        if (next() == '=')
          push(tkNotEqual, 2);
        else
          skip();
        break;
      case '-':
        if (i == 0 || IsSignPrefix(s[i - 1]))
          ++i;
        else
          push(tkMinus, 1);
        break;
      case '\'':
        ReadString(i);
        break;
      default:
        if (IsDigit(c)) {
          const bool negative =
              (i == 1 && s[0] == '-') || (i >= 2 && s[i - 1] == '-' && IsSignPrefix(s[i - 2]));
          ReadNumber(i, negative);
        } else if (IsWordStart(c)) {
          ReadWord(i);
        } else {
          skip();
        }
    }
    if (tokens_.size() > count) starts_.push_back(at);
  }
  tokens_.push_back(TDsToken::Invalid());
  starts_.push_back(s.size());
  tokenized_ = true;
}

void TDsDbParser::ReadNumber(std::size_t& i, bool negative) {
  const std::size_t start = i;
  std::size_t dots = 0;
  while (i < text_.size() && (IsDigit(text_[i]) || text_[i] == '.')) {
    if (text_[i] == '.') ++dots;
    ++i;
  }
  const char* first = text_.data() + start;
  const char* last = text_.data() + i;
  TDsToken token;
  if (dots == 1) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc() && ptr == last)
      token = TDsToken::Real(tkFloat, negative ? -value : value);
  } else if (dots == 0) {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (negative) value = -value;
    if (ec == std::errc() && ptr == last && value >= INT32_MIN && value <= INT32_MAX)
      token = TDsToken::Int(static_cast<std::int32_t>(value));
  }
  tokens_.push_back(token);
}

void TDsDbParser::ReadWord(std::size_t& i) {
  const std::size_t start = i;
  while (i < text_.size() && IsWordChar(text_[i])) ++i;
  const std::string_view word(text_.data() + start, i - start);
  // The constants come first, so they hide fields of the same name; a field hides a function.
  TDsToken token;
  if (SameTextAscii(word, "TRUE") || SameTextAscii(word, "FALSE")) {
    token = TDsToken::Bool(SameTextAscii(word, "TRUE"));
  } else if (SameTextAscii(word, "NULL")) {
    token = TDsToken::Null();
  } else if (const TDsTokenKind keyword = KeywordKind(word); keyword != tkNone) {
    token = TDsToken::Of(keyword);
  } else if (TDsCustomField* field = FindField(word)) {
    token = TDsToken::Of(tkField);
    token.Field = field;
  } else if (const TDsFunctionEntry* function = FindFunction(word)) {
    token = TDsToken::Of(tkFunction);
    token.Function = function;
  }
  tokens_.push_back(token);
}

void TDsDbParser::ReadString(std::size_t& i) {
  const std::size_t start = i + 1;
  std::size_t end = text_.find('\'', start);
  if (end == std::string::npos) end = text_.size();
  tokens_.push_back(TDsToken::String(std::string_view(text_).substr(start, end - start)));
  i = end + 1;
}
