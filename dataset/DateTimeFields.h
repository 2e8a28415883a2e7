// Date, time and date-time field objects. In the dataset representation a date is a 32-bit day
// number, a time 32-bit milliseconds since midnight, and a date-time a double count of
// milliseconds whose whole days are the day number.
#pragma once

#include "dataset/Field.h"

class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TComponent* owner = nullptr, TFieldType dataType = ftDateTime);

  int DataSize() const override { return DataType() == ftDateTime ? 8 : 4; }
  // In the user's short formats: the date, the time, or both.
  std::string AsString() const override;
  double AsFloat() const override { return AsDateTime(); }
  TDateTime AsDateTime() const override;
  Variant AsVariant() const override;

  void SetAsDateTime(TDateTime value) override;
  void SetAsFloat(double value) override { SetAsDateTime(value); }

 private:
  bool GetValue(TDateTime& value) const;
};

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(TComponent* owner = nullptr) : TDateTimeField(owner, ftDate) {}
};

class TTimeField : public TDateTimeField {
 public:
  explicit TTimeField(TComponent* owner = nullptr) : TDateTimeField(owner, ftTime) {}
};
