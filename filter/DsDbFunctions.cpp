#include "filter/DsDbFunctions.h"

#include <cmath>

#include "engine/DsLocale.h"
#include "engine/DsValues.h"
#include "filter/DsAsciiText.h"
#include "filter/DsDbParser.h"
#include "filter/DsFilterText.h"

namespace {

// TRUNC, ROUND and FRAC give a float; an integer argument is already whole.
void Trunc(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  if (a[0].Kind == tkInteger)
    r = TDsValue::Real(tkFloat, a[0].Integer);
  else if (a[0].Kind == tkFloat)
    r = TDsValue::Real(tkFloat, std::trunc(a[0].Float));
}

void Round(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  // Halves go to the even neighbour, the default rounding mode.
  if (a[0].Kind == tkInteger)
    r = TDsValue::Real(tkFloat, a[0].Integer);
  else if (a[0].Kind == tkFloat)
    r = TDsValue::Real(tkFloat, std::nearbyint(a[0].Float));
}

void Frac(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  if (a[0].Kind == tkInteger)
    r = TDsValue::Real(tkFloat, 0.0);
  else if (a[0].Kind == tkFloat)
    r = TDsValue::Real(tkFloat, a[0].Float - std::trunc(a[0].Float));
}

void StrToInt(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  std::int32_t value = 0;
  if (a[0].Kind == tkString && ReadInt32Text(a[0].Text(), value)) r = TDsValue::Int(value);
}

void StrToFloat(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  double value = 0;
  if (a[0].Kind == tkString && ReadLocaleFloatText(a[0].Text(), value))
    r = TDsValue::Real(tkFloat, value);
}

void IntToStrFn(TDsDbParser&, const TDsValue* a, TDsValue& r, char* room) {
  if (a[0].Kind == tkInteger) r = TDsValue::StringIn(room, IntToStr(a[0].Integer));
}

void FloatToStrFn(TDsDbParser&, const TDsValue* a, TDsValue& r, char* room) {
  if (a[0].Kind == tkFloat) r = TDsValue::StringIn(room, FloatToStr(a[0].Float));
}

void Upper(TDsDbParser&, const TDsValue* a, TDsValue& r, char* room) {
  if (a[0].Kind != tkString) return;
  TDsLocale::UpperCaseInto(a[0].Text(), room);
  r = TDsValue::String({room, a[0].Length});
}

void Lower(TDsDbParser&, const TDsValue* a, TDsValue& r, char* room) {
  if (a[0].Kind != tkString) return;
  TDsLocale::LowerCaseInto(a[0].Text(), room);
  r = TDsValue::String({room, a[0].Length});
}

// The field's value without the blank test.
void Field(TDsDbParser& parser, const TDsValue* a, TDsValue& r, char* room) {
  if (a[0].Kind == tkString) r = parser.NamedFieldValue(a[0].Text(), room);
}

// Position from 1 of the first occurrence of sub in s; 0 when none or when sub is empty.
std::int32_t Position(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const std::size_t at = s.find(sub);
  return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

void Pos(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  if (a[0].Kind == tkString && a[1].Kind == tkString)
    r = TDsValue::Int(Position(a[0].Text(), a[1].Text()));
}

void PosText(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  if (a[0].Kind != tkString || a[1].Kind != tkString) return;
  char sub[kMaxTokenString], s[kMaxTokenString];
  TDsLocale::UpperCaseInto(a[0].Text(), sub);
  TDsLocale::UpperCaseInto(a[1].Text(), s);
  r = TDsValue::Int(Position({sub, a[0].Length}, {s, a[1].Length}));
}

void Copy(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  if (a[0].Kind != tkString || a[1].Kind != tkInteger || a[2].Kind != tkInteger) return;
  const std::string_view s = a[0].Text();
  const std::int64_t index = a[1].Integer < 1 ? 1 : a[1].Integer;
  const std::int64_t count = a[2].Integer;
  if (index > static_cast<std::int64_t>(s.size()) || count < 1) {
    r = TDsValue::String({});
    return;
  }
  r = TDsValue::String(
      s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

void Trim(TDsDbParser&, const TDsValue* a, TDsValue& r, char*) {
  if (a[0].Kind == tkString) r = TDsValue::String(TrimControlsAndBlanks(a[0].Text()));
}

}  // namespace

void RegisterBuiltinFunctions(TDsDbParser& parser) {
  parser.RegisterFunction("TRUNC", 1, Trunc);
  parser.RegisterFunction("ROUND", 1, Round);
  parser.RegisterFunction("FRAC", 1, Frac);
  parser.RegisterFunction("STRTOINT", 1, StrToInt);
  parser.RegisterFunction("STRTOFLOAT", 1, StrToFloat);
  parser.RegisterFunction("INTTOSTR", 1, IntToStrFn);
  parser.RegisterFunction("FLOATTOSTR", 1, FloatToStrFn);
  parser.RegisterFunction("UPPER", 1, Upper, TDsLocale::UpperCaseTable());
  parser.RegisterFunction("LOWER", 1, Lower, TDsLocale::LowerCaseTable());
  parser.RegisterFunction("FIELD", 1, Field);
  parser.RegisterFunction("POS", 2, Pos);
  parser.RegisterFunction("POSSTR", 2, Pos);
  parser.RegisterFunction("POSTEXT", 2, PosText);
  parser.RegisterFunction("COPY", 3, Copy);
  parser.RegisterFunction("TRIM", 1, Trim);
}
