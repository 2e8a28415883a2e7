// The token record of the filter language. The tokeniser writes one per token; evaluation uses the
// same record to carry a value, so a value is a token of a value kind (tkString .. tkNull).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

class TDsCustomField;
struct TDsFunctionEntry;

// The kind byte; the numbers are those of the operator table (4 is not produced).
enum TDsTokenKind : std::uint8_t {
  tkNone = 0,  // end of the list, an unrecognised word or number; as a value: invalid
  tkLeftParen = 1,
  tkRightParen = 2,
  tkComma = 3,
  tkFunction = 5,
  tkField = 6,
  tkString = 7,
  tkBoolean = 8,
  tkInteger = 9,
  tkFloat = 10,
  tkEqual = 11,
  tkNotEqual = 12,
  tkGreater = 13,
  tkLess = 14,
  tkGreaterEqual = 15,
  tkLessEqual = 16,
  tkAnd = 17,
  tkOr = 18,
  tkXor = 19,
  tkNot = 20,
  tkPlus = 21,
  tkMinus = 22,
  tkTimes = 23,
  tkDivide = 24,
  tkDate = 25,
  tkTime = 26,
  tkDateTime = 27,
  tkNull = 28,
};

constexpr std::size_t kMaxTokenString = 255;

struct TDsToken {
  TDsTokenKind Kind = tkNone;
  std::uint8_t Length = 0;                     // tkString
  char Chars[kMaxTokenString] = {};            // tkString, not terminated
  std::int32_t Integer = 0;                    // tkInteger
  double Float = 0;                            // tkFloat, tkDate, tkTime, tkDateTime
  bool Boolean = false;                        // tkBoolean
  TDsCustomField* Field = nullptr;             // tkField
  const TDsFunctionEntry* Function = nullptr;  // tkFunction

  std::string_view Str() const { return {Chars, Length}; }

  static TDsToken Of(TDsTokenKind kind) {
    TDsToken t;
    t.Kind = kind;
    return t;
  }
  static TDsToken Invalid() { return Of(tkNone); }
  static TDsToken Null() { return Of(tkNull); }
  // Every string value keeps at most its first 255 characters.
  static TDsToken String(std::string_view s) {
    TDsToken t = Of(tkString);
    t.Length = static_cast<std::uint8_t>(s.size() < kMaxTokenString ? s.size() : kMaxTokenString);
    if (t.Length) std::memcpy(t.Chars, s.data(), t.Length);
    return t;
  }
  static TDsToken Bool(bool b) {
    TDsToken t = Of(tkBoolean);
    t.Boolean = b;
    return t;
  }
  static TDsToken Int(std::int32_t i) {
    TDsToken t = Of(tkInteger);
    t.Integer = i;
    return t;
  }
  // tkFloat, tkDate, tkTime or tkDateTime.
  static TDsToken Real(TDsTokenKind kind, double v) {
    TDsToken t = Of(kind);
    t.Float = v;
    return t;
  }
};
