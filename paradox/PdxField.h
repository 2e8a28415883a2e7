// TPdxField: a field descriptor of a Paradox table, decoding and encoding the slot encodings of
// the Paradox format (flipped big-endian integers and doubles, logical bytes, BCD, text in the
// table's code page, raw slots).
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsCustomField.h"

class TDsCustomHandle;
class TPdxHeader;

// Paradox field type codes.
enum : std::uint8_t {
  pxfAlpha = 0x01,
  pxfDate = 0x02,
  pxfShort = 0x03,
  pxfLong = 0x04,
  pxfCurrency = 0x05,
  pxfNumber = 0x06,
  pxfLogical = 0x09,
  pxfMemoBlob = 0x0C,
  pxfBlob = 0x0D,
  pxfFmtMemoBlob = 0x0E,
  pxfOle = 0x0F,
  pxfGraphic = 0x10,
  pxfTime = 0x14,
  pxfTimestamp = 0x15,
  pxfAutoInc = 0x16,
  pxfBCD = 0x17,
  pxfBytes = 0x18,
};

TFieldType PdxTypeToFieldType(std::uint8_t typeByte);
// The Paradox code of a field type, or 0 when it has none.
std::uint8_t FieldTypeToPdxType(TFieldType type);

// A BCD value's slot in a record: the sign-and-places byte and 16 bytes of packed digits.
inline constexpr std::uint8_t kPdxBCDSlotSize = 17;

class TPdxField final : public TDsCustomField {
 public:
  // From a 2-byte descriptor (type code, size). For BCD the size byte is the decimal places and
  // the slot is 17 bytes: the sign-and-places byte and 16 digit bytes, as Paradox writes it.
  TPdxField(TPdxHeader* header, std::uint8_t typeByte, std::uint8_t sizeByte);

  TPdxHeader* Header;  // not owned
  char Name[64] = {};  // NUL-terminated, at most 63 bytes
  std::uint8_t TypeByte;
  std::uint8_t SizeByte;
  std::uint16_t Places = 0;

  std::int32_t GetAutoIncValue() override;
  std::uint8_t GetPlaces() override { return static_cast<std::uint8_t>(Places); }
  std::string GetName() override { return Name; }
  std::uint16_t GetSize() override { return SizeByte; }
  TFieldType GetFieldType() override { return PdxTypeToFieldType(TypeByte); }
  void SetAutoIncValue(std::int32_t) override {}
  void SetPlaces(std::uint8_t places) override { Places = places; }
  void SetName(const std::string& name) override;
  void SetSize(std::uint8_t size) override { SizeByte = size; }
  void SetFieldType(TFieldType type) override;
  void GetData(const std::uint8_t* record, void* destination, bool& isBlank) override;
  void SetData(const void* source, std::uint8_t* record) override;
  std::uint16_t GetDataSize() override;
  std::uint16_t GetPhysicalSize() override { return GetSize(); }
  bool HasFlippedSlot() override { return true; }
  // Whether the slot holds the bytes its type's encoding reads and writes: a fixed-width type
  // (a number, a date, a logical, BCD) needs its whole width, so a narrower size byte from a
  // damaged file would make every decode read past the slot.
  bool SlotFitsType();

 private:
  // The cursor whose code page translates text and whose current image stands for a null
  // record; null for a field outside a cursor.
  TDsCustomHandle* Cursor() const;
  // The field's slot in `record`, or in the current image when null; null when there is none.
  const std::uint8_t* Slot(const std::uint8_t* record) const;
  std::uint8_t* Slot(std::uint8_t* record) const;
};
