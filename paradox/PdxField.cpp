#include "paradox/PdxField.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/DsByteCoding.h"
#include "engine/DsCustomHandle.h"
#include "paradox/PdxHeader.h"

namespace {

struct TTypeMap {
  std::uint8_t pdx;
  TFieldType type;
};

constexpr TTypeMap kTypeMap[] = {
    {pxfAlpha, ftString},      {pxfDate, ftDate},
    {pxfShort, ftSmallint},    {pxfLong, ftInteger},
    {pxfCurrency, ftCurrency}, {pxfNumber, ftFloat},
    {pxfLogical, ftBoolean},   {pxfMemoBlob, ftMemo},
    {pxfBlob, ftBlob},         {pxfFmtMemoBlob, ftFmtMemo},
    {pxfOle, ftParadoxOle},    {pxfGraphic, ftGraphic},
    {pxfTime, ftTime},         {pxfTimestamp, ftDateTime},
    {pxfAutoInc, ftAutoInc},   {pxfBCD, ftBCD},
    {pxfBytes, ftBytes},
};

// The field type of every type code, so that a field's type is one look-up.
constexpr auto kTypeOfCode = [] {
  std::array<TFieldType, 256> types{};
  types.fill(ftUnknown);
  for (const TTypeMap& m : kTypeMap) types[m.pdx] = m.type;
  return types;
}();

constexpr std::size_t kBCDDecodedSize = 18;

void ComplementDigits(std::uint8_t* digits, bool complement) {
  if (!complement) return;
  for (int i = 0; i < 16; ++i) digits[i] = static_cast<std::uint8_t>(~digits[i]);
}

}  // namespace

TFieldType PdxTypeToFieldType(std::uint8_t typeByte) {
  return kTypeOfCode[typeByte];
}

std::uint8_t FieldTypeToPdxType(TFieldType type) {
  for (const TTypeMap& m : kTypeMap)
    if (m.type == type) return m.pdx;
  return 0;
}

TPdxField::TPdxField(TPdxHeader* header, std::uint8_t typeByte, std::uint8_t sizeByte)
    : Header(header), TypeByte(typeByte), SizeByte(sizeByte) {
  if (PdxTypeToFieldType(typeByte) == ftBCD) {
    Places = sizeByte;
    SizeByte = kPdxBCDSlotSize;
  }
}

std::int32_t TPdxField::GetAutoIncValue() {
  return Header ? static_cast<std::int32_t>(Header->AutoIncValue()) : 0;
}

void TPdxField::SetName(const std::string& name) {
  const std::size_t n = std::min(std::strlen(name.c_str()), sizeof Name - 1);
  std::memcpy(Name, name.data(), n);
  std::memset(Name + n, 0, sizeof Name - n);
}

void TPdxField::SetFieldType(TFieldType type) {
  const std::uint8_t code = FieldTypeToPdxType(BaseFieldType(type));
  if (code != 0) TypeByte = code;
}

TDsCustomHandle* TPdxField::Cursor() const {
  return Header ? Header->Handle : nullptr;
}

std::uint8_t* TPdxField::Slot(std::uint8_t* record) const {
  if (!record && Cursor()) record = Cursor()->CurrentImage;
  return record ? record + FieldOffset : nullptr;
}

const std::uint8_t* TPdxField::Slot(const std::uint8_t* record) const {
  return record ? record + FieldOffset : Slot(static_cast<std::uint8_t*>(nullptr));
}

void TPdxField::GetData(const std::uint8_t* record, void* destination, bool& isBlank) {
  const std::uint8_t* slot = Slot(record);
  auto* out = static_cast<std::uint8_t*>(destination);
  // No record to read from (the cursor has read none yet): blank, and an empty text.
  if (!slot) {
    isBlank = true;
    const TFieldType t = BaseFieldType(GetFieldType());
    if (out && (t == ftString || t == ftWideString)) out[0] = 0;
    return;
  }
  // Blank when every byte is 0: the first other byte decides, usually the slot's first.
  isBlank = std::all_of(slot, slot + SizeByte, [](std::uint8_t b) { return b == 0; });
  if (!out) return;

  switch (BaseFieldType(GetFieldType())) {
    case ftString:
    case ftWideString: {
      const std::size_t n = strnlen(reinterpret_cast<const char*>(slot), SizeByte);
      std::memcpy(out, slot, n);
      out[n] = 0;
      if (const TDsCustomHandle* cursor = Cursor()) cursor->FromFileCharset(out, n);
      break;
    }
    case ftSmallint:
    case ftWord:
      std::memcpy(out, slot, 2);
      DecodeFlipped16(out);
      break;
    case ftInteger:
    case ftDate:
    case ftTime:
    case ftAutoInc:
      std::memcpy(out, slot, 4);
      DecodeFlipped32(out);
      break;
    case ftBoolean: {
      const auto word = static_cast<std::uint16_t>(static_cast<std::uint8_t>(slot[0] - 0x80));
      std::memcpy(out, &word, 2);
      break;
    }
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
      std::memcpy(out, slot, 8);
      DecodeFlippedDouble(out);
      break;
    case ftBCD:
      out[0] = 32;
      out[1] = slot[0] ^ 0xC0;
      std::memcpy(out + 2, slot + 1, 16);
      ComplementDigits(out + 2, (slot[0] & 0x80) == 0);
      break;
    default:
      std::memcpy(out, slot, SizeByte);
  }
}

void TPdxField::SetData(const void* source, std::uint8_t* record) {
  std::uint8_t* slot = Slot(record);
  if (!slot) return;
  if (!source) {
    std::memset(slot, 0, SizeByte);
    return;
  }
  const auto* in = static_cast<const std::uint8_t*>(source);

  switch (BaseFieldType(GetFieldType())) {
    case ftString:
    case ftMemo:
    case ftWideString: {
      // Only the slot's copy is translated; the caller's text stays as it was.
      const std::size_t n = strnlen(static_cast<const char*>(source), SizeByte);
      std::memcpy(slot, in, n);
      if (n < SizeByte) slot[n] = 0;
      if (const TDsCustomHandle* cursor = Cursor()) cursor->ToFileCharset(slot, n);
      break;
    }
    case ftSmallint:
    case ftWord:
      std::memcpy(slot, in, 2);
      EncodeFlipped16(slot);
      break;
    case ftInteger:
    case ftDate:
    case ftTime:
    case ftAutoInc:
      std::memcpy(slot, in, 4);
      EncodeFlipped32(slot);
      break;
    case ftBoolean:
      slot[0] = static_cast<std::uint8_t>(in[0] + 0x80);
      break;
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
      std::memcpy(slot, in, 8);
      EncodeFlippedDouble(slot);
      break;
    case ftBCD:
      slot[0] = in[1] ^ 0xC0;
      std::memcpy(slot + 1, in + 2, 16);
      ComplementDigits(slot + 1, (slot[0] & 0x80) == 0);
      break;
    default:
      std::memcpy(slot, in, SizeByte);
  }
}

bool TPdxField::SlotFitsType() {
  switch (BaseFieldType(GetFieldType())) {
    case ftBoolean:
      return SizeByte >= 1;
    case ftBCD:
      return SizeByte >= kPdxBCDSlotSize;
    default:
      // Text, bytes and blob slots are read within SizeByte whatever their width.
      return SizeByte >= GetDataSize();
  }
}

std::uint16_t TPdxField::GetDataSize() {
  switch (BaseFieldType(GetFieldType())) {
    case ftSmallint:
    case ftWord:
      return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
      return 4;
    case ftBoolean:
      return 1;
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
      return 8;
    case ftBCD:
      return kBCDDecodedSize;
    default:
      return 0;
  }
}
