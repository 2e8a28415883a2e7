#include "dataset/BooleanField.h"

#include "engine/DsLocale.h"

bool TBooleanField::GetValue(bool& value) const {
  std::uint16_t word = 0;
  const bool present = ReadFieldValue(*this, word);
  value = word != 0;
  return present;
}

std::string TBooleanField::AsString() const {
  bool v = false;
  if (!GetValue(v)) return {};
  return v ? "True" : "False";
}

bool TBooleanField::AsBoolean() const {
  bool v = false;
  GetValue(v);
  return v;
}

Variant TBooleanField::AsVariant() const {
  bool v = false;
  if (!GetValue(v)) return {};
  return Variant(v);
}

void TBooleanField::SetAsBoolean(bool value) {
  const std::uint16_t word = value ? 1 : 0;
  SetData(&word);
}

void TBooleanField::SetAsString(const std::string& value) {
  if (value.empty()) return Clear();
  for (const bool candidate : {true, false}) {
    const std::string_view word = candidate ? "True" : "False";
    if (AnsiCompareText(value, word) == 0 || AnsiCompareText(value, word.substr(0, 1)) == 0)
      return SetAsBoolean(candidate);
  }
  InvalidValue(value);
}
