#include "tests/paradox/PdxTestTables.h"

#include <gtest/gtest.h>

#include <cctype>

#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHeader.h"
#include "tests/support/TestSupport.h"

namespace pdxtest {

using testsupport::PdxTableSpec;

Bytes IdRecord(int id) {
  Bytes record = testsupport::PdxLong(id);
  const Bytes name = testsupport::PdxText("rec" + std::to_string(id), kRecordSize - 4);
  record.insert(record.end(), name.begin(), name.end());
  return record;
}

PdxTableSpec IdTable(const std::vector<std::vector<int>>& idsPerBlock) {
  PdxTableSpec layout;
  layout.fields = {{pxfLong, 4, "Id"}, {pxfAlpha, kRecordSize - 4, "Name"}};
  for (const auto& ids : idsPerBlock) {
    testsupport::PdxBlockSpec block;
    for (int id : ids) block.records.push_back(IdRecord(id));
    layout.blocks.push_back(block);
  }
  return layout;
}

void CursorDeleter::operator()(TPdxHandle* cursor) const {
  PdxCloseTable(cursor);
}

Cursor Open(const std::string& path, bool readOnly) {
  TPdxHandle* cursor = nullptr;
  const TEngineCode code = PdxOpenTable(path, readOnly, false, nullptr, cursor);
  EXPECT_EQ(code, ecOk) << path;
  return Cursor(cursor);
}

Cursor OpenThenDamage(const std::string& path, const PdxTableSpec& damaged, bool readOnly) {
  PdxTableSpec sound = damaged;
  sound.recordCount.reset();
  sound.fileBlocks.reset();
  sound.usedBlocks.reset();
  sound.firstBlock.reset();
  sound.lastBlock.reset();
  for (testsupport::PdxBlockSpec& block : sound.blocks) {
    block.next.reset();
    block.prev.reset();
    block.offsetField.reset();
  }
  testsupport::WriteFileBytes(path, testsupport::PdxBuildTable(sound));
  Cursor cursor = Open(path, readOnly);
  if (!cursor) return cursor;
  testsupport::WriteFileBytes(path, testsupport::PdxBuildTable(damaged));
  EXPECT_EQ(cursor->PdxHeader()->ReadHeader(), ecOk);
  cursor->GoBeforeFirst();
  return cursor;
}

int IdOf(const std::uint8_t* image) {
  const std::uint32_t u = static_cast<std::uint32_t>(image[0]) << 24 |
                          static_cast<std::uint32_t>(image[1]) << 16 |
                          static_cast<std::uint32_t>(image[2]) << 8 | image[3];
  return static_cast<std::int32_t>(u ^ 0x80000000u);
}

std::vector<int> ScanIds(TPdxHandle* cursor) {
  std::vector<int> ids;
  Bytes image(static_cast<std::size_t>(cursor->GetRecordSize()));
  PdxFirst(cursor);
  while (PdxGetNextRecord(cursor, image.data(), nullptr) == ecOk) ids.push_back(IdOf(image.data()));
  return ids;
}

std::vector<int> ScanIdsBackward(TPdxHandle* cursor) {
  std::vector<int> ids;
  Bytes image(static_cast<std::size_t>(cursor->GetRecordSize()));
  PdxLast(cursor);
  while (PdxGetPriorRecord(cursor, image.data(), nullptr) == ecOk)
    ids.push_back(IdOf(image.data()));
  return ids;
}

std::string TestName(std::string description) {
  for (char& c : description)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return description;
}

}  // namespace pdxtest
