#include "dataset/FieldFactory.h"

#include <iterator>

#include "dataset/BlobFields.h"
#include "dataset/BooleanField.h"
#include "dataset/BytesField.h"
#include "dataset/DateTimeFields.h"
#include "dataset/NumericFields.h"
#include "dataset/StringField.h"

std::unique_ptr<TField> NewFieldOfType(TFieldType type) {
  switch (type) {
    case ftString:
    case ftWideString:
      return std::make_unique<TStringField>(nullptr, 0, type);
    case ftSmallint:
      return std::make_unique<TSmallintField>();
    case ftInteger:
      return std::make_unique<TIntegerField>();
    case ftWord:
      return std::make_unique<TWordField>();
    case ftAutoInc:
      return std::make_unique<TAutoIncField>();
    case ftBoolean:
      return std::make_unique<TBooleanField>();
    case ftFloat:
      return std::make_unique<TFloatField>();
    case ftCurrency:
      return std::make_unique<TCurrencyField>();
    case ftBCD:
      return std::make_unique<TBCDField>();
    case ftDate:
      return std::make_unique<TDateField>();
    case ftTime:
      return std::make_unique<TTimeField>();
    case ftDateTime:
      return std::make_unique<TDateTimeField>();
    case ftBytes:
    case ftVarBytes:
      return std::make_unique<TBytesField>(nullptr, 0, type);
    case ftBlob:
    case ftParadoxOle:
      return std::make_unique<TBlobField>(nullptr, type);
    case ftMemo:
      return std::make_unique<TMemoField>();
    case ftGraphic:
      return std::make_unique<TGraphicField>();
    case ftFmtMemo:
      return std::make_unique<TFmtMemoField>();
    default:
      return nullptr;
  }
}

const char* FieldTypeName(TFieldType type) {
  static constexpr const char* kNames[] = {
      "Unknown",     "String", "SmallInt",  "Integer",   "Word",     "Boolean",    "Float",
      "Currency",    "BCD",    "Date",      "Time",      "DateTime", "Bytes",      "VarBytes",
      "AutoInc",     "Blob",   "Memo",      "Graphic",   "FmtMemo",  "ParadoxOle", "DBaseOle",
      "TypedBinary", "Cursor", "FixedChar", "WideString"};
  return type < std::size(kNames) ? kNames[type] : "Unknown";
}
