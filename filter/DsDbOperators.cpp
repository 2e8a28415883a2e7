#include "filter/DsDbOperators.h"

#include <algorithm>
#include <cmath>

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
TDsValue Compare(TDsTokenKind op, T a, T b) {
  switch (op) {
    case tkEqual:
      return TDsValue::Bool(a == b);
    case tkNotEqual:
      return TDsValue::Bool(a != b);
    case tkGreater:
      return TDsValue::Bool(a > b);
    case tkLess:
      return TDsValue::Bool(a < b);
    case tkGreaterEqual:
      return TDsValue::Bool(a >= b);
    case tkLessEqual:
      return TDsValue::Bool(a <= b);
    default:
      return TDsValue::Invalid();
  }
}

double Number(const TDsValue& t) {
  return t.Kind == tkInteger ? t.Integer : t.Float;
}

// A string operand read as the kind of the other operand; invalid when the text does not read.
TDsValue ConvertText(const TDsValue& text, TDsTokenKind to) {
  double value = 0;
  switch (to) {
    case tkInteger:
    case tkFloat:
      if (ReadDecimalText(text.Text(), value)) return TDsValue::Real(tkFloat, value);
      break;
    case tkDate:
      if (ReadDateText(text.Text(), value)) return TDsValue::Real(tkDate, std::trunc(value));
      break;
    case tkTime:
      if (ReadTimeText(text.Text(), value)) return TDsValue::Real(tkTime, value);
      break;
    case tkDateTime:
      if (ReadDateTimeText(text.Text(), value)) return TDsValue::Real(tkDateTime, value);
      break;
    default:
      break;
  }
  return TDsValue::Invalid();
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
  std::copy_n(a.data(), a.size(), upperA);
  std::copy_n(b.data(), b.size(), upperB);
  TDsLocale::UpperCaseInPlace(upperA, a.size());
  TDsLocale::UpperCaseInPlace(upperB, b.size());
  return std::string_view(upperA, a.size()).compare(std::string_view(upperB, b.size()));
}

TDsValue Strings(TDsTokenKind op, const TDsValue& l, const TDsValue& r, std::uint8_t options,
                 char* room) {
  const bool ignoreCase = (options & foCaseInsensitive) != 0;
  if (op == tkPlus) {
    const std::size_t n = std::min<std::size_t>(r.Length, kMaxTokenString - l.Length);
    std::copy_n(l.Chars, l.Length, room);
    std::copy_n(r.Chars, n, room + l.Length);
    return TDsValue::String({room, l.Length + n});
  }
  if (!IsComparison(op)) return TDsValue::Invalid();
  if (IsPatternMatch(op, l, r, options))
    return TDsValue::Bool(PatternMatch(l.Text(), r.Text(), options, nullptr));
  return Compare(op, TextOrder(l.Text(), r.Text(), ignoreCase), 0);
}

// "+" and "-" of two day numbers or times, giving `kind`.
TDsValue Arithmetic(TDsTokenKind op, TDsTokenKind kind, double a, double b) {
  switch (op) {
    case tkPlus:
      return TDsValue::Real(kind, CheckedAdd(a, b));
    case tkMinus:
      return TDsValue::Real(kind, CheckedSubtract(a, b));
    case tkTimes:
      return TDsValue::Real(kind, CheckedMultiply(a, b));
    case tkDivide:
      return TDsValue::Real(kind, CheckedDivide(a, b));
    default:
      return TDsValue::Invalid();
  }
}

TDsValue Integers(TDsTokenKind op, std::int32_t a, std::int32_t b) {
  // Sums and products wrap around at 32 bits.
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  switch (op) {
    case tkPlus:
      return TDsValue::Int(static_cast<std::int32_t>(ua + ub));
    case tkMinus:
      return TDsValue::Int(static_cast<std::int32_t>(ua - ub));
    case tkTimes:
      return TDsValue::Int(static_cast<std::int32_t>(ua * ub));
    case tkDivide:
      return TDsValue::Real(tkFloat, CheckedDivide(a, b));
    default:
      return Compare(op, a, b);
  }
}

TDsValue Booleans(TDsTokenKind op, bool a, bool b) {
  switch (op) {
    case tkAnd:
      return TDsValue::Bool(a && b);
    case tkOr:
      return TDsValue::Bool(a || b);
    case tkXor:
      return TDsValue::Bool(a != b);
    default:
      return Compare(op, static_cast<int>(a), static_cast<int>(b));
  }
}

// Two floating values: comparisons, and the arithmetic operators when `kind` allows them.
TDsValue Reals(TDsTokenKind op, TDsTokenKind kind, double a, double b, bool withProducts) {
  if (IsComparison(op)) return Compare(op, a, b);
  if (op == tkPlus || op == tkMinus || (withProducts && (op == tkTimes || op == tkDivide)))
    return Arithmetic(op, kind, a, b);
  return TDsValue::Invalid();
}

}  // namespace

TDsValue ApplyOperator(TDsTokenKind op, const TDsValue& left, const TDsValue& right,
                       std::uint8_t options, char* room) {
  const TDsTokenKind l = left.Kind;
  const TDsTokenKind r = right.Kind;
  // Two texts, truths or integers (the usual operands) meet no conversion and no NULL rule.
  if (l == r) {
    if (l == tkInteger) return Integers(op, left.Integer, right.Integer);
    if (l == tkString) return Strings(op, left, right, options, room);
    if (l == tkBoolean) return Booleans(op, left.Boolean, right.Boolean);
  }

  if (l == tkString && IsTextTarget(r)) {
    const TDsValue converted = ConvertText(left, r);
    if (converted.Kind == tkNone) return converted;
    return ApplyOperator(op, converted, right, options, room);
  }
  if (r == tkString && IsTextTarget(l)) {
    const TDsValue converted = ConvertText(right, l);
    if (converted.Kind == tkNone) return converted;
    return ApplyOperator(op, left, converted, options, room);
  }

  if (l == tkNull) {
    if (op == tkEqual) return TDsValue::Bool(r == tkNull);
    if (op == tkNotEqual) return TDsValue::Bool(r != tkNull);
    return TDsValue::Invalid();
  }
  if (r == tkNull) {
    if (l == tkString) {
      if (op == tkEqual) return TDsValue::Bool(left.Length == 0);
      if (op == tkNotEqual) return TDsValue::Bool(left.Length != 0);
      return TDsValue::Invalid();
    }
    if (l == tkNone || op != tkNotEqual) return TDsValue::Invalid();
    return TDsValue::Bool(true);
  }

  if (IsNumber(l) && IsNumber(r)) return Reals(op, tkFloat, Number(left), Number(right), true);
  if (l == tkDate && r == tkDate) return Reals(op, tkDate, left.Float, right.Float, false);
  if (IsDateLike(l) && IsDateLike(r)) return Reals(op, tkDateTime, left.Float, right.Float, false);
  if (l == tkTime && r == tkTime) return Reals(op, tkTime, left.Float, right.Float, false);
  return TDsValue::Invalid();
}
