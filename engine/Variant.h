// Variant: a value of one of a few kinds, as key values, lookup results and field values travel
// between the screens, the dataset components and the cursor's key search. Strings are
// Windows-1251. A conversion that cannot be made raises EVariantError.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/DsErrors.h"
#include "engine/DsTypes.h"

class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

class Variant {
 public:
  enum class Kind { Null, Integer, Float, Boolean, String, DateTime, Array };

  Variant() = default;  // Null
  Variant(int v) : value_(static_cast<std::int64_t>(v)) {}
  Variant(std::int64_t v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(bool v) : value_(v) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(std::string v) : value_(std::move(v)) {}
  static Variant FromDateTime(TDateTime v);
  static Variant FromArray(std::vector<Variant> elements);

  Kind GetKind() const;
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsArray() const { return GetKind() == Kind::Array; }

  // The ordinary conversions: integers in decimal, floats by FloatToStr, Null as the empty text
  // or 0, booleans as "True"/"False" or 0/1; texts are parsed where a number is asked for.
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  std::string AsString() const;
  TDateTime AsDateTime() const;

  // Array access; elements are indexed from 0 and HighBound() is the last index (-1 when empty).
  const std::vector<Variant>& Elements() const;
  int HighBound() const { return static_cast<int>(Elements().size()) - 1; }

  bool operator==(const Variant& other) const = default;

 private:
  struct DateTimeValue {
    TDateTime value;
    bool operator==(const DateTimeValue&) const = default;
  };
  std::variant<std::monostate, std::int64_t, double, bool, std::string, DateTimeValue,
               std::vector<Variant>>
      value_;
};
