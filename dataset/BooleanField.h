// TBooleanField: a logical value, travelling as a 16-bit word 0 or 1.
#pragma once

#include "dataset/Field.h"

class TBooleanField : public TField {
 public:
  explicit TBooleanField(TComponent* owner = nullptr) : TField(owner, ftBoolean) {}

  int DataSize() const override { return 2; }
  std::string AsString() const override;
  bool AsBoolean() const override;
  Variant AsVariant() const override;

  void SetAsBoolean(bool value) override;
  // "True"/"False" or their first letters, without regard to case; the empty text clears.
  void SetAsString(const std::string& value) override;

 private:
  bool GetValue(bool& value) const;
};
