// The numeric field objects: 16- and 32-bit integers (smallint, word, integer, autoincrement),
// floating point and currency values, and BCD values.
#pragma once

#include "dataset/Field.h"

// Integers of every width; the width and the range follow the data type.
class TIntegerField : public TField {
 public:
  explicit TIntegerField(TComponent* owner = nullptr, TFieldType dataType = ftInteger);

  int DataSize() const override;
  std::string AsString() const override;
  std::int32_t AsInteger() const override;
  double AsFloat() const override;
  Variant AsVariant() const override;

  // Values outside the type's range are refused, never wrapped.
  void SetAsInteger(std::int32_t value) override;
  void SetAsFloat(double value) override;
  // The empty text clears the field.
  void SetAsString(const std::string& value) override;

 protected:
  bool GetValue(std::int32_t& value) const;

 private:
  void CheckRange(double value) const;
};

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(TComponent* owner = nullptr) : TIntegerField(owner, ftSmallint) {}
};

class TWordField : public TIntegerField {
 public:
  explicit TWordField(TComponent* owner = nullptr) : TIntegerField(owner, ftWord) {}
};

class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(TComponent* owner = nullptr) : TIntegerField(owner, ftAutoInc) {}
};

class TFloatField : public TField {
 public:
  explicit TFloatField(TComponent* owner = nullptr, TFieldType dataType = ftFloat);

  int DataSize() const override { return sizeof(double); }
  std::string AsString() const override;
  std::int32_t AsInteger() const override;
  double AsFloat() const override;
  Variant AsVariant() const override;

  void SetAsFloat(double value) override;
  void SetAsInteger(std::int32_t value) override { SetAsFloat(value); }
  void SetAsString(const std::string& value) override;

 protected:
  bool GetValue(double& value) const { return ReadFieldValue(*this, value); }
};

// A currency value travels as a double; its text has at most four decimals.
class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(TComponent* owner = nullptr) : TFloatField(owner, ftCurrency) {}
  std::string AsString() const override;
};

// A BCD value; Size is the number of decimal places.
class TBCDField : public TField {
 public:
  explicit TBCDField(TComponent* owner = nullptr, int places = 2);

  int DataSize() const override { return 18; }
  std::string AsString() const override;
  std::int32_t AsInteger() const override;
  double AsFloat() const override;
  Variant AsVariant() const override;

  void SetAsFloat(double value) override;
  void SetAsInteger(std::int32_t value) override { SetAsFloat(value); }
  void SetAsString(const std::string& value) override;

 private:
  // The value as a count of ten-thousandths, and whether it is not blank.
  bool GetValue(std::int64_t& tenThousandths) const;
};
