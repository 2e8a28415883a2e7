#include "tools/pdxtool/JsonLinesReader.h"

#include <array>
#include <string_view>

#include "tools/pdxtool/ValueText.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The characters that end a run of a string's text: its quote, an escape, a control character.
constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> stop{};
  for (int c = 0; c < 0x20; ++c) stop[c] = true;
  stop['"'] = stop['\\'] = true;
  return stop;
}();

void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A parser over one line; every method answers false with `Problem` set at the first fault.
class TJsonLine {
 public:
  explicit TJsonLine(std::string_view text) : s_(text) {}

  std::string Problem;

  bool Object(TInputRecord& record) {
    std::size_t count = 0;
    SkipSpace();
    if (!Expect('{')) return false;
    SkipSpace();
    if (Peek() == '}') {
      ++i_;
    } else {
      for (;;) {
        if (count == record.Names.size()) {
          record.Names.emplace_back();
          record.Values.emplace_back();
        }
        SkipSpace();
        if (Peek() != '"') return Fail("a member name (a string) expected");
        if (!String(record.Names[count])) return false;
        SkipSpace();
        if (!Expect(':')) return false;
        SkipSpace();
        if (!Value(record.Values[count])) return false;
        ++count;
        SkipSpace();
        if (Peek() == ',') {
          ++i_;
          continue;
        }
        if (!Expect('}')) return false;
        break;
      }
    }
    SkipSpace();
    if (i_ != s_.size()) return Fail("text after the object");
    record.Names.resize(count);
    record.Values.resize(count);
    return true;
  }

 private:
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  void SkipSpace() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  bool Fail(const std::string& what) {
    Problem = what + " at column " + std::to_string(i_ + 1);
    return false;
  }
  bool Expect(char c) {
    if (Peek() != c) return Fail(std::string("'") + c + "' expected");
    ++i_;
    return true;
  }
  bool Word(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return Fail("not a JSON value");
    i_ += word.size();
    return true;
  }

  bool Value(TInputValue& v) {
    const char c = Peek();
    v.Text.clear();
    if (c == '"') {
      v.Kind = TInputValue::TKind::String;
      return String(v.Text);
    }
    if (c == 'n') {
      v.Kind = TInputValue::TKind::Null;
      return Word("null");
    }
    if (c == 't' || c == 'f') {
      v.Kind = TInputValue::TKind::Boolean;
      v.Text = c == 't' ? "true" : "false";
      return Word(v.Text);
    }
    if (c == '-' || IsDigit(c)) {
      v.Kind = TInputValue::TKind::Number;
      return Number(v.Text);
    }
    if (c == '{' || c == '[') return Fail("objects and arrays cannot be field values");
    return Fail("not a JSON value");
  }

  bool Number(std::string& out) {
    const std::size_t start = i_;
    if (!ScanJsonNumber(s_, i_)) return Fail("not a number");
    out.assign(s_.substr(start, i_ - start));
    return true;
  }

  bool Hex4(std::uint32_t& v) {
    if (s_.size() - i_ < 4) return Fail("a \\u escape needs four hex digits");
    v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      v <<= 4;
      if (IsDigit(c)) {
        v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        --i_;
        return Fail("a \\u escape needs four hex digits");
      }
    }
    return true;
  }

  bool Escape(std::string& out) {
    const char c = Peek();
    ++i_;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u': {
        std::uint32_t cp = 0;
        if (!Hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("a lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          std::uint32_t low = 0;
          if (s_.substr(i_, 2) != "\\u") return Fail("a high surrogate without its low half");
          i_ += 2;
          if (!Hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its low half");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(cp, out);
        return true;
      }
      default:
        --i_;
        return Fail("an unknown escape");
    }
  }

  bool String(std::string& out) {
    out.clear();
    ++i_;  // the opening quote
    for (;;) {
      std::size_t k = i_;
      while (k < s_.size() && !kStringStop[static_cast<unsigned char>(s_[k])]) ++k;
      out.append(s_.data() + i_, k - i_);
      // A control character is the fault only of a string that goes on to a quote or escape.
      const bool control = k < s_.size() && static_cast<unsigned char>(s_[k]) < 0x20;
      if (k == s_.size() || (control && s_.find_first_of("\"\\", k) == std::string_view::npos)) {
        i_ = s_.size();
        return Fail("a string without its closing quote");
      }
      i_ = k;
      if (control) return Fail("a control character inside a string");
      ++i_;
      if (s_[k] == '"') return true;
      if (!Escape(out)) return false;
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

void TJsonLinesReader::FindForm() {
  if (shape_ != TShape::Unknown) return;
  // Leading white space is passed over, its lines counted; a line's leading white space
  // means nothing to the line reader either.
  while (in_.peek() != std::char_traits<char>::eof() && IsSpace(static_cast<char>(in_.peek())))
    line_ += in_.get() == '\n';
  shape_ = in_.peek() == '[' ? TShape::Array : TShape::Lines;
  if (shape_ == TShape::Array) in_.get();
}

bool TJsonLinesReader::Next(TInputRecord& record, std::string& problem) {
  FindForm();
  return shape_ == TShape::Lines ? NextLine(record, problem) : NextElement(record, problem);
}

bool TJsonLinesReader::InLinesForm() {
  FindForm();
  return shape_ == TShape::Lines;
}

bool TJsonLinesReader::TakeLines(std::size_t bytes, std::string& lines, std::string& problem) {
  lines.resize(bytes);
  in_.read(lines.data(), static_cast<std::streamsize>(bytes));
  lines.resize(static_cast<std::size_t>(in_.gcount()));
  if (!lines.empty() && lines.back() != '\n' && in_) {
    std::string rest;  // the last line's end
    if (std::getline(in_, rest)) lines += rest + '\n';
  }
  if (in_.bad()) problem = "standard input cannot be read";
  return !lines.empty() && problem.empty();
}

TJsonLinesReader::TLine TJsonLinesReader::ReadLine(std::string_view line, TInputRecord& record,
                                                   std::string& problem) {
  if (line.find_first_not_of(" \t\r") == std::string_view::npos) return TLine::Blank;
  TJsonLine parser(line);
  if (parser.Object(record)) return TLine::Record;
  problem = std::move(parser.Problem);
  return TLine::Fault;
}

int TJsonLinesReader::NextNonSpace() {
  for (int c; (c = in_.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') ++line_;
    if (!IsSpace(static_cast<char>(c))) return c;
  }
  return std::char_traits<char>::eof();
}

bool TJsonLinesReader::TakeObject() {
  text_ = "{";
  int depth = 1;
  bool inString = false;
  for (int c; (c = in_.get()) != std::char_traits<char>::eof();) {
    text_ += static_cast<char>(c);
    if (c == '\n') ++line_;
    if (inString) {
      if (c == '\\') {
        if ((c = in_.get()) == std::char_traits<char>::eof()) return false;
        text_ += static_cast<char>(c);
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return true;
    }
  }
  return false;
}

bool TJsonLinesReader::NextElement(TInputRecord& record, std::string& problem) {
  if (shape_ == TShape::Ended) return false;
  auto fail = [&](const std::string& what) {
    problem = "line " + std::to_string(line_ + 1) + ": " + what;
    return false;
  };
  int c = NextNonSpace();
  if (c == ']') {
    shape_ = TShape::Ended;
    if (NextNonSpace() != std::char_traits<char>::eof()) return fail("text after the array");
    return false;
  }
  if (elements_ > 0) {
    if (c != ',') return fail("',' or ']' expected after an element of the array");
    c = NextNonSpace();
  }
  if (c != '{') return fail("an object expected as an element of the array");
  record.Line = record.NamesLine = line_ + 1;
  if (!TakeObject()) return fail("the input ends inside an object");
  TJsonLine parser(text_);
  if (parser.Object(record)) {
    ++elements_;
    return true;
  }
  problem = "line " + std::to_string(record.Line) + ": " + parser.Problem;
  return false;
}

bool TJsonLinesReader::NextLine(TInputRecord& record, std::string& problem) {
  while (std::getline(in_, text_)) {
    record.Line = record.NamesLine = ++line_;
    switch (ReadLine(text_, record, problem)) {
      case TLine::Blank:
        continue;
      case TLine::Record:
        return true;
      case TLine::Fault:
        problem = "line " + std::to_string(line_) + ": " + problem;
        return false;
    }
  }
  if (in_.bad()) problem = "standard input cannot be read";
  return false;
}
