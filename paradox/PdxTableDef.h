// The definition of a Paradox table to be created: its fields, file-format level and block
// size. CheckTableDef refuses a definition the format cannot hold before any file is touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DsTypes.h"

struct TPdxFieldDef {
  std::string Name;  // Windows-1251, 1 to 63 bytes, unique without regard to case
  TFieldType Type = ftString;
  // Slot width for text, bytes and blob fields (blobs: leader + 10); decimal places for ftBCD;
  // 0 or the type's own width for the fixed-width types.
  std::uint16_t Size = 0;
};

struct TPdxTableDef {
  std::vector<TPdxFieldDef> Fields;
  std::int16_t Level = 7;           // 3, 4, 5 or 7 (SetTableLevel)
  std::uint8_t BlockSizeUnits = 2;  // blocks of 1, 2, 4, 8, 16 or 32 K
  // A keyed table's first KeyFields fields are its key (0: unkeyed).
  std::uint8_t KeyFields = 0;
};

// ecOk, or ecInvalidParameter (level, block size, no fields, more than 255, more key fields than
// fields), ecInvalidFieldName (empty or long name), ecDuplicateFieldName (duplicate name),
// ecInvalidFieldType (a type Paradox cannot store, or a key field of a type without order: blobs),
// ecInvalidFieldSize (a size the type cannot take, or records larger than a block's record area).
TEngineCode CheckTableDef(const TPdxTableDef& def);
// The stored width of a field of that definition (0 when it cannot be stored).
std::uint16_t PdxSlotWidth(const TPdxFieldDef& field);
