#include "dataset/Field.h"

#include <cmath>

#include "dataset/DataSet.h"
#include "dataset/DataSetConsts.h"
#include "dataset/FieldDefs.h"
#include "dataset/Format.h"
#include "engine/DsValues.h"

TField::TField(TComponent* owner, TFieldType dataType, int size)
    : TComponent(owner), dataType_(dataType), size_(size) {}

TField::~TField() {
  if (dataSet_ != nullptr) dataSet_->RemoveField(this);
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_ != nullptr) dataSet_->CheckInactive();
  if (dataSet != nullptr) dataSet->CheckInactive();
  if (dataSet_ != nullptr) dataSet_->RemoveField(this);
  if (dataSet != nullptr) dataSet->AddField(this);
}

void TField::Bind(const TFieldDef& def) {
  fieldNo_ = def.FieldNo;
  boundSize_ = def.Size;
}

TDataSet& TField::CheckDataSet() const {
  if (dataSet_ == nullptr) DatabaseError(FormatMessage(SFieldNoDataSet, {DisplayName()}));
  return *dataSet_;
}

bool TField::GetData(void* buffer) const {
  return CheckDataSet().GetFieldData(this, buffer);
}

void TField::SetData(const void* buffer) {
  CheckDataSet().SetFieldData(this, buffer);
}

bool TField::IsNull() const {
  return !GetData(nullptr);
}

void TField::AccessError(const char* typeName) const {
  DatabaseError(FormatMessage(SFieldAccessError, {DisplayName(), typeName}));
}

void TField::InvalidValue(const std::string& text) const {
  DatabaseError(FormatMessage(SInvalidFieldValue, {text, DisplayName()}));
}

std::int64_t TField::TextToInteger(const std::string& text) const {
  try {
    return Variant(text).AsInteger();
  } catch (const EVariantError&) {
    InvalidValue(text);
  }
}

double TField::TextToFloat(const std::string& text) const {
  try {
    return Variant(text).AsFloat();
  } catch (const EVariantError&) {
    InvalidValue(text);
  }
}

std::int32_t TField::RoundToInt32(double value) const {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) InvalidValue(FloatToStr(value));
  return static_cast<std::int32_t>(rounded);
}

std::string TField::AsString() const {
  AccessError("String");
}
std::int32_t TField::AsInteger() const {
  AccessError("Integer");
}
bool TField::AsBoolean() const {
  AccessError("Boolean");
}
double TField::AsFloat() const {
  AccessError("Float");
}
TDateTime TField::AsDateTime() const {
  AccessError("DateTime");
}
Variant TField::AsVariant() const {
  AccessError("Variant");
}

void TField::SetAsString(const std::string&) {
  AccessError("String");
}
void TField::SetAsInteger(std::int32_t) {
  AccessError("Integer");
}
void TField::SetAsBoolean(bool) {
  AccessError("Boolean");
}
void TField::SetAsFloat(double) {
  AccessError("Float");
}
void TField::SetAsDateTime(TDateTime) {
  AccessError("DateTime");
}

void TField::SetAsVariant(const Variant& value) {
  try {
    switch (value.GetKind()) {
      case Variant::Kind::Null:
        Clear();
        break;
      case Variant::Kind::Integer: {
        const std::int64_t v = value.AsInteger();
        if (v < INT32_MIN || v > INT32_MAX)
          SetAsFloat(static_cast<double>(v));
        else
          SetAsInteger(static_cast<std::int32_t>(v));
        break;
      }
      case Variant::Kind::Float:
        SetAsFloat(value.AsFloat());
        break;
      case Variant::Kind::Boolean:
        SetAsBoolean(value.AsBoolean());
        break;
      case Variant::Kind::String:
        SetAsString(value.AsString());
        break;
      case Variant::Kind::DateTime:
        SetAsDateTime(value.AsDateTime());
        break;
      case Variant::Kind::Array:
        AccessError("Variant");
    }
  } catch (const EVariantError&) {
    AccessError("Variant");
  }
}
