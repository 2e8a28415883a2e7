// TBytesField: a fixed number of raw bytes (Size).
#pragma once

#include "dataset/Field.h"

class TBytesField : public TField {
 public:
  explicit TBytesField(TComponent* owner = nullptr, int size = 16, TFieldType dataType = ftBytes)
      : TField(owner, dataType, size) {}

  int DataSize() const override { return BoundSize(); }
  // The bytes as they are; the empty text when blank.
  std::string AsString() const override;
  Variant AsVariant() const override;
  // Shorter values are padded with zero bytes, longer ones cut.
  void SetAsString(const std::string& value) override;
};
