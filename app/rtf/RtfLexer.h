// Splits RTF bytes into tokens: group braces, control words with their parameter, control
// symbols, \'hh bytes, plain text runs and \binN data. It never reads past the end of the data
// and every call consumes at least one byte until the end is reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf {

enum class TokenKind : std::uint8_t {
  End,
  GroupOpen,
  GroupClose,
  Word,    // \name or \nameN; `text` holds the name
  Symbol,  // \ followed by one non-letter; `text` holds that character
  Hex,     // \'hh; `byte` holds the value
  Text,    // plain bytes, without line ends
  Binary,  // the N bytes after \binN
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
  bool hasParam = false;
  std::int32_t param = 0;
  std::uint8_t byte = 0;
};

// The value of a hexadecimal digit, or -1 for any other character.
int HexValue(char c);

class Lexer {
 public:
  explicit Lexer(std::string_view data) : data_(data) {}
  Token Next();

 private:
  Token ReadControl();
  std::string_view data_;
  std::size_t pos_ = 0;
  std::size_t binaryLeft_ = 0;  // bytes still owed to a \binN just read
};

}  // namespace rtf
