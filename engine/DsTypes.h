// Types shared by every layer of the table engine.
#pragma once

#include <cstdint>

// The dataset layer's field type enumeration; the engine uses its ordinals as field type codes.
enum TFieldType : std::uint8_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftCursor = 22,
  ftFixedChar = 23,
  ftWideString = 24,
};

// The type that operations on a field's value switch on: the type with its top bit cleared.
constexpr TFieldType BaseFieldType(TFieldType type) {
  return static_cast<TFieldType>(type & 0x7F);
}

// The types whose slot in a record refers to a value kept in the blob file.
constexpr bool IsBlobFieldType(TFieldType type) {
  return type == ftBlob || type == ftMemo || type == ftGraphic || type == ftFmtMemo ||
         type == ftParadoxOle;
}

// The blob types whose values are text in the table's code page; the others are bytes.
constexpr bool IsMemoFieldType(TFieldType type) {
  return type == ftMemo || type == ftFmtMemo;
}

// An engine code: 0 is success, 1..61 the errors listed in DsConsts.h.
using TEngineCode = std::uint8_t;

// Days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;

// What the cursor's read operations report about the record they read.
struct TRecInfo {
  std::int32_t RecordNumber = 0;
  std::uint8_t Status = 0;
  std::uint8_t Deleted = 0;
};
