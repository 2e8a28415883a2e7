#include "filter/DsDbFunctions.h"

#include <cmath>

#include "engine/DsLocale.h"
#include "engine/DsValues.h"
#include "filter/DsAsciiText.h"
#include "filter/DsDbParser.h"
#include "filter/DsFilterText.h"

namespace {

// TRUNC, ROUND and FRAC give a float; an integer argument is already whole.
void Trunc(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkInteger)
    r = TDsToken::Real(tkFloat, a[0].Integer);
  else if (a[0].Kind == tkFloat)
    r = TDsToken::Real(tkFloat, std::trunc(a[0].Float));
}

void Round(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  // Halves go to the even neighbour, the default rounding mode.
  if (a[0].Kind == tkInteger)
    r = TDsToken::Real(tkFloat, a[0].Integer);
  else if (a[0].Kind == tkFloat)
    r = TDsToken::Real(tkFloat, std::nearbyint(a[0].Float));
}

void Frac(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkInteger)
    r = TDsToken::Real(tkFloat, 0.0);
  else if (a[0].Kind == tkFloat)
    r = TDsToken::Real(tkFloat, a[0].Float - std::trunc(a[0].Float));
}

void StrToInt(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  std::int32_t value = 0;
  if (a[0].Kind == tkString && ReadInt32Text(a[0].Str(), value)) r = TDsToken::Int(value);
}

void StrToFloat(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  double value = 0;
  if (a[0].Kind == tkString && ReadLocaleFloatText(a[0].Str(), value))
    r = TDsToken::Real(tkFloat, value);
}

void IntToStrFn(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkInteger) r = TDsToken::String(IntToStr(a[0].Integer));
}

void FloatToStrFn(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkFloat) r = TDsToken::String(FloatToStr(a[0].Float));
}

// Case is mapped on the token's own bytes: these run per record.
TDsToken UpperToken(const TDsToken& t) {
  TDsToken upper = t;
  TDsLocale::UpperCaseInPlace(upper.Chars, upper.Length);
  return upper;
}

void Upper(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkString) r = UpperToken(a[0]);
}

void Lower(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind != tkString) return;
  r = a[0];
  TDsLocale::LowerCaseInPlace(r.Chars, r.Length);
}

// The field's value without the blank test.
void Field(TDsDbParser& parser, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkString) r = parser.FieldValue(parser.FindField(a[0].Str()), false);
}

// Position from 1 of the first occurrence of sub in s; 0 when none or when sub is empty.
std::int32_t Position(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const std::size_t at = s.find(sub);
  return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

void Pos(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkString && a[1].Kind == tkString)
    r = TDsToken::Int(Position(a[0].Str(), a[1].Str()));
}

void PosText(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkString && a[1].Kind == tkString)
    r = TDsToken::Int(Position(UpperToken(a[0]).Str(), UpperToken(a[1]).Str()));
}

void Copy(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind != tkString || a[1].Kind != tkInteger || a[2].Kind != tkInteger) return;
  const std::string_view s = a[0].Str();
  const std::int64_t index = a[1].Integer < 1 ? 1 : a[1].Integer;
  const std::int64_t count = a[2].Integer;
  if (index > static_cast<std::int64_t>(s.size()) || count < 1) {
    r = TDsToken::String({});
    return;
  }
  r = TDsToken::String(
      s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

void Trim(TDsDbParser&, const TDsToken* a, TDsToken& r) {
  if (a[0].Kind == tkString) r = TDsToken::String(TrimControlsAndBlanks(a[0].Str()));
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
  parser.RegisterFunction("UPPER", 1, Upper);
  parser.RegisterFunction("LOWER", 1, Lower);
  parser.RegisterFunction("FIELD", 1, Field);
  parser.RegisterFunction("POS", 2, Pos);
  parser.RegisterFunction("POSSTR", 2, Pos);
  parser.RegisterFunction("POSTEXT", 2, PosText);
  parser.RegisterFunction("COPY", 3, Copy);
  parser.RegisterFunction("TRIM", 1, Trim);
}
