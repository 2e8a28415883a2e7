#include "tests/support/PdxBytes.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

namespace {

int VersionClass(std::uint8_t v) {
  if (v == 3) return 1;
  if (v == 4) return 2;
  if (v >= 5 && v <= 9) return 3;
  if (v == 10 || v == 11) return 4;
  if (v == 12) return 5;
  return 0;
}

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, const std::vector<std::uint8_t>& data) {
  if (bytes.size() < at + data.size()) bytes.resize(at + data.size(), 0);
  std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t FixedSize(const PdxTableSpec& layout) {
  const int c = VersionClass(layout.fileVersion);
  return c == 1 || c == 2 ? 88 : 120;
}

}  // namespace

std::vector<std::uint8_t> Le16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

std::vector<std::uint8_t> Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

int PdxSlotWidth(const PdxFieldSpec& field) {
  return field.type == 0x17 ? 17 : field.size;
}

int PdxRecordSize(const PdxTableSpec& layout) {
  if (layout.recordSize) return *layout.recordSize;
  int size = 0;
  for (const auto& f : layout.fields) size += PdxSlotWidth(f);
  return size;
}

std::size_t PdxNameListOffset(const PdxTableSpec& layout) {
  const std::size_t n = layout.fields.size();
  const std::size_t nameArea = VersionClass(layout.fileVersion) == 5 ? 261 : 79;
  return FixedSize(layout) + 6 * n + 4 + nameArea;
}

std::vector<std::uint8_t> PdxBuildTable(const PdxTableSpec& layout) {
  const int recordSize = PdxRecordSize(layout);
  const std::size_t blockSize = layout.blockSizeUnits * 1024u;
  const auto blockCount = static_cast<std::uint16_t>(layout.blocks.size());
  std::int32_t records = 0;
  for (const auto& b : layout.blocks) records += static_cast<std::int32_t>(b.records.size());

  std::vector<std::uint8_t> bytes(layout.headerSize + blockSize * layout.blocks.size(), 0);
  Put(bytes, 0x00, Le16(static_cast<std::uint16_t>(recordSize)));
  Put(bytes, 0x02, Le16(layout.headerSize));
  bytes[0x04] = 2;
  bytes[0x05] = layout.blockSizeUnits;
  Put(bytes, 0x06, Le32(static_cast<std::uint32_t>(layout.recordCount.value_or(records))));
  Put(bytes, 0x0A, Le16(layout.usedBlocks.value_or(blockCount)));
  Put(bytes, 0x0C, Le16(layout.fileBlocks.value_or(blockCount)));
  Put(bytes, 0x0E, Le16(layout.firstBlock.value_or(blockCount ? 1 : 0)));
  Put(bytes, 0x10, Le16(layout.lastBlock.value_or(blockCount)));
  bytes[0x21] = layout.fieldCount.value_or(static_cast<std::uint8_t>(layout.fields.size()));
  const bool extended = FixedSize(layout) == 120;
  Put(bytes, 0x25, Le32(layout.encryptionWord.value_or(extended ? 0xFF00FF00u : 0u)));
  bytes[0x39] = layout.fileVersion;
  Put(bytes, 0x49, Le32(layout.autoIncValue));
  Put(bytes, 0x4D, Le16(layout.freeBlock));
  if (extended) Put(bytes, 0x5C, Le32(layout.passwordWord));

  // Field area: descriptors, unused bytes, table-name area, names, field numbers, driver name.
  std::size_t pos = FixedSize(layout);
  for (const auto& f : layout.fields) {
    bytes[pos++] = f.type;
    bytes[pos++] = f.size;
  }
  pos = PdxNameListOffset(layout);
  for (const auto& f : layout.fields) {
    Put(bytes, pos, std::vector<std::uint8_t>(f.name.begin(), f.name.end()));
    pos += f.name.size() + (layout.terminateNames ? 1 : 0);
  }
  for (std::size_t i = 1; i <= layout.fields.size(); ++i, pos += 2)
    Put(bytes, pos, Le16(static_cast<std::uint16_t>(i)));
  Put(bytes, pos, std::vector<std::uint8_t>(layout.driver.begin(), layout.driver.end()));

  for (std::size_t i = 0; i < layout.blocks.size(); ++i) {
    const PdxBlockSpec& b = layout.blocks[i];
    const std::size_t at = layout.headerSize + i * blockSize;
    const auto n = static_cast<std::uint16_t>(i + 1);
    Put(bytes, at + 0, Le16(b.next.value_or(n < blockCount ? n + 1 : 0)));
    Put(bytes, at + 2, Le16(b.prev.value_or(n - 1)));
    const auto offset = static_cast<std::int16_t>(
        b.offsetField.value_or((static_cast<int>(b.records.size()) - 1) * recordSize));
    Put(bytes, at + 4, Le16(static_cast<std::uint16_t>(offset)));
    // Records go at the stride the header names (their own length when it names none) and
    // are cut at the block's end, so that hostile sizes still build.
    for (std::size_t r = 0; r < b.records.size(); ++r) {
      const std::size_t stride = recordSize > 0 ? recordSize : b.records[r].size();
      const std::size_t start = 6 + r * stride;
      if (start >= blockSize) break;
      std::vector<std::uint8_t> record = b.records[r];
      record.resize(std::min(record.size(), blockSize - start));
      Put(bytes, at + start, record);
    }
  }
  for (const auto& [at, data] : layout.patches) Put(bytes, at, data);
  return bytes;
}

std::vector<std::uint8_t> PdxShort(std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) ^ 0x8000u);
  return {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

std::vector<std::uint8_t> PdxLong(std::int32_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v) ^ 0x80000000u;
  return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

std::vector<std::uint8_t> PdxDouble(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const std::uint64_t sign = 1ull << 63;
  bits = bits & sign ? ~bits : bits | sign;
  std::vector<std::uint8_t> slot(8);
  for (int i = 0; i < 8; ++i) slot[7 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return slot;
}

std::vector<std::uint8_t> PdxLogical(bool v) {
  return {static_cast<std::uint8_t>(v ? 0x81 : 0x80)};
}

std::vector<std::uint8_t> PdxText(const std::string& text, std::size_t width) {
  std::vector<std::uint8_t> slot(width, 0);
  std::memcpy(slot.data(), text.data(), std::min(width, text.size()));
  return slot;
}

std::vector<std::uint8_t> PdxBlobSlot(const std::string& leader, std::size_t width,
                                      std::uint32_t locator, std::uint32_t length) {
  std::vector<std::uint8_t> slot = PdxText(leader, width - 10);
  for (auto part : {Le32(locator), Le32(length), Le16(1)})
    slot.insert(slot.end(), part.begin(), part.end());
  return slot;
}

std::vector<std::uint8_t> PdxRecord(const PdxTableSpec& layout,
                                    const std::vector<std::vector<std::uint8_t>>& slots) {
  std::vector<std::uint8_t> record;
  for (const auto& s : slots) record.insert(record.end(), s.begin(), s.end());
  record.resize(static_cast<std::size_t>(PdxRecordSize(layout)), 0);
  return record;
}

}  // namespace testsupport
