#include "dataset/BytesField.h"

#include <algorithm>

std::string TBytesField::AsString() const {
  std::string bytes(static_cast<std::size_t>(DataSize()), '\0');
  if (!GetData(bytes.data())) return {};
  bytes.resize(static_cast<std::size_t>(Size()));
  return bytes;
}

Variant TBytesField::AsVariant() const {
  if (IsNull()) return {};
  return Variant(AsString());
}

void TBytesField::SetAsString(const std::string& value) {
  std::string bytes(static_cast<std::size_t>(DataSize()), '\0');
  std::copy_n(value.begin(), std::min(value.size(), static_cast<std::size_t>(Size())),
              bytes.begin());
  SetData(bytes.data());
}
