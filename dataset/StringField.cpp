#include "dataset/StringField.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/DsValues.h"

TStringField::TStringField(TComponent* owner, int size, TFieldType dataType)
    : TField(owner, dataType, size) {}

bool TStringField::GetValue(std::string& value) const {
  // Decoded on the stack when it fits (every Paradox text does), so that the value is made once
  // at its length.
  std::array<char, 256> small;
  std::vector<char> large;
  const auto size = static_cast<std::size_t>(DataSize());
  char* text = small.data();
  if (size > small.size()) {
    large.resize(size);
    text = large.data();
  }
  const bool present = GetData(text);
  if (present)
    value.assign(text, strnlen(text, size));
  else
    value.clear();
  return present;
}

std::string TStringField::AsString() const {
  std::string value;
  GetValue(value);
  return value;
}

std::int32_t TStringField::AsInteger() const {
  const std::string text = AsString();
  if (text.empty()) return 0;
  const std::int64_t v = TextToInteger(text);
  if (v < INT32_MIN || v > INT32_MAX) InvalidValue(text);
  return static_cast<std::int32_t>(v);
}

double TStringField::AsFloat() const {
  const std::string text = AsString();
  return text.empty() ? 0 : TextToFloat(text);
}

// The first letter decides, as "T"/"F" and "Y"/"N" texts are stored.
bool TStringField::AsBoolean() const {
  const std::string text = AsString();
  if (text.empty()) return false;
  switch (text[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      InvalidValue(text);
  }
}

Variant TStringField::AsVariant() const {
  std::string value;
  if (!GetValue(value)) return {};
  return Variant(std::move(value));
}

// The value travels in a buffer of the field's data size, as every reader of it may take that
// many bytes (a calculated field copies its whole slot).
void TStringField::SetAsString(const std::string& value) {
  std::string text(static_cast<std::size_t>(DataSize()), '\0');
  value.copy(text.data(), std::min(value.size(), static_cast<std::size_t>(Size())));
  SetData(text.data());
}

void TStringField::SetAsInteger(std::int32_t value) {
  SetAsString(IntToStr(value));
}
void TStringField::SetAsBoolean(bool value) {
  SetAsString(value ? "T" : "F");
}
void TStringField::SetAsFloat(double value) {
  SetAsString(FloatToStr(value));
}
