#include "dataset/NumericFields.h"

#include <cmath>

#include "dataset/DataSetConsts.h"
#include "dataset/Format.h"
#include "engine/DsValues.h"

// --- integers ---

TIntegerField::TIntegerField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}

int TIntegerField::DataSize() const {
  return DataType() == ftSmallint || DataType() == ftWord ? 2 : 4;
}

bool TIntegerField::GetValue(std::int32_t& value) const {
  switch (DataType()) {
    case ftSmallint: {
      std::int16_t v = 0;
      const bool present = ReadFieldValue(*this, v);
      value = v;
      return present;
    }
    case ftWord: {
      std::uint16_t v = 0;
      const bool present = ReadFieldValue(*this, v);
      value = v;
      return present;
    }
    default:
      return ReadFieldValue(*this, value);
  }
}

std::string TIntegerField::AsString() const {
  std::int32_t v = 0;
  return GetValue(v) ? IntToStr(v) : std::string();
}

std::int32_t TIntegerField::AsInteger() const {
  std::int32_t v = 0;
  GetValue(v);
  return v;
}

double TIntegerField::AsFloat() const {
  return AsInteger();
}

Variant TIntegerField::AsVariant() const {
  std::int32_t v = 0;
  if (!GetValue(v)) return {};
  return Variant(v);
}

void TIntegerField::CheckRange(double value) const {
  double low = INT32_MIN;
  double high = INT32_MAX;
  if (DataType() == ftSmallint) low = INT16_MIN, high = INT16_MAX;
  if (DataType() == ftWord) low = 0, high = UINT16_MAX;
  if (value >= low && value <= high) return;
  DatabaseError(FormatMessage(
      SFieldRangeError, {FloatToStr(value), DisplayName(), FloatToStr(low), FloatToStr(high)}));
}

void TIntegerField::SetAsInteger(std::int32_t value) {
  CheckRange(value);
  if (DataType() == ftSmallint) {
    const std::int16_t v = static_cast<std::int16_t>(value);
    SetData(&v);
  } else if (DataType() == ftWord) {
    const std::uint16_t v = static_cast<std::uint16_t>(value);
    SetData(&v);
  } else {
    SetData(&value);
  }
}

void TIntegerField::SetAsFloat(double value) {
  CheckRange(std::nearbyint(value));
  SetAsInteger(RoundToInt32(value));
}

void TIntegerField::SetAsString(const std::string& value) {
  if (value.empty()) return Clear();
  const std::int64_t v = TextToInteger(value);
  CheckRange(static_cast<double>(v));
  SetAsInteger(static_cast<std::int32_t>(v));
}

// --- floating point ---

TFloatField::TFloatField(TComponent* owner, TFieldType dataType) : TField(owner, dataType) {}

std::string TFloatField::AsString() const {
  double v = 0;
  return GetValue(v) ? FloatToStr(v) : std::string();
}

std::int32_t TFloatField::AsInteger() const {
  return RoundToInt32(AsFloat());
}

double TFloatField::AsFloat() const {
  double v = 0;
  GetValue(v);
  return v;
}

Variant TFloatField::AsVariant() const {
  double v = 0;
  if (!GetValue(v)) return {};
  return Variant(v);
}

void TFloatField::SetAsFloat(double value) {
  if (!std::isfinite(value)) InvalidValue(FloatToStr(value));
  SetData(&value);
}

void TFloatField::SetAsString(const std::string& value) {
  if (value.empty()) return Clear();
  SetAsFloat(TextToFloat(value));
}

std::string TCurrencyField::AsString() const {
  double v = 0;
  return GetValue(v) ? CurrencyToStr(v) : std::string();
}

// --- BCD ---

TBCDField::TBCDField(TComponent* owner, int places) : TField(owner, ftBCD, places) {}

bool TBCDField::GetValue(std::int64_t& tenThousandths) const {
  std::uint8_t bcd[18] = {};
  tenThousandths = 0;
  if (!GetData(bcd)) return false;
  if (!BCDToCurr(bcd, tenThousandths)) InvalidValue("BCD");
  return true;
}

std::string TBCDField::AsString() const {
  std::int64_t v = 0;
  return GetValue(v) ? CurrToStr(v) : std::string();
}

double TBCDField::AsFloat() const {
  std::int64_t v = 0;
  GetValue(v);
  return static_cast<double>(v) / 10000;
}

std::int32_t TBCDField::AsInteger() const {
  return RoundToInt32(AsFloat());
}

Variant TBCDField::AsVariant() const {
  std::int64_t v = 0;
  if (!GetValue(v)) return {};
  return Variant(static_cast<double>(v) / 10000);
}

void TBCDField::SetAsFloat(double value) {
  std::uint8_t bcd[18] = {};
  if (!std::isfinite(value) || !CurrToBCD(value, Size(), bcd)) InvalidValue(FloatToStr(value));
  SetData(bcd);
}

void TBCDField::SetAsString(const std::string& value) {
  if (value.empty()) return Clear();
  SetAsFloat(TextToFloat(value));
}
