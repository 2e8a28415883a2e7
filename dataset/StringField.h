// TStringField: text of at most Size characters (Windows-1251).
#pragma once

#include "dataset/Field.h"

class TStringField : public TField {
 public:
  explicit TStringField(TComponent* owner = nullptr, int size = 20, TFieldType dataType = ftString);

  int DataSize() const override { return BoundSize() + 1; }
  std::string AsString() const override;
  std::int32_t AsInteger() const override;
  bool AsBoolean() const override;
  double AsFloat() const override;
  Variant AsVariant() const override;

  // Texts longer than Size are cut.
  void SetAsString(const std::string& value) override;
  void SetAsInteger(std::int32_t value) override;
  void SetAsBoolean(bool value) override;
  void SetAsFloat(double value) override;

 private:
  // The value, and whether it is not blank.
  bool GetValue(std::string& value) const;
};
