#include "filter/DsDbOperators.h"

#include <cmath>
#include <cstring>

#include "engine/DsLocale.h"
#include "engine/DsWildcard.h"
#include "filter/DsFilterOptions.h"
#include "filter/DsFilterText.h"
#include "filter/DsMathErrors.h"

namespace {

bool IsNumber(TDsTokenKind k) {
  return k == tkInteger || k == tkFloat;
}
bool IsDateLike(TDsTokenKind k) {
  return k == tkDate || k == tkDateTime;
}
bool IsTextTarget(TDsTokenKind k) {
  return IsNumber(k) || IsDateLike(k) || k == tkTime;
}
bool IsComparison(TDsTokenKind op) {
  return op >= tkEqual && op <= tkLessEqual;
}

template <class T>
TDsToken Compare(TDsTokenKind op, T a, T b) {
  switch (op) {
    case tkEqual:
      return TDsToken::Bool(a == b);
    case tkNotEqual:
      return TDsToken::Bool(a != b);
    case tkGreater:
      return TDsToken::Bool(a > b);
    case tkLess:
      return TDsToken::Bool(a < b);
    case tkGreaterEqual:
      return TDsToken::Bool(a >= b);
    case tkLessEqual:
      return TDsToken::Bool(a <= b);
    default:
      return TDsToken::Invalid();
  }
}

double Number(const TDsToken& t) {
  return t.Kind == tkInteger ? t.Integer : t.Float;
}

// A string operand read as the kind of the other operand; invalid when the text does not read.
TDsToken ConvertText(const TDsToken& text, TDsTokenKind to) {
  double value = 0;
  switch (to) {
    case tkInteger:
    case tkFloat:
      if (ReadDecimalText(text.Str(), value)) return TDsToken::Real(tkFloat, value);
      break;
    case tkDate:
      if (ReadDateText(text.Str(), value)) return TDsToken::Real(tkDate, std::trunc(value));
      break;
    case tkTime:
      if (ReadTimeText(text.Str(), value)) return TDsToken::Real(tkTime, value);
      break;
    case tkDateTime:
      if (ReadDateTimeText(text.Str(), value)) return TDsToken::Real(tkDateTime, value);
      break;
    default:
      break;
  }
  return TDsToken::Invalid();
}

// The locale's order of two texts, in which every character counts. The collation passes over
// some characters (controls, the soft hyphen) and, ignoring case, over compatibility forms (the
// no-break space, "№" against "No"); texts it ranks equal that still differ, in more than case
// when case is ignored, are ordered by their bytes.
int TextOrder(std::string_view a, std::string_view b, bool ignoreCase) {
  const int order = ignoreCase ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
  if (order != 0) return order;
  if (!ignoreCase) return a.compare(b);
  char upperA[kMaxTokenString], upperB[kMaxTokenString];
  std::memcpy(upperA, a.data(), a.size());
  std::memcpy(upperB, b.data(), b.size());
  TDsLocale::UpperCaseInPlace(upperA, a.size());
  TDsLocale::UpperCaseInPlace(upperB, b.size());
  return std::string_view(upperA, a.size()).compare(std::string_view(upperB, b.size()));
}

TDsToken Strings(TDsTokenKind op, const TDsToken& l, const TDsToken& r, std::uint8_t options) {
  const bool ignoreCase = (options & foCaseInsensitive) != 0;
  if (op == tkPlus) {
    TDsToken sum = l;
    const std::size_t room = kMaxTokenString - sum.Length;
    const std::size_t n = r.Length < room ? r.Length : room;
    std::memcpy(sum.Chars + sum.Length, r.Chars, n);
    sum.Length = static_cast<std::uint8_t>(sum.Length + n);
    return sum;
  }
  if (!IsComparison(op)) return TDsToken::Invalid();
  if (op == tkEqual && (options & foNoPartialCompare) == 0) {
    // The right operand is a pattern the whole left operand must match.
    return TDsToken::Bool(ignoreCase ? WildcardMatchText(l.Str(), r.Str(), '?', '*')
                                     : WildcardMatch(l.Str(), r.Str(), '?', '*'));
  }
  return Compare(op, TextOrder(l.Str(), r.Str(), ignoreCase), 0);
}

// "+" and "-" of two day numbers or times, giving `kind`.
TDsToken Arithmetic(TDsTokenKind op, TDsTokenKind kind, double a, double b) {
  switch (op) {
    case tkPlus:
      return TDsToken::Real(kind, CheckedAdd(a, b));
    case tkMinus:
      return TDsToken::Real(kind, CheckedSubtract(a, b));
    case tkTimes:
      return TDsToken::Real(kind, CheckedMultiply(a, b));
    case tkDivide:
      return TDsToken::Real(kind, CheckedDivide(a, b));
    default:
      return TDsToken::Invalid();
  }
}

TDsToken Integers(TDsTokenKind op, std::int32_t a, std::int32_t b) {
  // Sums and products wrap around at 32 bits.
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (op) {
    case tkPlus:
      return TDsToken::Int(static_cast<std::int32_t>(ua + ub));
    case tkMinus:
      return TDsToken::Int(static_cast<std::int32_t>(ua - ub));
    case tkTimes:
      return TDsToken::Int(static_cast<std::int32_t>(ua * ub));
    case tkDivide:
      return TDsToken::Real(tkFloat, CheckedDivide(a, b));
    default:
      return Compare(op, a, b);
  }
}

TDsToken Booleans(TDsTokenKind op, bool a, bool b) {
  switch (op) {
    case tkAnd:
      return TDsToken::Bool(a && b);
    case tkOr:
      return TDsToken::Bool(a || b);
    case tkXor:
      return TDsToken::Bool(a != b);
    default:
      return Compare(op, static_cast<int>(a), static_cast<int>(b));
  }
}

// Two floating values: comparisons, and the arithmetic operators when `kind` allows them.
TDsToken Reals(TDsTokenKind op, TDsTokenKind kind, double a, double b, bool withProducts) {
  if (IsComparison(op)) return Compare(op, a, b);
  if (op == tkPlus || op == tkMinus || (withProducts && (op == tkTimes || op == tkDivide)))
    return Arithmetic(op, kind, a, b);
  return TDsToken::Invalid();
}

}  // namespace

TDsToken ApplyOperator(TDsTokenKind op, const TDsToken& left, const TDsToken& right,
                       std::uint8_t options) {
  const TDsTokenKind l = left.Kind;
  const TDsTokenKind r = right.Kind;

  if (l == tkString && IsTextTarget(r)) {
    const TDsToken converted = ConvertText(left, r);
    if (converted.Kind == tkNone) return converted;
    return ApplyOperator(op, converted, right, options);
  }
  if (r == tkString && IsTextTarget(l)) {
    const TDsToken converted = ConvertText(right, l);
    if (converted.Kind == tkNone) return converted;
    return ApplyOperator(op, left, converted, options);
  }

  if (l == tkNull) {
    if (op == tkEqual) return TDsToken::Bool(r == tkNull);
    if (op == tkNotEqual) return TDsToken::Bool(r != tkNull);
    return TDsToken::Invalid();
  }
  if (r == tkNull) {
    if (l == tkString) {
      if (op == tkEqual) return TDsToken::Bool(left.Length == 0);
      if (op == tkNotEqual) return TDsToken::Bool(left.Length != 0);
      return TDsToken::Invalid();
    }
    if (l == tkNone || op != tkNotEqual) return TDsToken::Invalid();
    return TDsToken::Bool(true);
  }

  if (l == tkString && r == tkString) return Strings(op, left, right, options);
  if (l == tkBoolean && r == tkBoolean) return Booleans(op, left.Boolean, right.Boolean);
  if (l == tkInteger && r == tkInteger) return Integers(op, left.Integer, right.Integer);
  if (IsNumber(l) && IsNumber(r)) return Reals(op, tkFloat, Number(left), Number(right), true);
  if (l == tkDate && r == tkDate) return Reals(op, tkDate, left.Float, right.Float, false);
  if (IsDateLike(l) && IsDateLike(r)) return Reals(op, tkDateTime, left.Float, right.Float, false);
  if (l == tkTime && r == tkTime) return Reals(op, tkTime, left.Float, right.Float, false);
  return TDsToken::Invalid();
}
