// TPdxHeader: the header of a Paradox ".db" file, kept as the file's own image (the 88-byte
// fixed part and the 32-byte extension of version classes 3-5), with accessors for the fields
// the engine uses. Reading validates the structure against the file so that a damaged or
// hostile header is refused with an engine code and never makes a later read leave the file.
#pragma once

#include <array>
#include <cstdint>

#include "engine/DsByteCoding.h"
#include "engine/DsCustomHeader.h"
#include "paradox/DsCP.h"

// Version class of a file version byte: 1 (3), 2 (4), 3 (5-9), 4 (10, 11), 5 (12), else 0.
int PdxVersionClass(std::uint8_t fileVersion);
// Bytes before the field area: the fixed part, with the extension from version class 3 on.
int PdxFixedHeaderSize(int versionClass);
// Where the first field name lies in the field area of `fieldCount` fields: descriptors,
// 4 unused bytes, 4 unused bytes per field, then the table-name area.
std::size_t PdxNameListOffset(int versionClass, int fieldCount);

class TPdxHeader final : public TDsCustomHeader {
 public:
  static constexpr int kFixedSize = 88;
  static constexpr int kExtensionSize = 32;
  // The most records a file can hold: 65535 blocks of 32K, one byte per record.
  static constexpr std::int64_t kMaxRecordCount = 0xFFFFLL * (32 * 1024 - 6);

  TPdxHeader(TDsCustomHandle* handle, TDsFile* fileHandle);

  std::array<std::uint8_t, kFixedSize + kExtensionSize> Image{};

  // Accessors of the header image (little-endian).
  int BlockSize() const { return Image[0x05] * 1024; }
  std::uint16_t UsedBlocks() const { return Get16(0x0A); }
  std::uint16_t FileBlocks() const { return Get16(0x0C); }
  std::uint16_t FirstBlock() const { return Get16(0x0E); }
  std::uint16_t LastBlock() const { return Get16(0x10); }
  std::uint8_t FileVersion() const { return Image[0x39]; }
  int VersionClass() const { return PdxVersionClass(FileVersion()); }
  std::uint32_t AutoIncValue() const { return Get32(0x49); }
  std::uint16_t FreeBlock() const { return Get16(0x4D); }
  // File type 0 is a keyed table, whose first KeyFields() fields are its key; 2 is unkeyed.
  std::uint8_t FileType() const { return Image[0x04]; }
  int KeyFields() const { return Image[0x23]; }
  bool IsKeyed() const { return FileType() == 0 && KeyFields() > 0; }
  void SetBlockSizeUnits(std::uint8_t units) { Image[0x05] = units; }
  void SetUsedBlocks(std::uint16_t v) { Set16(0x0A, v); }
  void SetFileBlocks(std::uint16_t v) { Set16(0x0C, v); }
  void SetFirstBlock(std::uint16_t v) { Set16(0x0E, v); }
  void SetLastBlock(std::uint16_t v) { Set16(0x10, v); }
  void SetFileVersion(std::uint8_t v) { Image[0x39] = v; }
  void SetAutoIncValue(std::uint32_t v) { Set32(0x49, v); }
  void SetFreeBlock(std::uint16_t v) { Set16(0x4D, v); }
  // Both version words of the extension (set with the file version byte by a table level).
  void SetVersionWords(std::uint16_t word);
  void IncrementAppendedBlocks() { Set16(0x3A, static_cast<std::uint16_t>(Get16(0x3A) + 1)); }
  // File offset of block n (from 1).
  std::int64_t BlockOffset(int n) const {
    return GetHeaderSizeValue() + static_cast<std::int64_t>(n - 1) * BlockSize();
  }

  void SetFieldCount(std::uint8_t count) override { Image[0x21] = count; }
  void SetKeyFieldCount(std::uint8_t count) override { Image[0x23] = count; }
  TEngineCode Open() override;
  TEngineCode ReadHeader() override;
  TEngineCode ReadFieldList() override;
  TEngineCode WriteAll() override;
  TEngineCode WriteHeader() override;
  TEngineCode WriteFieldList() override;
  std::uint16_t GetHeaderSize() override { return GetHeaderSizeValue(); }
  void SetHeaderSize(std::uint16_t size) override { Set16(0x02, size); }
  std::int32_t GetDeletedCount() override { return 0; }
  void SetDeletedCount(std::int32_t) override;
  std::uint16_t GetRecordSize() override { return Get16(0x00); }
  void SetRecordSize(std::uint16_t size) override { Set16(0x00, size); }
  std::int32_t GetRecordCount() override { return static_cast<std::int32_t>(Get32(0x06)); }
  void SetRecordCount(std::int32_t count) override {
    Set32(0x06, static_cast<std::uint32_t>(count));
  }
  int GetFixedHeaderSize() override;
  // Whether the header names a table password (class 1-2: the word at 0x25; 3 and above: the
  // 32-bit word at 0x5C). Such a table cannot be read without decryption.
  bool IsEncrypted() override;
  TEngineCode SeekFieldArea() override;
  void PrepareNewHeader() override;
  // Makes the new table keyed on its first `keyFields` fields: file type 0 and, at every
  // version, the language driver's sort order, by which its keys are ordered.
  void MakeKeyed(int keyFields);
  void ComputeFieldOffsets() override;
  bool IsVersionSupported() override { return VersionClass() != 0; }

  // Refuses, with ecInvalidDatabaseFile, a header whose sizes cannot describe a readable file:
  // block size 0, a header shorter than its fixed part, a record size of 0 or beyond a block's
  // record area, a negative or impossible record count, more file blocks than the file holds.
  TEngineCode CheckLayout();
  // Records one data block holds.
  std::int32_t BlockCapacity() { return (BlockSize() - 6) / GetRecordSize(); }

 private:
  CP_TYPE TableCodePage() const;
  // Bytes of the field area that the descriptors, names, field numbers and driver name take.
  std::size_t FieldAreaUsed();
  std::uint16_t GetHeaderSizeValue() const { return Get16(0x02); }
  std::uint16_t Get16(int offset) const { return GetLE16(&Image[offset]); }
  std::uint32_t Get32(int offset) const { return GetLE32(&Image[offset]); }
  void Set16(int offset, std::uint16_t v) { PutLE16(&Image[offset], v); }
  void Set32(int offset, std::uint32_t v) { PutLE32(&Image[offset], v); }
};
