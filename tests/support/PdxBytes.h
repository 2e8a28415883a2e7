// PdxBytes: writes Paradox table files byte by byte, so that tests can build normal tables and
// hostile ones (broken chains, bad sizes, names without NULs) without going through the engine.
//
//   PdxTableSpec layout;
//   layout.fields = {{pxfLong, 4, "Id"}, {pxfAlpha, 10, "Name"}};
//   layout.blocks = {{.records = {PdxRecord(layout, {PdxLong(1), PdxText("one", 10)})}}};
//   WriteFileBytes(path, PdxBuildTable(layout));
//
// Every header field the engine reads can be set; anything left unset is derived from the
// fields and blocks as a well-formed file would have it. `patches` are written last, over
// everything, for faults the fields cannot express. A field area longer than headerSize is
// written anyway (over block 1, or past the end when there is none), as hostile files have it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct PdxFieldSpec {
  std::uint8_t type;  // Paradox type code (pxfAlpha, pxfLong, ...)
  std::uint8_t size;  // the descriptor's size byte (decimal places for BCD)
  std::string name;   // stored as given (file code page), NUL-terminated
};

struct PdxBlockSpec {
  std::vector<std::vector<std::uint8_t>> records;  // each at most record size bytes
  // Chain links; unset means the neighbour in `blocks` order (0 at the ends).
  std::optional<std::uint16_t> next, prev;
  // Unset: (records - 1) * record size.
  std::optional<std::int16_t> offsetField;
};

struct PdxTableSpec {
  std::uint8_t fileVersion = 12;    // 0x39; selects the version class
  std::uint8_t blockSizeUnits = 1;  // 0x05, in K
  std::uint16_t headerSize = 2048;  // 0x02
  std::vector<PdxFieldSpec> fields;
  std::vector<PdxBlockSpec> blocks;         // block n of the file is blocks[n - 1]
  std::optional<std::uint16_t> recordSize;  // unset: the sum of the slot widths
  std::optional<std::int32_t> recordCount;  // unset: all records of all blocks
  std::optional<std::uint8_t> fieldCount;   // 0x21; unset: fields.size()
  std::optional<std::uint16_t> fileBlocks;  // 0x0C; unset: blocks.size()
  std::optional<std::uint16_t> usedBlocks;  // 0x0A; unset: blocks.size()
  std::optional<std::uint16_t> firstBlock;  // 0x0E; unset: 1, or 0 without blocks
  std::optional<std::uint16_t> lastBlock;   // 0x10; unset: blocks.size()
  std::uint16_t freeBlock = 0;              // 0x4D
  std::uint32_t autoIncValue = 0;           // 0x49
  // 0x25; unset: 0xFF00FF00 from version class 3 on, else 0 (as Paradox writes them).
  std::optional<std::uint32_t> encryptionWord;
  std::uint32_t passwordWord = 0;  // 0x5C, version class 3 and up
  bool terminateNames = true;      // false: the names' NULs are left out
  std::string driver = "ascii";    // the language driver name after the field numbers
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> patches;
};

// The slot width of a field as Paradox lays out records (BCD: 17).
int PdxSlotWidth(const PdxFieldSpec& field);
int PdxRecordSize(const PdxTableSpec& layout);
// Offset of the first field name from the start of the file.
std::size_t PdxNameListOffset(const PdxTableSpec& layout);
std::vector<std::uint8_t> PdxBuildTable(const PdxTableSpec& layout);

// Field slots in their stored encodings, for building records.
std::vector<std::uint8_t> PdxShort(std::int16_t v);
std::vector<std::uint8_t> PdxLong(std::int32_t v);  // also dates, times and autoincrements
std::vector<std::uint8_t> PdxDouble(double v);      // number, currency, timestamp
std::vector<std::uint8_t> PdxLogical(bool v);
std::vector<std::uint8_t> PdxText(const std::string& text, std::size_t width);
// A blob slot: leader bytes padded to width - 10, then locator, length and modification number.
std::vector<std::uint8_t> PdxBlobSlot(const std::string& leader, std::size_t width,
                                      std::uint32_t locator, std::uint32_t length);
// The slots concatenated and padded with zeros to the record size.
std::vector<std::uint8_t> PdxRecord(const PdxTableSpec& layout,
                                    const std::vector<std::vector<std::uint8_t>>& slots);

// Little-endian helpers for patches.
std::vector<std::uint8_t> Le16(std::uint16_t v);
std::vector<std::uint8_t> Le32(std::uint32_t v);

}  // namespace testsupport
