// The write paths: appending into the last block, a free block or a new block; deleting by
// shifting records or by freeing an emptied block; modifying; creating a table; and a
// read-only cursor that refuses every write and leaves the file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "paradox/PdxTableDef.h"
#include "tests/paradox/PdxTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

using pdxtest::Bytes;
using pdxtest::IdOf;
using pdxtest::IdRecord;
using pdxtest::IdTable;
using pdxtest::kRecordSize;
using pdxtest::ScanIds;
using testsupport::PdxTableSpec;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr std::size_t kHeader = 2048, kBlock = 1024;

int Le16At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}
int Int16At(const Bytes& b, std::size_t at) {
  return static_cast<std::int16_t>(Le16At(b, at));
}
std::uint32_t Le32At(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The chain fields of a block: next, previous, offset field.
struct BlockHeader {
  int next, prev, offset;
  bool operator==(const BlockHeader&) const = default;
};
std::ostream& operator<<(std::ostream& os, const BlockHeader& h) {
  return os << "{next " << h.next << ", prev " << h.prev << ", offset " << h.offset << "}";
}
BlockHeader BlockAt(const Bytes& file, int block) {
  const std::size_t at = kHeader + (block - 1) * kBlock;
  return {Le16At(file, at), Le16At(file, at + 2), Int16At(file, at + 4)};
}
int Records(int k) {
  return (k - 1) * kRecordSize;
}  // the offset field for k records

struct HeaderFields {
  std::int32_t records;
  int usedBlocks, fileBlocks, firstBlock, lastBlock, freeBlock;
  bool operator==(const HeaderFields&) const = default;
};
std::ostream& operator<<(std::ostream& os, const HeaderFields& h) {
  return os << "{records " << h.records << ", used " << h.usedBlocks << ", file " << h.fileBlocks
            << ", first " << h.firstBlock << ", last " << h.lastBlock << ", free " << h.freeBlock
            << "}";
}
HeaderFields HeaderOf(const Bytes& file) {
  return {static_cast<std::int32_t>(Le32At(file, 0x06)),
          Le16At(file, 0x0A),
          Le16At(file, 0x0C),
          Le16At(file, 0x0E),
          Le16At(file, 0x10),
          Le16At(file, 0x4D)};
}

class WriteTest : public ::testing::Test {
 protected:
  pdxtest::Cursor Make(const PdxTableSpec& layout, bool readOnly = false) {
    WriteFileBytes(path_, testsupport::PdxBuildTable(layout));
    return pdxtest::Open(path_, readOnly);
  }
  TEngineCode Append(TPdxHandle* cursor, int id) {
    Bytes record = IdRecord(id);
    return PdxAppendRecord(cursor, record.data());
  }
  TEngineCode DeleteRecord(TPdxHandle* cursor, int n) {
    if (TEngineCode code = PdxGotoRecord(cursor, n)) return code;
    return PdxDeleteRecord(cursor);
  }
  Bytes File() const { return ReadFileBytes(path_); }
  std::vector<int> Reopened() {
    auto cursor = pdxtest::Open(path_);
    return cursor ? ScanIds(cursor.get()) : std::vector<int>{};
  }

  TempDir dir_;
  std::string path_ = dir_.file("t.db");
};

TEST_F(WriteTest, AppendFillsTheLastBlockThenAddsOne) {
  auto cursor = Make(IdTable({{1, 2, 3, 4}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(Append(cursor.get(), 5), ecOk);
  Bytes file = File();
  EXPECT_EQ(file.size(), kHeader + kBlock);
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{0, 0, Records(5)}));
  EXPECT_EQ(HeaderOf(file), (HeaderFields{5, 1, 1, 1, 1, 0}));

  ASSERT_EQ(Append(cursor.get(), 6), ecOk);
  file = File();
  EXPECT_EQ(file.size(), kHeader + 2 * kBlock);
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{2, 0, Records(5)}));
  EXPECT_EQ(BlockAt(file, 2), (BlockHeader{0, 1, Records(1)}));
  EXPECT_EQ(HeaderOf(file), (HeaderFields{6, 2, 2, 1, 2, 0}));
  EXPECT_EQ(Le16At(file, 0x3A), 1);  // appended-block counter

  // The cursor stands on the new record.
  Bytes image(kRecordSize);
  ASSERT_EQ(PdxGetRecord(cursor.get(), image.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image.data()), 6);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WriteTest, AppendIntoATableWithoutBlocks) {
  auto cursor = Make(IdTable({}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(Append(cursor.get(), 1), ecOk);
  ASSERT_EQ(Append(cursor.get(), 2), ecOk);
  const Bytes file = File();
  EXPECT_EQ(HeaderOf(file), (HeaderFields{2, 1, 1, 1, 1, 0}));
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{0, 0, Records(2)}));
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2}));
}

TEST_F(WriteTest, AppendTakesTheFirstFreeBlock) {
  // Block 1 is full; blocks 3 and 2 (in that order) are free.
  PdxTableSpec layout = IdTable({{1, 2, 3, 4, 5}, {}, {}});
  layout.blocks[0].next = 0;
  layout.blocks[2].next = 2;
  layout.blocks[2].prev = 0;
  layout.blocks[1].next = 0;
  layout.blocks[1].prev = 3;
  layout.freeBlock = 3;
  layout.usedBlocks = 1;
  layout.lastBlock = 1;
  auto cursor = Make(layout);
  ASSERT_TRUE(cursor);
  ASSERT_EQ(Append(cursor.get(), 6), ecOk);
  const Bytes file = File();
  EXPECT_EQ(file.size(), kHeader + 3 * kBlock);  // no block added
  EXPECT_EQ(HeaderOf(file), (HeaderFields{6, 2, 3, 1, 3, 2}));
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{3, 0, Records(5)}));
  EXPECT_EQ(BlockAt(file, 3), (BlockHeader{0, 1, Records(1)}));
  EXPECT_EQ(BlockAt(file, 2), (BlockHeader{0, 0, -kRecordSize}));  // now first free
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Blocks 1 and 3 hold records; block 2 is free, and with it the one after the file's blocks
// that the table's growth would make.
PdxTableSpec TableWithAFreeBlock() {
  PdxTableSpec layout = IdTable({{1, 2, 3, 4}, {}, {5, 6}});
  layout.blocks[0].next = 3;
  layout.blocks[2].prev = 1;
  layout.blocks[1].next = 0;
  layout.blocks[1].prev = 0;
  layout.freeBlock = 2;
  layout.usedBlocks = 2;
  return layout;
}

// Records appended together leave the file byte for byte as the same records appended one at a
// time, filling the last block, then the free blocks, then new blocks written at once.
TEST_F(WriteTest, AppendRecordsWritesWhatAppendsOneByOneWrite) {
  const struct {
    const char* name;
    PdxTableSpec layout;
    int count;
  } cases[] = {
      {"into a table without blocks", IdTable({}), 12},
      {"one record", IdTable({{1, 2, 3}}), 1},
      {"filling the last block, then two new ones", IdTable({{1, 2, 3}}), 9},
      {"after a full block", IdTable({{1, 2, 3, 4, 5}}), 5},
      {"into a free block, then new ones", TableWithAFreeBlock(), 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> ids;
    {
      auto cursor = Make(c.layout);
      ASSERT_TRUE(cursor);
      ids = ScanIds(cursor.get());
    }
    Bytes images;
    for (int k = 0; k < c.count; ++k) {
      ids.push_back(100 + k);
      const Bytes record = IdRecord(100 + k);
      images.insert(images.end(), record.begin(), record.end());
    }
    Bytes oneByOne;
    {
      auto cursor = Make(c.layout);
      for (int k = 0; k < c.count; ++k) ASSERT_EQ(Append(cursor.get(), 100 + k), ecOk);
      oneByOne = File();
    }
    auto cursor = Make(c.layout);
    ASSERT_EQ(cursor->AppendRecords(images.data(), c.count), ecOk);
    EXPECT_EQ(File(), oneByOne);
    EXPECT_EQ(HeaderOf(File()).freeBlock, 0);
    // The cursor stands on the last record appended.
    Bytes image(kRecordSize);
    ASSERT_EQ(PdxGetRecord(cursor.get(), image.data(), nullptr), ecOk);
    EXPECT_EQ(IdOf(image.data()), 100 + c.count - 1);
    EXPECT_EQ(ScanIds(cursor.get()), ids);
    cursor.reset();
    EXPECT_EQ(Reopened(), ids);
  }
}

TEST_F(WriteTest, AppendWithAFreeListOutsideTheFileChangesNothing) {
  PdxTableSpec layout = IdTable({{1, 2, 3, 4, 5}});
  layout.freeBlock = 9;
  auto cursor = Make(layout);
  ASSERT_TRUE(cursor);
  const Bytes before = File();
  EXPECT_EQ(Append(cursor.get(), 6), ecInvalidBlock);
  EXPECT_EQ(File(), before);
}

TEST_F(WriteTest, DeleteShiftsTheRecordsAfterIt) {
  auto cursor = Make(IdTable({{1, 2, 3}, {4, 5}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(DeleteRecord(cursor.get(), 2), ecOk);
  Bytes file = File();
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{2, 0, Records(2)}));
  EXPECT_EQ(HeaderOf(file), (HeaderFields{4, 2, 2, 1, 2, 0}));
  // The cursor stands where the deleted record was, now on the one that followed it.
  Bytes image(kRecordSize);
  ASSERT_EQ(PdxGetRecord(cursor.get(), image.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image.data()), 3);
  ASSERT_EQ(PdxGetNextRecord(cursor.get(), image.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image.data()), 4);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 3, 4, 5}));

  // The last record of a block, and the only record of the first block (which stays).
  ASSERT_EQ(DeleteRecord(cursor.get(), 4), ecOk);
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 3, 4}));
  ASSERT_EQ(DeleteRecord(cursor.get(), 1), ecOk);
  ASSERT_EQ(DeleteRecord(cursor.get(), 1), ecOk);
  file = File();
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{2, 0, -kRecordSize}));
  EXPECT_EQ(Reopened(), (std::vector<int>{4}));
}

TEST_F(WriteTest, DeleteFreesABlockItEmpties) {
  auto cursor = Make(IdTable({{1, 2}, {3}, {4, 5}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(DeleteRecord(cursor.get(), 3), ecOk);
  Bytes file = File();
  EXPECT_EQ(HeaderOf(file), (HeaderFields{4, 2, 3, 1, 3, 2}));
  EXPECT_EQ(BlockAt(file, 2), (BlockHeader{0, 0, -kRecordSize}));
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{3, 0, Records(2)}));
  EXPECT_EQ(BlockAt(file, 3), (BlockHeader{0, 1, Records(2)}));
  Bytes image(kRecordSize);
  ASSERT_EQ(PdxGetRecord(cursor.get(), image.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image.data()), 4);
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 3), ecOk);
  ASSERT_EQ(PdxGetPriorRecord(cursor.get(), image.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image.data()), 2);
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 4, 5}));

  // Freeing the last block makes its predecessor last, and the free list grows at its head.
  ASSERT_EQ(DeleteRecord(cursor.get(), 4), ecOk);
  ASSERT_EQ(DeleteRecord(cursor.get(), 3), ecOk);
  file = File();
  EXPECT_EQ(HeaderOf(file), (HeaderFields{2, 1, 3, 1, 1, 3}));
  EXPECT_EQ(BlockAt(file, 1), (BlockHeader{0, 0, Records(2)}));
  EXPECT_EQ(BlockAt(file, 3), (BlockHeader{2, 0, -kRecordSize}));
  EXPECT_EQ(BlockAt(file, 2), (BlockHeader{0, 3, -kRecordSize}));
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2}));

  // Appending past the full first block reuses the freed blocks, newest first.
  cursor.reset();
  cursor = pdxtest::Open(path_, false);
  for (int id : {6, 7, 8, 9}) ASSERT_EQ(Append(cursor.get(), id), ecOk);
  file = File();
  EXPECT_EQ(file.size(), kHeader + 3 * kBlock);
  EXPECT_EQ(HeaderOf(file), (HeaderFields{6, 2, 3, 1, 3, 2}));
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 6, 7, 8, 9}));
}

TEST_F(WriteTest, ModifyRewritesTheCurrentRecord) {
  auto cursor = Make(IdTable({{1, 2, 3}, {4, 5}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 4), ecOk);
  Bytes record = IdRecord(40);
  ASSERT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecOk);
  Bytes image(kRecordSize);
  ASSERT_EQ(PdxGetRecord(cursor.get(), image.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image.data()), 40);
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 3, 40, 5}));
}

TEST_F(WriteTest, RecallKeepsEveryRecord) {
  // Paradox keeps no deleted records, so there is nothing to recall; the count must not drop.
  auto cursor = Make(IdTable({{1, 2, 3}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 2), ecOk);
  ASSERT_EQ(cursor->RecallCurrent(true), ecOk);
  EXPECT_EQ(HeaderOf(File()).records, 3);
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 3}));
}

TEST_F(WriteTest, WritesWithoutACurrentRecordAreRefused) {
  auto cursor = Make(IdTable({{1, 2}}));
  ASSERT_TRUE(cursor);
  const Bytes before = File();
  Bytes record = IdRecord(9);
  PdxFirst(cursor.get());
  EXPECT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecNotCurrentRecord);
  EXPECT_EQ(PdxDeleteRecord(cursor.get()), ecNotCurrentRecord);
  PdxLast(cursor.get());
  EXPECT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecNotCurrentRecord);
  EXPECT_EQ(PdxDeleteRecord(cursor.get()), ecNotCurrentRecord);
  EXPECT_EQ(File(), before);
}

TEST_F(WriteTest, AppendGivesAutoincrementFieldsTheirNextValue) {
  PdxTableSpec layout;
  layout.fields = {{pxfAutoInc, 4, "Id"}, {pxfAlpha, 10, "Name"}};
  layout.autoIncValue = 10;
  auto cursor = Make(layout);
  ASSERT_TRUE(cursor);
  Bytes record(14, 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(PdxInitRecord(cursor.get(), record.data()), ecOk);
    ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
  }
  EXPECT_EQ(IdOf(record.data()), 12);
  EXPECT_EQ(Le32At(File(), 0x49), 12u);
  EXPECT_EQ(Reopened(), (std::vector<int>{11, 12}));
}

// After an append the cursor stands on the new record, numbered from the table's end, and
// reads back through the table from there; a new record rewritten at once stays rewritten when
// the next append goes into its block.
TEST_F(WriteTest, AppendLeavesTheCursorOnTheNewRecord) {
  auto cursor = Make(IdTable({{1, 2}, {3}}));
  ASSERT_TRUE(cursor);
  Bytes image(kRecordSize);
  TRecInfo info;
  std::vector<int> expected = {1, 2, 3};
  for (int id = 4; id <= 14; id += 2) {  // fills block 2, then block 3, and starts block 4
    SCOPED_TRACE(id);
    ASSERT_EQ(Append(cursor.get(), id), ecOk);
    expected.push_back(id);
    if (id == 6) {
      Bytes rewritten = IdRecord(60);
      ASSERT_EQ(PdxModifyRecord(cursor.get(), rewritten.data()), ecOk);
      expected.back() = 60;
    }
    ASSERT_EQ(Append(cursor.get(), id + 1), ecOk);
    expected.push_back(id + 1);
    ASSERT_EQ(PdxGetRecord(cursor.get(), image.data(), &info), ecOk);
    EXPECT_EQ(IdOf(image.data()), id + 1);
    EXPECT_EQ(info.RecordNumber, static_cast<int>(expected.size()));
    std::vector<int> backward = {id + 1};
    while (PdxGetPriorRecord(cursor.get(), image.data(), nullptr) == ecOk)
      backward.insert(backward.begin(), IdOf(image.data()));
    EXPECT_EQ(backward, expected);
  }
  EXPECT_EQ(Reopened(), expected);
}

TEST_F(WriteTest, HeaderReachesTheFileOnceWhenTheOperationCommits) {
  auto cursor = Make(IdTable({{1, 2, 3, 4}}));
  ASSERT_TRUE(cursor);
  const HeaderFields before = HeaderOf(File());
  ASSERT_EQ(PdxBeginWrite(cursor.get()), ecOk);
  for (int id : {5, 6}) {  // into the last block, then into a new one
    Bytes record = IdRecord(id);
    ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
  }
  EXPECT_EQ(HeaderOf(File()), before);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  ASSERT_EQ(PdxCommitWrite(cursor.get()), ecOk);
  EXPECT_EQ(HeaderOf(File()), (HeaderFields{6, 2, 2, 1, 2, 0}));
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WriteTest, RolledBackOperationLeavesFileAndCursorAsBefore) {
  auto cursor = Make(IdTable({{1, 2, 3, 4}}));
  ASSERT_TRUE(cursor);
  const Bytes before = File();
  ASSERT_EQ(PdxBeginWrite(cursor.get()), ecOk);
  for (int id : {5, 6}) {
    Bytes record = IdRecord(id);
    ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
  }
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 1), ecOk);
  ASSERT_EQ(PdxDeleteRecord(cursor.get()), ecOk);
  ASSERT_EQ(PdxRollbackWrite(cursor.get()), ecOk);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{1, 2, 3, 4}));
  // The cursor writes on from the table as it was.
  Bytes record = IdRecord(7);
  ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
  EXPECT_EQ(Reopened(), (std::vector<int>{1, 2, 3, 4, 7}));
}

TEST_F(WriteTest, ReadOnlyCursorRefusesEveryWriteAndLeavesTheFile) {
  PdxTableSpec layout = IdTable({{1, 2, 3}, {4}});
  auto cursor = Make(layout, true);
  ASSERT_TRUE(cursor);
  const Bytes before = File();
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 2), ecOk);
  Bytes record = IdRecord(9);
  EXPECT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecTableReadOnly);
  EXPECT_EQ(PdxInsertRecord(cursor.get(), record.data()), ecTableReadOnly);
  EXPECT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecTableReadOnly);
  EXPECT_EQ(PdxDeleteRecord(cursor.get()), ecTableReadOnly);
  EXPECT_EQ(cursor->AppendRecord(record.data(), true), ecTableReadOnly);
  EXPECT_EQ(cursor->WriteCurrent(record.data()), ecTableReadOnly);
  EXPECT_EQ(cursor->DeleteCurrent(true), ecTableReadOnly);
  EXPECT_EQ(cursor->RecallCurrent(true), ecTableReadOnly);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{1, 2, 3, 4}));
  cursor.reset();

  // Nor may a read-only open create the table anew.
  std::uint8_t create[kOpenDescriptorSize] = {1};
  TPdxTableDef def;
  def.Fields = {{"Id", ftInteger, 0}};
  TPdxHandle* made = nullptr;
  EXPECT_EQ(PdxOpenTable(path_, true, false, create, made, &def), ecTableReadOnly);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(File(), before);
}

// --- creating a table -----------------------------------------------------------------------

TPdxTableDef SampleDef(std::int16_t level) {
  TPdxTableDef def;
  def.Level = level;
  def.Fields = {{"Id", ftAutoInc, 0},  {"Title", ftString, 20}, {"Price", ftCurrency, 0},
                {"Notes", ftMemo, 30}, {"Amount", ftBCD, 2},    {"Day", ftDate, 0},
                {"Flag", ftBoolean, 0}};
  return def;
}

struct LevelCase {
  std::int16_t level;
  std::uint8_t fileVersion;
  int fixedSize, nameArea;
};

class CreateTable : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CreateTable, WritesAHeaderThatReadsBackAndTakesRecords) {
  const LevelCase c = GetParam();
  TempDir dir;
  const std::string path = dir.file("new.db");
  WriteFileBytes(path, Bytes(5000, 0xEE));  // an old file is emptied
  std::uint8_t parameters[kOpenDescriptorSize] = {1};
  parameters[kOpenDescriptorCodePage] = Paradox_Cyrr_866;
  const TPdxTableDef def = SampleDef(c.level);
  TPdxHandle* cursor = nullptr;
  ASSERT_EQ(PdxOpenTable(path, false, false, parameters, cursor, &def), ecOk);

  Bytes record(static_cast<std::size_t>(cursor->GetRecordSize()));
  EXPECT_EQ(record.size(), 4u + 20 + 8 + 30 + 17 + 4 + 1);
  for (const char* title : {"first", "second"}) {
    PdxInitRecord(cursor, record.data());
    PdxPutField(cursor, 2, record.data(), title);
    ASSERT_EQ(PdxAppendRecord(cursor, record.data()), ecOk);
  }
  PdxCloseTable(cursor);

  const Bytes file = ReadFileBytes(path);
  EXPECT_EQ(file[0x04], 2);
  EXPECT_EQ(file[0x39], c.fileVersion);
  EXPECT_EQ(file[0x21], 7);
  int length = c.fixedSize + 8 * 7 + c.nameArea + 4 + 1;  // + "cyrr" and its NUL
  for (const auto& f : def.Fields) length += static_cast<int>(f.Name.size()) + 1;
  EXPECT_EQ(Le16At(file, 0x51), length);
  EXPECT_EQ(Le16At(file, 0x02), 2048);
  EXPECT_EQ(Le32At(file, 0x25), c.fixedSize == 120 ? 0xFF00FF00u : 0u);
  EXPECT_EQ(Le16At(file, 0x56), 0x20);
  const std::size_t driverAt = static_cast<std::size_t>(length) - 5;
  EXPECT_EQ(std::string(file.begin() + driverAt, file.begin() + driverAt + 4), "cyrr");

  TPdxHandle* again = nullptr;
  parameters[0] = 0;  // open, no longer create
  ASSERT_EQ(PdxOpenTable(path, true, false, parameters, again), ecOk);
  TDsCustomHeader* h = again->Header.get();
  ASSERT_EQ(h->FieldCount(), 7);
  const std::vector<TFieldType> types = {ftAutoInc, ftString, ftCurrency, ftMemo,
                                         ftBCD,     ftDate,   ftBoolean};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(h->FieldByIndex(i)->GetName(), def.Fields[i].Name);
    EXPECT_EQ(h->FieldByIndex(i)->GetFieldType(), types[i]);
  }
  EXPECT_EQ(h->FieldByIndex(4)->GetPlaces(), 2);
  std::vector<std::string> titles;
  std::vector<std::int32_t> ids;
  PdxFirst(again);
  while (PdxGetNextRecord(again, record.data(), nullptr) == ecOk) {
    char title[21] = {};
    std::int32_t id = 0;
    bool blank = false;
    PdxGetField(again, 2, record.data(), title, blank);
    PdxGetField(again, 1, record.data(), &id, blank);
    titles.push_back(title);
    ids.push_back(id);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2}));
  PdxCloseTable(again);
}

INSTANTIATE_TEST_SUITE_P(Levels, CreateTable,
                         ::testing::Values(LevelCase{3, 4, 88, 83}, LevelCase{4, 9, 120, 83},
                                           LevelCase{5, 10, 120, 83}, LevelCase{7, 12, 120, 265}));

TEST(CreateTableRefused, BadDefinitionsLeaveTheOldFile) {
  struct Case {
    const char* what;
    void (*change)(TPdxTableDef&);
    TEngineCode expected;
  };
  const Case cases[] = {
      {"no fields", [](TPdxTableDef& d) { d.Fields.clear(); }, ecInvalidParameter},
      {"level 6", [](TPdxTableDef& d) { d.Level = 6; }, ecInvalidParameter},
      {"block of 3K", [](TPdxTableDef& d) { d.BlockSizeUnits = 3; }, ecInvalidParameter},
      {"empty name", [](TPdxTableDef& d) { d.Fields[1].Name.clear(); }, ecInvalidFieldName},
      {"long name", [](TPdxTableDef& d) { d.Fields[1].Name.assign(64, 'n'); }, ecInvalidFieldName},
      {"same name in other case", [](TPdxTableDef& d) { d.Fields[1].Name = "ID"; },
       ecDuplicateFieldName},
      {"type without a Paradox code", [](TPdxTableDef& d) { d.Fields[1].Type = ftVarBytes; },
       ecInvalidFieldType},
      {"text of width 0", [](TPdxTableDef& d) { d.Fields[1].Size = 0; }, ecInvalidFieldSize},
      {"text wider than 255", [](TPdxTableDef& d) { d.Fields[1].Size = 256; }, ecInvalidFieldSize},
      {"memo without room for its reference", [](TPdxTableDef& d) { d.Fields[3].Size = 9; },
       ecInvalidFieldSize},
      {"integer of width 2", [](TPdxTableDef& d) { d.Fields[0].Size = 2; }, ecInvalidFieldSize},
      {"BCD of 33 places", [](TPdxTableDef& d) { d.Fields[4].Size = 33; }, ecInvalidFieldSize},
      {"records larger than a block",
       [](TPdxTableDef& d) {
         d.BlockSizeUnits = 1;
         for (int i = 0; i < 5; ++i) d.Fields.push_back({"T" + std::to_string(i), ftString, 255});
       },
       ecInvalidFieldSize},
  };
  TempDir dir;
  const std::string path = dir.file("old.db");
  const Bytes old = testsupport::PdxBuildTable(IdTable({{1}}));
  std::uint8_t parameters[kOpenDescriptorSize] = {1};
  for (const Case& c : cases) {
    WriteFileBytes(path, old);
    TPdxTableDef def = SampleDef(7);
    c.change(def);
    TPdxHandle* cursor = nullptr;
    EXPECT_EQ(PdxOpenTable(path, false, false, parameters, cursor, &def), c.expected) << c.what;
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(ReadFileBytes(path), old) << c.what;
  }
  TPdxHandle* cursor = nullptr;
  EXPECT_EQ(PdxOpenTable(path, false, false, parameters, cursor), ecInvalidParameter);
  EXPECT_EQ(ReadFileBytes(path), old);
}

}  // namespace
