#include "paradox/PdxTableDef.h"

#include "engine/DsConsts.h"
#include "engine/DsLocale.h"
#include "paradox/PdxField.h"

namespace {

// Width of the fixed-width Paradox types; 0 for those whose width the definition gives.
int FixedWidth(std::uint8_t pdxType) {
  switch (pdxType) {
    case pxfLogical:
      return 1;
    case pxfShort:
      return 2;
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc:
      return 4;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp:
      return 8;
    case pxfBCD:
      return kPdxBCDSlotSize;
    default:
      return 0;
  }
}

}  // namespace

std::uint16_t PdxSlotWidth(const TPdxFieldDef& field) {
  const std::uint8_t pdxType = FieldTypeToPdxType(field.Type);
  if (pdxType == 0) return 0;
  if (pdxType == pxfBCD) return field.Size <= 32 ? FixedWidth(pxfBCD) : 0;
  if (int fixed = FixedWidth(pdxType))
    return field.Size == 0 || field.Size == fixed ? static_cast<std::uint16_t>(fixed) : 0;
  const int low =
      IsBlobFieldType(field.Type) ? 10 : 1;  // a blob slot ends in its 10-byte reference
  return field.Size >= low && field.Size <= 255 ? field.Size : 0;
}

TEngineCode CheckTableDef(const TPdxTableDef& def) {
  const int level = def.Level;
  if (level != 3 && level != 4 && level != 5 && level != 7) return ecInvalidParameter;
  switch (def.BlockSizeUnits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
      break;
    default:
      return ecInvalidParameter;
  }
  if (def.Fields.empty() || def.Fields.size() > 255 || def.KeyFields > def.Fields.size())
    return ecInvalidParameter;
  for (std::size_t i = 0; i < def.KeyFields; ++i)
    if (IsBlobFieldType(def.Fields[i].Type)) return ecInvalidFieldType;
  int recordSize = 0;
  for (std::size_t i = 0; i < def.Fields.size(); ++i) {
    const TPdxFieldDef& field = def.Fields[i];
    if (field.Name.empty() || field.Name.size() > 63 || field.Name.find('\0') != std::string::npos)
      return ecInvalidFieldName;
    for (std::size_t j = 0; j < i; ++j)
      if (AnsiCompareText(def.Fields[j].Name, field.Name) == 0) return ecDuplicateFieldName;
    if (FieldTypeToPdxType(field.Type) == 0) return ecInvalidFieldType;
    const int width = PdxSlotWidth(field);
    if (width == 0) return ecInvalidFieldSize;
    recordSize += width;
  }
  if (recordSize > def.BlockSizeUnits * 1024 - 6) return ecInvalidFieldSize;
  return ecOk;
}
