// TDsCustomField: one field of a table, as a format describes it. It decodes the field's value
// from a raw record image into the in-memory form of the dataset layer and encodes it back.
//
// Decoded forms (GetData writes, SetData reads):
//   ftString, ftWideString         NUL-terminated Windows-1251 text, at most GetSize() characters
//   ftSmallint / ftWord            16-bit signed / unsigned
//   ftInteger, ftAutoInc           32-bit signed
//   ftDate                         32-bit day number (1 January of year 1 = day 1)
//   ftTime                         32-bit milliseconds since midnight
//   ftBoolean                      16-bit word, 0 or 1
//   ftFloat, ftCurrency            double
//   ftDateTime                     double: milliseconds, whole days = day number
//   ftBCD                          18 bytes: precision 32, sign-and-places, 16 packed digit bytes
//   all others                     the raw slot
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"

class TDsCustomField {
 public:
  virtual ~TDsCustomField() = default;

  std::int16_t FieldIndex = 0;    // 0-based position in the header's field list
  std::uint16_t FieldOffset = 0;  // byte offset of the slot in a record
  std::int16_t PhysicalSize = 0;

  virtual std::int32_t GetAutoIncValue() = 0;
  virtual std::uint8_t GetPlaces() = 0;
  virtual std::string GetName() = 0;
  virtual std::uint16_t GetSize() = 0;  // slot width in bytes
  virtual TFieldType GetFieldType() = 0;
  virtual void SetAutoIncValue(std::int32_t value) = 0;
  virtual void SetPlaces(std::uint8_t places) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetSize(std::uint8_t size) = 0;
  virtual void SetFieldType(TFieldType type) = 0;

  // Decodes the slot of `record` (the cursor's current image when null) into `destination`
  // (skipped when null) and reports whether the slot is blank.
  virtual void GetData(const std::uint8_t* record, void* destination, bool& isBlank) = 0;
  // Encodes `source` into the slot of `record` (the current image when null); a null source
  // blanks the slot.
  virtual void SetData(const void* source, std::uint8_t* record) = 0;
  virtual std::uint16_t GetDataSize() = 0;
  virtual std::uint16_t GetPhysicalSize() { return PhysicalSize; }
  // Whether the slot of a number, date, time or logical holds it in the flipped encodings of
  // DsByteCoding.h (a logical as its byte + 0x80) and a text as its bytes in the table's code
  // page up to the first 0, blank when every byte is 0; a reader of many records may then decode
  // the slot from the image itself instead of calling GetData.
  virtual bool HasFlippedSlot() { return false; }

  // Conversions of the value in `record` (the current image when null); a blank value gives
  // false, 0, the empty text and 0.
  bool GetAsBoolean(const std::uint8_t* record = nullptr);
  double GetAsFloat(const std::uint8_t* record = nullptr);
  std::int32_t GetAsInteger(const std::uint8_t* record = nullptr);
  std::string GetAsString(const std::uint8_t* record = nullptr);
  TDateTime GetAsDateTime(const std::uint8_t* record = nullptr);
  bool IsBlank(const std::uint8_t* record = nullptr);
};

// The text of a logical value: "True" or "False".
const char* BooleanToText(bool b);
