#include "engine/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/DsDateText.h"
#include "engine/DsLocale.h"
#include "engine/DsValues.h"

namespace {

[[noreturn]] void CannotConvert(const char* to) {
  throw EVariantError(std::string("Could not convert variant to ") + to);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool ParseInteger(std::string_view text, std::int64_t& value) {
  text = Trimmed(text);
  // from_chars takes a "-" of its own: after a "+" there must be none.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// A number written with the locale's decimal separator, optionally with an exponent.
bool ParseFloat(std::string_view text, double& value) {
  return ReadNumberText(Trimmed(text), TDsLocale::Settings().DecimalSeparator, value);
}

// Rounds half to even, as the platform's variant conversions do.
std::int64_t RoundToInteger(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
    CannotConvert("integer");
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

Variant Variant::FromDateTime(TDateTime v) {
  Variant result;
  result.value_ = DateTimeValue{v};
  return result;
}

Variant Variant::FromArray(std::vector<Variant> elements) {
  Variant result;
  result.value_ = std::move(elements);
  return result;
}

Variant::Kind Variant::GetKind() const {
  return static_cast<Kind>(value_.index());
}

std::int64_t Variant::AsInteger() const {
  switch (GetKind()) {
    case Kind::Null:
      return 0;
    case Kind::Integer:
      return std::get<std::int64_t>(value_);
    case Kind::Float:
      return RoundToInteger(std::get<double>(value_));
    case Kind::Boolean:
      return std::get<bool>(value_) ? 1 : 0;
    case Kind::DateTime:
      return RoundToInteger(std::get<DateTimeValue>(value_).value);
    case Kind::String: {
      const std::string& text = std::get<std::string>(value_);
      std::int64_t integer = 0;
      if (ParseInteger(text, integer)) return integer;
      double number = 0;
      if (ParseFloat(text, number)) return RoundToInteger(number);
      break;
    }
    case Kind::Array:
      break;
  }
  CannotConvert("integer");
}

double Variant::AsFloat() const {
  switch (GetKind()) {
    case Kind::Null:
      return 0;
    case Kind::Integer:
      return static_cast<double>(std::get<std::int64_t>(value_));
    case Kind::Float:
      return std::get<double>(value_);
    case Kind::Boolean:
      return std::get<bool>(value_) ? 1 : 0;
    case Kind::DateTime:
      return std::get<DateTimeValue>(value_).value;
    case Kind::String: {
      double number = 0;
      if (ParseFloat(std::get<std::string>(value_), number)) return number;
      break;
    }
    case Kind::Array:
      break;
  }
  CannotConvert("float");
}

bool Variant::AsBoolean() const {
  switch (GetKind()) {
    case Kind::Null:
      return false;
    case Kind::Boolean:
      return std::get<bool>(value_);
    case Kind::String: {
      const std::string_view text = Trimmed(std::get<std::string>(value_));
      if (AnsiCompareText(text, "True") == 0) return true;
      if (AnsiCompareText(text, "False") == 0) return false;
      double number = 0;
      if (ParseFloat(text, number)) return number != 0;
      CannotConvert("boolean");
    }
    case Kind::Array:
      CannotConvert("boolean");
    default:
      return AsFloat() != 0;
  }
}

std::string Variant::AsString() const {
  switch (GetKind()) {
    case Kind::Null:
      return {};
    case Kind::Integer:
      return IntToStr(std::get<std::int64_t>(value_));
    case Kind::Float:
      return FloatToStr(std::get<double>(value_));
    case Kind::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case Kind::String:
      return std::get<std::string>(value_);
    case Kind::DateTime:
      return DateTimeToStr(std::get<DateTimeValue>(value_).value);
    case Kind::Array:
      break;
  }
  CannotConvert("string");
}

TDateTime Variant::AsDateTime() const {
  if (GetKind() == Kind::DateTime) return std::get<DateTimeValue>(value_).value;
  if (GetKind() == Kind::Array) CannotConvert("date");
  return AsFloat();
}

const std::vector<Variant>& Variant::Elements() const {
  if (GetKind() != Kind::Array) throw EVariantError("Variant is not an array");
  return std::get<std::vector<Variant>>(value_);
}
