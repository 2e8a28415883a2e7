#include "engine/DsCustomField.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/DsValues.h"

namespace {

TFieldType BaseType(TDsCustomField& field) {
  return BaseFieldType(field.GetFieldType());
}

// The field's value decoded into a buffer large enough for every decoded form: the fixed forms
// (at most 18 bytes) on the stack, a text or raw slot up to the stack buffer's size as well.
class TDecoded {
 public:
  TDecoded(TDsCustomField& field, const std::uint8_t* record) {
    const std::size_t need = static_cast<std::size_t>(field.GetSize()) + 1;
    if (need > sizeof local_) heap_.resize(need);
    data_ = heap_.empty() ? local_ : heap_.data();
    field.GetData(record, data_, blank_);
  }
  bool Blank() const { return blank_; }
  const std::uint8_t* Data() const { return data_; }
  template <typename T>
  T As() const {
    T v;
    std::memcpy(&v, data_, sizeof v);
    return v;
  }

 private:
  std::uint8_t local_[512] = {};
  std::vector<std::uint8_t> heap_;
  std::uint8_t* data_;
  bool blank_ = true;
};

bool IsIntegerType(TFieldType t) {
  return t == ftSmallint || t == ftWord || t == ftInteger || t == ftAutoInc;
}

std::int64_t IntegerValue(TFieldType t, const TDecoded& d) {
  switch (t) {
    case ftSmallint:
      return d.As<std::int16_t>();
    case ftWord:
      return d.As<std::uint16_t>();
    case ftBoolean:
      return d.As<std::uint16_t>() != 0 ? 1 : 0;
    default:
      return d.As<std::int32_t>();
  }
}

// 0 when the BCD value does not convert.
std::int64_t BCDValue(const TDecoded& d) {
  std::int64_t v = 0;
  return BCDToCurr(d.Data(), v) ? v : 0;
}

// Truncation toward zero into the 32-bit range; values beyond it saturate, NaN gives 0.
std::int32_t TruncateToInt32(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(std::fmin(std::fmax(v, kMin), kMax)));
}

bool HasNumericValue(TFieldType t) {
  return IsIntegerType(t) || t == ftBoolean || t == ftFloat || t == ftCurrency || t == ftBCD;
}

}  // namespace

const char* BooleanToText(bool b) {
  return b ? "True" : "False";
}

bool TDsCustomField::GetAsBoolean(const std::uint8_t* record) {
  const TDecoded d(*this, record);
  return !d.Blank() && d.Data()[0] != 0;
}

double TDsCustomField::GetAsFloat(const std::uint8_t* record) {
  const TFieldType t = BaseType(*this);
  if (!HasNumericValue(t)) return 0;
  const TDecoded d(*this, record);
  if (d.Blank()) return 0;
  if (t == ftFloat || t == ftCurrency) return d.As<double>();
  if (t == ftBCD) return static_cast<double>(BCDValue(d)) / 10000;
  return static_cast<double>(IntegerValue(t, d));
}

std::int32_t TDsCustomField::GetAsInteger(const std::uint8_t* record) {
  const TFieldType t = BaseType(*this);
  if (!HasNumericValue(t)) return 0;
  const TDecoded d(*this, record);
  if (d.Blank()) return 0;
  if (t == ftFloat || t == ftCurrency) return TruncateToInt32(d.As<double>());
  if (t == ftBCD) return TruncateToInt32(static_cast<double>(BCDValue(d) / 10000));
  return static_cast<std::int32_t>(IntegerValue(t, d));
}

std::string TDsCustomField::GetAsString(const std::uint8_t* record) {
  const TFieldType t = BaseType(*this);
  const TDecoded d(*this, record);
  if (d.Blank()) return {};
  switch (t) {
    case ftString:
    case ftWideString:
      return reinterpret_cast<const char*>(d.Data());
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
      return IntToStr(IntegerValue(t, d));
    case ftBoolean:
      return BooleanToText(d.As<std::uint16_t>() != 0);
    case ftFloat:
      return FloatToStr(d.As<double>());
    case ftCurrency:
      return CurrencyToStr(d.As<double>());
    case ftBCD:
      return FloatToStr(static_cast<double>(BCDValue(d)) / 10000);
    default:
      return {};
  }
}

TDateTime TDsCustomField::GetAsDateTime(const std::uint8_t* record) {
  const TFieldType t = BaseType(*this);
  if (t != ftDate && t != ftDateTime) return 0;
  const TDecoded d(*this, record);
  if (d.Blank()) return 0;
  if (t == ftDate) return TimeStampToDateTime(d.As<std::int32_t>(), 0);
  return MsTimeStampToDateTime(d.As<double>());
}

bool TDsCustomField::IsBlank(const std::uint8_t* record) {
  bool blank = true;
  GetData(record, nullptr, blank);
  return blank;
}
