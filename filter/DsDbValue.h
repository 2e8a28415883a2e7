// TDsValue: a value of the filter language while an expression evaluates, the value kinds of the
// token record (tkString .. tkNull) in 16 bytes, so that functions pass and return it in
// registers. A text is a view of bytes that outlive the evaluation: a string token of the list,
// the record image, or the room of the step that made the text; every text holds at most
// kMaxTokenString characters, as a token does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "filter/DsDbToken.h"

struct TDsValue {
  TDsTokenKind Kind = tkNone;
  bool Boolean = false;      // tkBoolean
  std::uint16_t Length = 0;  // tkString
  std::int32_t Integer = 0;  // tkInteger
  union {
    double Float = 0;    // tkFloat, tkDate, tkTime, tkDateTime
    const char* Chars;   // tkString, never null
  };

  std::string_view Text() const { return {Chars, Length}; }

  static TDsValue Of(TDsTokenKind kind) {
    TDsValue v;
    v.Kind = kind;
    return v;
  }
  static TDsValue Invalid() { return Of(tkNone); }
  static TDsValue Null() { return Of(tkNull); }
  // A view of `s`, which must outlive the evaluation; only its first 255 characters count. An
  // empty text still points somewhere, for the byte functions that take its pointer.
  static TDsValue String(std::string_view s) {
    TDsValue v = Of(tkString);
    v.Chars = s.empty() ? "" : s.data();
    v.Length = static_cast<std::uint16_t>(s.size() < kMaxTokenString ? s.size() : kMaxTokenString);
    return v;
  }
  // `s` copied into `room` (kMaxTokenString bytes at least), which holds the text then.
  static TDsValue StringIn(char* room, std::string_view s) {
    const std::size_t n = s.size() < kMaxTokenString ? s.size() : kMaxTokenString;
    std::copy_n(s.data(), n, room);
    return String({room, n});
  }
  static TDsValue Bool(bool b) {
    TDsValue v = Of(tkBoolean);
    v.Boolean = b;
    return v;
  }
  static TDsValue Int(std::int32_t i) {
    TDsValue v = Of(tkInteger);
    v.Integer = i;
    return v;
  }
  // tkFloat, tkDate, tkTime or tkDateTime.
  static TDsValue Real(TDsTokenKind kind, double f) {
    TDsValue v = Of(kind);
    v.Float = f;
    return v;
  }

  // The value a token of a value kind stands for; a text is a view of the token's characters.
  static TDsValue From(const TDsToken& t) {
    if (t.Kind == tkString) return String(t.Str());
    TDsValue v = Of(t.Kind);
    v.Boolean = t.Boolean;
    v.Integer = t.Integer;
    v.Float = t.Float;
    return v;
  }
  TDsToken ToToken() const {
    if (Kind == tkString) return TDsToken::String(Text());
    TDsToken t = TDsToken::Of(Kind);
    t.Boolean = Boolean;
    t.Integer = Integer;
    t.Float = Float;
    return t;
  }
};

static_assert(sizeof(TDsValue) == 16 && std::is_trivially_copyable_v<TDsValue>);
