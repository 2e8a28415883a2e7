// The header of a Paradox table read straight from the file's bytes, without the engine: what
// `info` shows, and the language driver name that the engine skips. It serves tables the engine
// refuses to open (an encrypted table's header is stored in the clear). Every offset is checked
// against the header area, so a damaged header gives an engine code, never a read outside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DsTypes.h"

struct TRawField {
  std::string Name;  // as stored, in the table's code page
  std::uint8_t TypeByte = 0;
  std::uint8_t SizeByte = 0;  // slot width; 18 for BCD
  std::uint8_t Places = 0;    // decimal places of BCD
};

struct TRawHeader {
  std::uint16_t RecordSize = 0;
  std::uint16_t HeaderSize = 0;
  std::uint8_t FileVersion = 0;
  int VersionClass = 0;
  int BlockSize = 0;
  std::int32_t RecordCount = 0;
  std::uint16_t UsedBlocks = 0;
  std::uint16_t FileBlocks = 0;
  std::uint16_t FirstBlock = 0;
  std::uint16_t LastBlock = 0;
  std::uint8_t FileType = 0;   // 0 a keyed table, 2 one without a key
  std::uint8_t KeyFields = 0;  // the first KeyFields fields are the primary key
  std::vector<TRawField> Fields;
  std::string LanguageDriver;  // empty when the file names none (version classes 1 and 2)
};

// Reads the header of the table at `path`: 2 when the file does not open, 4 when it is shorter
// than its fixed header, 48 for an unknown version or a field area that does not fit.
TEngineCode ReadRawHeader(const std::string& path, TRawHeader& header);
