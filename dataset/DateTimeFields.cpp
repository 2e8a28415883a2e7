#include "dataset/DateTimeFields.h"

#include <cmath>

#include "engine/DsDateText.h"
#include "engine/DsValues.h"

namespace {
constexpr double kMsPerDay = 86400000.0;
}

TDateTimeField::TDateTimeField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}

bool TDateTimeField::GetValue(TDateTime& value) const {
  value = 0;
  if (DataType() == ftDateTime) {
    double ms = 0;
    if (!ReadFieldValue(*this, ms)) return false;
    value = MsTimeStampToDateTime(ms);
    return true;
  }
  std::int32_t n = 0;
  if (!ReadFieldValue(*this, n)) return false;
  value = DataType() == ftDate ? TimeStampToDateTime(n, 0) : TimeStampToDateTime(kDeltaDate, n);
  return true;
}

std::string TDateTimeField::AsString() const {
  TDateTime v = 0;
  if (!GetValue(v)) return {};
  if (DataType() == ftDate) return DateToStr(v);
  if (DataType() == ftTime) return TimeToStr(v);
  return DateTimeToStr(v);
}

TDateTime TDateTimeField::AsDateTime() const {
  TDateTime v = 0;
  GetValue(v);
  return v;
}

Variant TDateTimeField::AsVariant() const {
  TDateTime v = 0;
  if (!GetValue(v)) return {};
  return Variant::FromDateTime(v);
}

void TDateTimeField::SetAsDateTime(TDateTime value) {
  if (!std::isfinite(value)) InvalidValue(std::to_string(value));
  std::int32_t day = 0;
  std::int32_t ms = 0;
  DateTimeToTimeStamp(value, day, ms);
  if (DataType() == ftDateTime) {
    const double stamp = day * kMsPerDay + ms;
    SetData(&stamp);
  } else {
    const std::int32_t n = DataType() == ftDate ? day : ms;
    SetData(&n);
  }
}
