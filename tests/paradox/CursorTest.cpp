// Moving through a table's block chain: scans in both directions, positioning by number,
// bookmarks, filters and the flat functions' handling of a missing cursor; then call sequences
// that mix them with key searches and writes.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "engine/Variant.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tests/paradox/PdxTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

using pdxtest::Bytes;
using pdxtest::IdOf;
using pdxtest::IdTable;
using pdxtest::kRecordSize;
using pdxtest::ScanIds;
using pdxtest::ScanIdsBackward;
using testsupport::PdxTableSpec;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

class CursorTest : public ::testing::Test {
 protected:
  pdxtest::Cursor Make(const PdxTableSpec& layout) {
    WriteFileBytes(dir_.file("t.db"), testsupport::PdxBuildTable(layout));
    return pdxtest::Open(dir_.file("t.db"));
  }
  // The id that PdxGetRecord reads, or -code when it fails.
  int CurrentId(TPdxHandle* cursor) {
    TRecInfo info;
    TEngineCode code = PdxGetRecord(cursor, image_.data(), &info);
    if (code != ecOk) return -code;
    EXPECT_EQ(info.RecordNumber, cursor->Current);
    return IdOf(image_.data());
  }
  TempDir dir_;
  std::vector<std::uint8_t> image_ = std::vector<std::uint8_t>(kRecordSize);
};

TEST_F(CursorTest, EmptyTablesReadAsEmpty) {
  PdxTableSpec noBlocks = IdTable({});
  PdxTableSpec emptyBlock = IdTable({{}});  // a first block whose offset field is -record size
  for (const PdxTableSpec* layout : {&noBlocks, &emptyBlock}) {
    auto cursor = Make(*layout);
    ASSERT_TRUE(cursor);
    std::int32_t count = -1;
    EXPECT_EQ(PdxGetRecordCount(cursor.get(), count), ecOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(PdxFirst(cursor.get()), ecOk);
    EXPECT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);
    EXPECT_EQ(cursor->Current, 1);
    EXPECT_EQ(PdxGetPriorRecord(cursor.get(), image_.data(), nullptr), ecBeginOfFile);
    EXPECT_EQ(cursor->Current, 0);
    EXPECT_EQ(PdxGetRecord(cursor.get(), image_.data(), nullptr), ecBeginOfFile);
    EXPECT_EQ(PdxGotoRecord(cursor.get(), 1), ecEndOfFile);
  }
}

TEST_F(CursorTest, ScansNumberRecordsInChainOrderAcrossAnEmptyBlock) {
  auto cursor = Make(IdTable({{1, 2, 3, 4, 5}, {}, {6, 7, 8, 9}}));
  ASSERT_TRUE(cursor);
  PdxFirst(cursor.get());
  TRecInfo info;
  for (int n = 1; n <= 9; ++n) {
    ASSERT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), &info), ecOk);
    EXPECT_EQ(info.RecordNumber, n);
    EXPECT_EQ(IdOf(image_.data()), n);
    EXPECT_EQ(info.Status, 0);
    EXPECT_EQ(info.Deleted, 0);
  }
  EXPECT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);
  EXPECT_EQ(cursor->Current, 10);
  EXPECT_EQ(ScanIdsBackward(cursor.get()), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(CursorTest, ChainOrderNotFileOrderGivesTheNumbers) {
  // File blocks 1, 2, 3 chained as 3 -> 1 -> 2.
  PdxTableSpec layout = IdTable({{4, 5}, {6}, {1, 2, 3}});
  layout.firstBlock = 3;
  layout.lastBlock = 2;
  layout.blocks[2].next = 1;
  layout.blocks[2].prev = 0;
  layout.blocks[0].next = 2;
  layout.blocks[0].prev = 3;
  layout.blocks[1].next = 0;
  layout.blocks[1].prev = 1;
  auto cursor = Make(layout);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ScanIdsBackward(cursor.get()), (std::vector<int>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(PdxGotoRecord(cursor.get(), 4), ecOk);
  EXPECT_EQ(CurrentId(cursor.get()), 4);
}

TEST_F(CursorTest, GoToRecordWalksForwardAndBackFromAnyState) {
  auto cursor = Make(IdTable({{1, 2, 3, 4, 5}, {}, {6, 7, 8, 9}}));
  ASSERT_TRUE(cursor);
  PdxFirst(cursor.get());
  PdxGetNextRecord(cursor.get(), image_.data(), nullptr);
  PdxGetNextRecord(cursor.get(), image_.data(), nullptr);
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 7), ecOk);  // second record of the third block
  EXPECT_EQ(CurrentId(cursor.get()), 7);
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 2), ecOk);  // back to the first block
  EXPECT_EQ(CurrentId(cursor.get()), 2);

  struct Start {
    const char* what;
    void (*place)(TPdxHandle*);
  };
  const Start starts[] = {
      {"fresh", [](TPdxHandle*) {}},
      {"first", [](TPdxHandle* c) { PdxFirst(c); }},
      {"last", [](TPdxHandle* c) { PdxLast(c); }},
  };
  for (const Start& start : starts) {
    for (int n = 1; n <= 9; ++n) {
      auto fresh = pdxtest::Open(dir_.file("t.db"));
      start.place(fresh.get());
      ASSERT_EQ(PdxGotoRecord(fresh.get(), n), ecOk) << start.what << " " << n;
      EXPECT_EQ(CurrentId(fresh.get()), n) << start.what;
      const TEngineCode next = PdxGetNextRecord(fresh.get(), image_.data(), nullptr);
      if (n == 9) {
        EXPECT_EQ(next, ecEndOfFile);
      } else {
        EXPECT_EQ(next, ecOk);
        EXPECT_EQ(IdOf(image_.data()), n + 1);
      }
    }
  }
}

TEST_F(CursorTest, GoToRecordOutsideTheTable) {
  auto cursor = Make(IdTable({{1, 2, 3}}));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(PdxGotoRecord(cursor.get(), 0), ecBeginOfFile);
  EXPECT_EQ(PdxGotoRecord(cursor.get(), -5), ecBeginOfFile);
  EXPECT_EQ(PdxGotoRecord(cursor.get(), 4), ecEndOfFile);
}

TEST_F(CursorTest, ChainShorterThanTheCountEndsWithEndOfFile) {
  PdxTableSpec layout = IdTable({{1, 2}, {3}});
  layout.recordCount = 7;
  auto cursor = pdxtest::OpenThenDamage(dir_.file("t.db"), layout);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(PdxGotoRecord(cursor.get(), 6), ecRecordNotFound);
}

TEST_F(CursorTest, FirstAndLastThenStepTheOtherWay) {
  auto cursor = Make(IdTable({{1, 2, 3}, {4}}));
  ASSERT_TRUE(cursor);
  PdxLast(cursor.get());
  EXPECT_EQ(cursor->Current, 5);
  EXPECT_EQ(PdxGetRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);
  ASSERT_EQ(PdxGetPriorRecord(cursor.get(), image_.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image_.data()), 4);
  EXPECT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);
  EXPECT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);
  EXPECT_EQ(cursor->Current, 5);
  PdxFirst(cursor.get());
  EXPECT_EQ(PdxGetPriorRecord(cursor.get(), image_.data(), nullptr), ecBeginOfFile);
  EXPECT_EQ(cursor->Current, 0);
  ASSERT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image_.data()), 1);
}

TEST_F(CursorTest, DirectionChangesAtBlockEdges) {
  auto cursor = Make(IdTable({{1, 2}, {3, 4}, {5, 6}}));
  ASSERT_TRUE(cursor);
  std::vector<int> seen;
  auto next = [&] {
    EXPECT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecOk);
    seen.push_back(IdOf(image_.data()));
  };
  auto prior = [&] {
    EXPECT_EQ(PdxGetPriorRecord(cursor.get(), image_.data(), nullptr), ecOk);
    seen.push_back(IdOf(image_.data()));
  };
  next(), next(), next(), prior(), prior(), next(), next(), next(), next(), prior(), prior();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1, 2, 3, 4, 5, 4, 3}));
}

TEST_F(CursorTest, BookmarkReturnsToItsRecord) {
  auto cursor = Make(IdTable({{1, 2, 3, 4, 5}, {}, {6, 7, 8, 9}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 7), ecOk);
  EXPECT_EQ(cursor->BookmarkSize(), 12);
  std::uint8_t mark[kPdxBookmarkSize];
  ASSERT_EQ(PdxGetBookmark(cursor.get(), mark), ecOk);
  while (PdxGetNextRecord(cursor.get(), image_.data(), nullptr) == ecOk) {
  }
  ASSERT_EQ(PdxSetBookmark(cursor.get(), mark), ecOk);
  EXPECT_EQ(CurrentId(cursor.get()), 7);
  // From another block, and after the cursor was placed before the first record.
  PdxGotoRecord(cursor.get(), 2);
  ASSERT_EQ(PdxSetBookmark(cursor.get(), mark), ecOk);
  EXPECT_EQ(CurrentId(cursor.get()), 7);
  PdxFirst(cursor.get());
  ASSERT_EQ(PdxSetBookmark(cursor.get(), mark), ecOk);
  EXPECT_EQ(CurrentId(cursor.get()), 7);
  ASSERT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image_.data()), 8);
  // A bookmark on a later cursor of the same table names the same record.
  auto other = pdxtest::Open(dir_.file("t.db"));
  ASSERT_EQ(PdxSetBookmark(other.get(), mark), ecOk);
  EXPECT_EQ(CurrentId(other.get()), 7);
}

TEST_F(CursorTest, BookmarkWithADamagedBlockFindsTheRecordByNumber) {
  auto cursor = Make(IdTable({{1, 2}, {3, 4}}));
  ASSERT_TRUE(cursor);
  PdxGotoRecord(cursor.get(), 3);
  std::uint8_t mark[kPdxBookmarkSize];
  PdxGetBookmark(cursor.get(), mark);
  const std::int32_t badBlock = 77;
  std::memcpy(mark, &badBlock, 4);
  PdxFirst(cursor.get());
  ASSERT_EQ(PdxSetBookmark(cursor.get(), mark), ecOk);
  EXPECT_EQ(CurrentId(cursor.get()), 3);
}

TEST_F(CursorTest, FilterSeesEachRecordAndRejectingAllReadsToTheEnd) {
  auto cursor = Make(IdTable({{1, 2, 3}, {4, 5}, {6}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(PdxSetFilter(cursor.get(), "Id>3", 0), ecOk);
  EXPECT_EQ(ScanIds(cursor.get()), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(ScanIdsBackward(cursor.get()), (std::vector<int>{6, 5, 4}));
  PdxGotoRecord(cursor.get(), 2);
  EXPECT_EQ(PdxGetRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);

  ASSERT_EQ(PdxSetFilter(cursor.get(), "Id>100", 0), ecOk);
  PdxFirst(cursor.get());
  EXPECT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);
  EXPECT_EQ(cursor->Current, 7);
  EXPECT_EQ(PdxGetRecord(cursor.get(), image_.data(), nullptr), ecEndOfFile);
  std::int32_t count = 0;
  PdxGetRecordCount(cursor.get(), count);
  EXPECT_EQ(count, 6);  // the filter does not change the count

  ASSERT_EQ(PdxClearFilter(cursor.get()), ecOk);
  EXPECT_EQ(ScanIds(cursor.get()).size(), 6u);
}

TEST_F(CursorTest, FilterCheckedAgainstTheFirstRecordBeforeAnyRead) {
  PdxTableSpec layout;
  layout.fields = {{pxfLong, 4, "Id"}, {pxfLong, 4, "Range"}};
  layout.blocks.resize(1);
  layout.blocks[0].records = {
      testsupport::PdxRecord(layout, {testsupport::PdxLong(1)}),  // blank
      testsupport::PdxRecord(layout, {testsupport::PdxLong(2), testsupport::PdxLong(5)})};
  auto blankFirst = Make(layout);
  ASSERT_TRUE(blankFirst);
  EXPECT_THROW(PdxSetFilter(blankFirst.get(), "Range>0", 0), Exception);
  // The check moved nothing: the first read still returns the first record.
  ASSERT_EQ(PdxClearFilter(blankFirst.get()), ecOk);
  ASSERT_EQ(PdxGetNextRecord(blankFirst.get(), image_.data(), nullptr), ecOk);
  EXPECT_EQ(IdOf(image_.data()), 1);
  blankFirst.reset();

  std::swap(layout.blocks[0].records[0], layout.blocks[0].records[1]);
  auto numberFirst = Make(layout);
  ASSERT_TRUE(numberFirst);
  EXPECT_EQ(PdxSetFilter(numberFirst.get(), "Range>0", 0), ecOk);
  EXPECT_EQ(numberFirst->Current, 0);

  auto empty = Make(IdTable({}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(PdxSetFilter(empty.get(), "Id>0", 0), ecOk);
}

TEST(CursorFlat, EveryFunctionAnswersInvalidHandleWithoutACursor) {
  TPdxHandle* none = nullptr;
  std::uint8_t buffer[64] = {};
  std::int32_t count = 0;
  bool blank = false;
  std::uint32_t size = 0;
  const std::vector<TEngineCode> codes = {
      PdxCloseTable(none),
      PdxFirst(none),
      PdxLast(none),
      PdxGotoRecord(none, 1),
      PdxGetBookmark(none, buffer),
      PdxSetBookmark(none, buffer),
      PdxSetFilter(none, "Id=1", 0),
      PdxClearFilter(none),
      PdxGetRecord(none, buffer, nullptr),
      PdxGetNextRecord(none, buffer, nullptr),
      PdxGetPriorRecord(none, buffer, nullptr),
      PdxInitRecord(none, buffer),
      PdxAppendRecord(none, buffer),
      PdxInsertRecord(none, buffer),
      PdxModifyRecord(none, buffer),
      PdxDeleteRecord(none),
      PdxGetRecordCount(none, count),
      PdxGetField(none, 1, buffer, buffer, blank),
      PdxPutField(none, 1, buffer, nullptr),
      PdxOpenBlob(none, buffer, 1, 0),
      PdxGetBlobSize(none, buffer, 1, size),
      PdxGetBlob(none, buffer, 1, 0, 1, buffer, size),
      PdxPutBlob(none, buffer, 1, 0, 1, buffer),
      PdxTruncateBlob(none, buffer, 1, 0),
      PdxCloseBlob(none, buffer, 1),
  };
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], ecInvalidHandle) << i;
}

TEST_F(CursorTest, OpeningIntoAVariableThatHoldsACursorLeavesIt) {
  auto cursor = Make(IdTable({{1, 2}}));
  ASSERT_TRUE(cursor);
  TPdxHandle* held = cursor.get();
  EXPECT_EQ(PdxOpenTable(dir_.file("t.db"), true, false, nullptr, held), ecInvalidHandle);
  EXPECT_EQ(held, cursor.get());
  EXPECT_EQ(ScanIds(held), (std::vector<int>{1, 2}));
}

TEST_F(CursorTest, FieldsThroughTheFlatFunctions) {
  auto cursor = Make(IdTable({{41}}));
  ASSERT_TRUE(cursor);
  ASSERT_EQ(PdxGetNextRecord(cursor.get(), image_.data(), nullptr), ecOk);
  std::int32_t id = 0;
  bool blank = true;
  ASSERT_EQ(PdxGetField(cursor.get(), 1, image_.data(), &id, blank), ecOk);
  EXPECT_EQ(id, 41);
  EXPECT_FALSE(blank);
  char name[kRecordSize] = {};
  ASSERT_EQ(PdxGetField(cursor.get(), 2, nullptr, name, blank), ecOk);  // the current record
  EXPECT_STREQ(name, "rec41");
  EXPECT_EQ(PdxGetField(cursor.get(), 0, image_.data(), &id, blank), ecInvalidParameter);
  EXPECT_EQ(PdxGetField(cursor.get(), 3, image_.data(), &id, blank), ecInvalidParameter);
  EXPECT_EQ(PdxPutField(cursor.get(), 3, image_.data(), &id), ecInvalidParameter);

  ASSERT_EQ(PdxInitRecord(cursor.get(), image_.data()), ecOk);
  EXPECT_EQ(image_, std::vector<std::uint8_t>(kRecordSize, 0));
  const std::int32_t value = 7;
  ASSERT_EQ(PdxPutField(cursor.get(), 1, image_.data(), &value), ecOk);
  EXPECT_EQ(IdOf(image_.data()), 7);
}

TEST_F(CursorTest, ExclusiveOpenExcludesOthers) {
  WriteFileBytes(dir_.file("t.db"), testsupport::PdxBuildTable(IdTable({{1}})));
  TPdxHandle* first = nullptr;
  TPdxHandle* second = nullptr;
  ASSERT_EQ(PdxOpenTable(dir_.file("t.db"), true, true, nullptr, first), ecOk);
  EXPECT_EQ(PdxOpenTable(dir_.file("t.db"), true, false, nullptr, second), ecCannotOpenFile);
  EXPECT_EQ(second, nullptr);
  PdxCloseTable(first);
  ASSERT_EQ(PdxOpenTable(dir_.file("t.db"), true, false, nullptr, first), ecOk);
  ASSERT_EQ(PdxOpenTable(dir_.file("t.db"), true, false, nullptr, second), ecOk);
  TPdxHandle* third = nullptr;
  EXPECT_EQ(PdxOpenTable(dir_.file("t.db"), true, true, nullptr, third), ecCannotOpenFile);
  PdxCloseTable(first);
  PdxCloseTable(second);
}

// Call sequences over the flat functions in orders that mix positioning, reading, bookmarks,
// filters, key searches and writes, over chains with empty blocks and blocks out of file order.
// After each call the test checks the engine code, the record returned and the cursor's
// record number (read back through the 12-byte bookmark: block, first record, current).

enum class Op {
  First,
  Last,
  Goto,     // arg: record number
  Get,      // PdxGetRecord
  Next,     // PdxGetNextRecord
  Prior,    // PdxGetPriorRecord
  Mark,     // PdxGetBookmark into slot arg
  Restore,  // PdxSetBookmark from slot arg
  Filter,   // text
  Clear,    // PdxClearFilter
  Locate,   // arg: the Id searched for; text: the key fields when not just "Id"
  Count,    // PdxGetRecordCount; id: the count expected
  Delete,   // PdxDeleteRecord
  Append,   // arg: the Id of the appended record
  Modify,   // arg: the Id written over the current record
};

constexpr int kAny = -1000;  // nothing expected

struct Step {
  Op op;
  int arg = 0;
  TEngineCode code = ecOk;
  int id = kAny;       // Id of the image read (reads), or the count (Count)
  int current = kAny;  // the cursor's record number after the call
  int infoRec = kAny;  // record number in the record info (reads)
  const char* text = "";
};

Step S(Op op, int arg, TEngineCode code, int id = kAny, int current = kAny, int infoRec = kAny) {
  return Step{op, arg, code, id, current, infoRec, ""};
}
Step Read(Op op, TEngineCode code, int id = kAny, int current = kAny, int infoRec = kAny) {
  return Step{op, 0, code, id, current, infoRec, ""};
}
Step Filter(const char* text) {
  return Step{Op::Filter, 0, ecOk, kAny, kAny, kAny, text};
}
Step LocateKeys(const char* keys, int value, TEngineCode code, int current) {
  return Step{Op::Locate, value, code, kAny, current, kAny, keys};
}

// Blocks 5, 0, 4 in file order: records 1-5 hold ids 11-15, records 6-9 ids 31-34.
PdxTableSpec MiddleEmpty() {
  return pdxtest::IdTable({{11, 12, 13, 14, 15}, {}, {31, 32, 33, 34}});
}

// The same records with the chain 2 -> 3 -> 1: file block 2 holds records 1-5, file block 3 is
// the empty middle one, file block 1 holds records 6-9 and is the last. The block after the
// last (1 + 1) is thus the chain's first block.
PdxTableSpec OutOfOrder() {
  PdxTableSpec layout = pdxtest::IdTable({{31, 32, 33, 34}, {11, 12, 13, 14, 15}, {}});
  layout.blocks[0].next = 0;
  layout.blocks[0].prev = 3;
  layout.blocks[1].next = 3;
  layout.blocks[1].prev = 0;
  layout.blocks[2].next = 1;
  layout.blocks[2].prev = 2;
  layout.firstBlock = 2;
  layout.lastBlock = 1;
  return layout;
}

// Empty blocks at both ends and in the middle.
PdxTableSpec EmptyEnds() {
  return pdxtest::IdTable({{}, {11, 12}, {}, {21, 22}, {}});
}

PdxTableSpec ThreeFull() {
  return pdxtest::IdTable({{11, 12, 13, 14, 15}, {21, 22, 23, 24, 25}, {31, 32, 33, 34, 35}});
}

PdxTableSpec SoleMiddle() {
  return pdxtest::IdTable({{11, 12}, {21}, {31, 32}});
}

PdxTableSpec OneInLast() {
  return pdxtest::IdTable({{11, 12, 13, 14, 15}, {21}});
}

// Block 1 links on to block 9 of a file of 3 blocks; the links back from block 3 are sound.
PdxTableSpec LinkOutsideTheFile() {
  PdxTableSpec layout = MiddleEmpty();
  layout.blocks[0].next = 9;
  return layout;
}

PdxTableSpec OneRecord() {
  return pdxtest::IdTable({{11}});
}

PdxTableSpec FullLast() {
  return pdxtest::IdTable({{11, 12, 13, 14, 15}, {}, {31, 32, 33, 34, 35}});
}

PdxTableSpec Empty() {
  return pdxtest::IdTable({});
}

PdxTableSpec EmptySoleBlock() {
  return pdxtest::IdTable({{}});
}

PdxTableSpec SoleFirst() {
  return pdxtest::IdTable({{11}, {}, {31, 32}});
}

// The header counts 11 records where the chain holds 9, or 7.
PdxTableSpec CountsMore() {
  PdxTableSpec layout = MiddleEmpty();
  layout.recordCount = 11;
  return layout;
}
PdxTableSpec CountsFewer() {
  PdxTableSpec layout = MiddleEmpty();
  layout.recordCount = 7;
  return layout;
}

struct Sequence {
  const char* name;
  PdxTableSpec (*table)();
  bool readOnly;
  std::vector<Step> steps;
  // The table is damaged under the open cursor: opening it damaged is refused.
  bool damagedAfterOpen = false;
};

std::int32_t CurrentOf(TPdxHandle* cursor) {
  std::uint8_t mark[12];
  EXPECT_EQ(PdxGetBookmark(cursor, mark), ecOk);
  std::int32_t current;
  std::memcpy(&current, mark + 8, 4);
  return current;
}

void PrintTo(const Sequence& sequence, std::ostream* os) {
  *os << sequence.name;
}

class CursorSequenceTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(CursorSequenceTest, CallSequence) {
  const Sequence& sequence = GetParam();
  testsupport::TempDir dir;
  const std::string path = dir.file("t.db");
  pdxtest::Cursor cursor;
  if (sequence.damagedAfterOpen) {
    cursor = pdxtest::OpenThenDamage(path, sequence.table(), sequence.readOnly);
  } else {
    testsupport::WriteFileBytes(path, testsupport::PdxBuildTable(sequence.table()));
    cursor = pdxtest::Open(path, sequence.readOnly);
  }
  ASSERT_TRUE(cursor);
  TPdxHandle* c = cursor.get();

  Bytes image(pdxtest::kRecordSize);
  std::uint8_t marks[2][12] = {};
  for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
    const Step& step = sequence.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    TRecInfo info;
    info.RecordNumber = -77;
    std::fill(image.begin(), image.end(), 0);
    TEngineCode code = ecOk;
    int got = kAny;
    switch (step.op) {
      case Op::First:
        code = PdxFirst(c);
        break;
      case Op::Last:
        code = PdxLast(c);
        break;
      case Op::Goto:
        code = PdxGotoRecord(c, step.arg);
        break;
      case Op::Get:
        code = PdxGetRecord(c, image.data(), &info);
        break;
      case Op::Next:
        code = PdxGetNextRecord(c, image.data(), &info);
        break;
      case Op::Prior:
        code = PdxGetPriorRecord(c, image.data(), &info);
        break;
      case Op::Mark:
        code = PdxGetBookmark(c, marks[step.arg]);
        break;
      case Op::Restore:
        code = PdxSetBookmark(c, marks[step.arg]);
        break;
      case Op::Filter:
        code = PdxSetFilter(c, step.text, 0);
        break;
      case Op::Clear:
        code = PdxClearFilter(c);
        break;
      case Op::Locate:
        code = PdxLocate(c, *step.text ? step.text : "Id", Variant(step.arg), 0);
        break;
      case Op::Count: {
        std::int32_t count = -1;
        code = PdxGetRecordCount(c, count);
        got = count;
        break;
      }
      case Op::Delete:
        code = PdxDeleteRecord(c);
        break;
      case Op::Append: {
        Bytes record = pdxtest::IdRecord(step.arg);
        code = PdxAppendRecord(c, record.data());
        break;
      }
      case Op::Modify: {
        const Bytes record = pdxtest::IdRecord(step.arg);
        code = PdxModifyRecord(c, record.data());
        break;
      }
    }
    const bool isRead = step.op == Op::Get || step.op == Op::Next || step.op == Op::Prior;
    if (isRead && code == ecOk) got = pdxtest::IdOf(image.data());
    EXPECT_EQ(code, step.code);
    if (step.id != kAny) {
      EXPECT_EQ(got, step.id);
    }
    if (step.current != kAny) {
      EXPECT_EQ(CurrentOf(c), step.current);
    }
    if (step.infoRec != kAny) {
      EXPECT_EQ(info.RecordNumber, step.infoRec);
    }
  }
}

using O = Op;
constexpr TEngineCode kOk = ecOk;

const Sequence kSequences[] = {
    {"ReadPrior right after GotoRecord",
     MiddleEmpty,
     true,
     {S(O::Goto, 3, kOk, kAny, 3), Read(O::Prior, kOk, 12, 2, 2), Read(O::Prior, kOk, 11, 1),
      Read(O::Prior, ecBeginOfFile, kAny, 0), Read(O::Next, kOk, 11, 1, 1)}},
    {"ReadPrior from the first record after an empty block",
     MiddleEmpty,
     true,
     {S(O::Goto, 6, kOk, kAny, 6), Read(O::Get, kOk, 31, 6, 6), Read(O::Prior, kOk, 15, 5, 5),
      Read(O::Prior, kOk, 14, 4), Read(O::Next, kOk, 15, 5), Read(O::Next, kOk, 31, 6, 6)}},
    {"GotoRecord back and forth across the empty middle block",
     MiddleEmpty,
     true,
     {Read(O::Next, kOk, 11, 1), Read(O::Next, kOk, 12, 2), S(O::Goto, 8, kOk, kAny, 8),
      Read(O::Get, kOk, 33, 8, 8), S(O::Goto, 2, kOk, kAny, 2), Read(O::Get, kOk, 12, 2, 2),
      Read(O::Next, kOk, 13, 3), S(O::Goto, 9, kOk), Read(O::Prior, kOk, 33, 8), S(O::Goto, 5, kOk),
      Read(O::Next, kOk, 31, 6)}},
    {"GotoRecord from before the first and after the last record",
     MiddleEmpty,
     true,
     {S(O::First, 0, kOk), S(O::Goto, 8, kOk, kAny, 8), Read(O::Get, kOk, 33, 8),
      S(O::Last, 0, kOk, kAny, 10), S(O::Goto, 2, kOk, kAny, 2), Read(O::Get, kOk, 12, 2),
      Read(O::Prior, kOk, 11, 1), S(O::Last, 0, kOk), S(O::Goto, 9, kOk), Read(O::Get, kOk, 34, 9),
      Read(O::Next, ecEndOfFile, kAny, 10), S(O::Goto, 0, ecBeginOfFile),
      S(O::Goto, 10, ecEndOfFile)}},
    {"reading on from either end after a scan reached it",
     MiddleEmpty,
     true,
     {S(O::Goto, 8, kOk), Read(O::Next, kOk, 34, 9), Read(O::Next, ecEndOfFile, kAny, 10),
      Read(O::Prior, kOk, 34, 9), S(O::Goto, 2, kOk), Read(O::Prior, kOk, 11, 1),
      Read(O::Prior, ecBeginOfFile, kAny, 0), Read(O::Get, ecBeginOfFile),
      Read(O::Next, kOk, 11, 1)}},
    {"bookmark restored after the filter changed",
     MiddleEmpty,
     true,
     {S(O::Goto, 7, kOk), S(O::Mark, 0, kOk), Filter("Id=33"), S(O::Restore, 0, kOk, kAny, 7),
      Read(O::Get, ecEndOfFile, kAny, 7, 7), Read(O::Next, kOk, 33, 8, 8),
      Read(O::Prior, ecBeginOfFile, kAny, 0), S(O::Restore, 0, kOk, kAny, 7),
      Read(O::Get, ecEndOfFile), S(O::Clear, 0, kOk), Read(O::Get, kOk, 32, 7, 7),
      Read(O::Prior, kOk, 31, 6)}},
    {"bookmark taken before the first record",
     MiddleEmpty,
     true,
     {S(O::First, 0, kOk), S(O::Mark, 0, kOk), S(O::Goto, 8, kOk), S(O::Restore, 0, kOk, kAny, 0),
      Read(O::Get, ecBeginOfFile), Read(O::Next, kOk, 11, 1, 1), Read(O::Next, kOk, 12, 2)}},
    {"bookmark taken after the last record",
     MiddleEmpty,
     true,
     {S(O::Last, 0, kOk), S(O::Mark, 0, kOk), S(O::Goto, 2, kOk), S(O::Restore, 0, kOk, kAny, 10),
      Read(O::Get, ecEndOfFile), Read(O::Next, ecEndOfFile, kAny, 10),
      Read(O::Prior, kOk, 34, 9, 9)}},
    {"chain out of file order: scans and GotoRecord",
     OutOfOrder,
     true,
     {Read(O::Next, kOk, 11, 1), S(O::Goto, 5, kOk), Read(O::Next, kOk, 31, 6), S(O::Last, 0, kOk),
      Read(O::Prior, kOk, 34, 9), S(O::Goto, 5, kOk), Read(O::Get, kOk, 15, 5),
      Read(O::Next, kOk, 31, 6), S(O::Goto, 1, kOk), Read(O::Get, kOk, 11, 1),
      Read(O::Prior, ecBeginOfFile, kAny, 0)}},
    {"chain out of file order: bookmark in the first block restored after the last",
     OutOfOrder,
     true,
     {Read(O::Next, kOk, 11, 1), Read(O::Next, kOk, 12, 2), S(O::Mark, 0, kOk), S(O::Last, 0, kOk),
      S(O::Restore, 0, kOk, kAny, 2), Read(O::Get, kOk, 12, 2, 2), Read(O::Next, kOk, 13, 3),
      S(O::Last, 0, kOk), S(O::Restore, 0, kOk), Read(O::Prior, kOk, 11, 1)}},
    {"empty blocks at both ends and in the middle",
     EmptyEnds,
     true,
     {S(O::Count, 0, kOk, 4), S(O::Last, 0, kOk, kAny, 5), Read(O::Prior, kOk, 22, 4),
      Read(O::Prior, kOk, 21, 3), Read(O::Prior, kOk, 12, 2), S(O::Goto, 1, kOk),
      Read(O::Get, kOk, 11, 1), Read(O::Prior, ecBeginOfFile, kAny, 0), Read(O::Next, kOk, 11, 1),
      S(O::Goto, 4, kOk), Read(O::Next, ecEndOfFile, kAny, 5), Read(O::Prior, kOk, 22, 4),
      S(O::First, 0, kOk), S(O::Goto, 3, kOk), Read(O::Prior, kOk, 12, 2)}},
    {"Locate then reading on",
     MiddleEmpty,
     true,
     {S(O::Locate, 14, kOk, kAny, 4), Read(O::Get, kOk, 14, 4), Read(O::Next, kOk, 15, 5),
      Read(O::Next, kOk, 31, 6), S(O::Locate, 31, kOk, kAny, 6), Read(O::Prior, kOk, 15, 5),
      S(O::Locate, 34, kOk, kAny, 9), Read(O::Next, ecEndOfFile, kAny, 10)}},
    {"Locate that finds nothing, from the middle of a block",
     MiddleEmpty,
     true,
     {Read(O::Next, kOk, 11, 1), Read(O::Next, kOk, 12, 2),
      S(O::Locate, 99, ecRecordNotFound, kAny, 2), Read(O::Get, kOk, 12, 2, 2),
      Read(O::Next, kOk, 13, 3), S(O::Locate, 99, ecRecordNotFound, kAny, 3),
      Read(O::Prior, kOk, 12, 2), Read(O::Prior, kOk, 11, 1)}},
    {"Locate that finds nothing, from either end",
     MiddleEmpty,
     true,
     {S(O::First, 0, kOk), S(O::Locate, 99, ecRecordNotFound, kAny, 0), Read(O::Next, kOk, 11, 1),
      S(O::Last, 0, kOk), S(O::Locate, 99, ecRecordNotFound, kAny, 10),
      Read(O::Prior, kOk, 34, 9)}},
    {"Locate skips a key that the filter rejects",
     MiddleEmpty,
     true,
     {S(O::Goto, 3, kOk), Filter("Id<>14"), S(O::Locate, 14, ecRecordNotFound, kAny, 3),
      Read(O::Next, kOk, 15, 5), S(O::Locate, 31, kOk, kAny, 6), Read(O::Prior, kOk, 15, 5)}},
    {"a filter that accepts only the last record of each block",
     ThreeFull,
     true,
     {Filter("(Id=15)OR(Id=25)OR(Id=35)"), S(O::First, 0, kOk), Read(O::Next, kOk, 15, 5, 5),
      Read(O::Next, kOk, 25, 10, 10), Read(O::Next, kOk, 35, 15),
      Read(O::Next, ecEndOfFile, kAny, 16), Read(O::Prior, kOk, 35, 15),
      Read(O::Prior, kOk, 25, 10), Read(O::Prior, kOk, 15, 5),
      Read(O::Prior, ecBeginOfFile, kAny, 0), S(O::Count, 0, kOk, 15), S(O::Goto, 7, kOk),
      Read(O::Get, ecEndOfFile, kAny, 7, 7), Read(O::Next, kOk, 25, 10), S(O::Goto, 11, kOk),
      Read(O::Prior, kOk, 25, 10), S(O::Locate, 24, ecRecordNotFound, kAny, 10),
      S(O::Locate, 35, kOk, kAny, 15)}},
    {"reads after a delete in the middle of a block",
     MiddleEmpty,
     false,
     {S(O::Goto, 3, kOk), S(O::Delete, 0, kOk), S(O::Count, 0, kOk, 8), Read(O::Get, kOk, 14, 3, 3),
      Read(O::Next, kOk, 15, 4), Read(O::Next, kOk, 31, 5, 5), Read(O::Prior, kOk, 15, 4),
      Read(O::Prior, kOk, 14, 3), Read(O::Prior, kOk, 12, 2), S(O::Goto, 8, kOk),
      Read(O::Get, kOk, 34, 8), Read(O::Next, ecEndOfFile, kAny, 9)}},
    {"reads after deleting the last record of a block and of the table",
     MiddleEmpty,
     false,
     {S(O::Goto, 5, kOk), S(O::Delete, 0, kOk), Read(O::Get, kOk, 31, 5, 5),
      Read(O::Prior, kOk, 14, 4), S(O::Goto, 8, kOk), S(O::Delete, 0, kOk), S(O::Count, 0, kOk, 7),
      Read(O::Get, ecEndOfFile), Read(O::Prior, kOk, 33, 7, 7), S(O::Last, 0, kOk, kAny, 8),
      Read(O::Prior, kOk, 33, 7)}},
    {"reads after deleting the only record of a block",
     SoleMiddle,
     false,
     {S(O::Goto, 3, kOk), S(O::Delete, 0, kOk), S(O::Count, 0, kOk, 4), Read(O::Get, kOk, 31, 3, 3),
      Read(O::Prior, kOk, 12, 2), Read(O::Next, kOk, 31, 3), Read(O::Next, kOk, 32, 4),
      S(O::Goto, 1, kOk), Read(O::Next, kOk, 12, 2), Read(O::Next, kOk, 31, 3)}},
    {"append then ReadPrior",
     MiddleEmpty,
     false,
     {S(O::Goto, 2, kOk), S(O::Append, 35, kOk, kAny, 10), S(O::Count, 0, kOk, 10),
      Read(O::Get, kOk, 35, 10, 10), Read(O::Prior, kOk, 34, 9), Read(O::Prior, kOk, 33, 8),
      S(O::Goto, 2, kOk), Read(O::Get, kOk, 12, 2)}},
    {"append into a new block then ReadPrior",
     FullLast,
     false,
     {Read(O::Next, kOk, 11, 1), S(O::Append, 36, kOk, kAny, 11), Read(O::Get, kOk, 36, 11),
      Read(O::Prior, kOk, 35, 10), Read(O::Prior, kOk, 34, 9), S(O::Last, 0, kOk),
      Read(O::Prior, kOk, 36, 11), Read(O::Next, ecEndOfFile, kAny, 12)}},
    {"append to an empty table then read both ways",
     Empty,
     false,
     {S(O::Append, 7, kOk, kAny, 1), Read(O::Get, kOk, 7, 1, 1),
      Read(O::Prior, ecBeginOfFile, kAny, 0), Read(O::Next, kOk, 7, 1),
      Read(O::Next, ecEndOfFile, kAny, 2), S(O::Append, 8, kOk, kAny, 2),
      Read(O::Prior, kOk, 7, 1)}},
    {"append into a table whose one block is empty",
     EmptySoleBlock,
     false,
     {S(O::Append, 5, kOk, kAny, 1), Read(O::Get, kOk, 5, 1),
      Read(O::Prior, ecBeginOfFile, kAny, 0), S(O::First, 0, kOk), Read(O::Next, kOk, 5, 1),
      Read(O::Next, ecEndOfFile, kAny, 2)}},
    {"reads after deleting the only record of the first block",
     SoleFirst,
     false,
     {S(O::Goto, 1, kOk), S(O::Delete, 0, kOk), S(O::Count, 0, kOk, 2), Read(O::Get, kOk, 31, 1, 1),
      Read(O::Prior, ecBeginOfFile, kAny, 0), Read(O::Next, kOk, 31, 1), Read(O::Next, kOk, 32, 2),
      S(O::Last, 0, kOk), Read(O::Prior, kOk, 32, 2), Read(O::Prior, kOk, 31, 1),
      Read(O::Prior, ecBeginOfFile, kAny, 0)}},
    {"modify, move away and come back",
     MiddleEmpty,
     false,
     {S(O::Goto, 7, kOk), S(O::Modify, 77, kOk, kAny, 7), Read(O::Get, kOk, 77, 7),
      S(O::Goto, 2, kOk), S(O::Goto, 7, kOk), Read(O::Get, kOk, 77, 7), S(O::Last, 0, kOk),
      Read(O::Prior, kOk, 34, 9), Read(O::Prior, kOk, 33, 8), Read(O::Prior, kOk, 77, 7),
      Read(O::Prior, kOk, 31, 6)}},
    {"Locate with more keys than values stays where it was",
     MiddleEmpty,
     true,
     {S(O::Goto, 3, kOk), LocateKeys("Id;Name", 13, ecInvalidParameter, 3),
      Read(O::Get, kOk, 13, 3), Read(O::Next, kOk, 14, 4), LocateKeys("nosuch;Id", 33, kOk, 8),
      Read(O::Prior, kOk, 32, 7)}},
    {"Locate between taking and restoring a bookmark",
     MiddleEmpty,
     true,
     {S(O::Goto, 7, kOk), S(O::Mark, 0, kOk), S(O::Locate, 12, kOk, kAny, 2),
      S(O::Restore, 0, kOk, kAny, 7), Read(O::Get, kOk, 32, 7), Read(O::Prior, kOk, 31, 6),
      S(O::Locate, 99, ecRecordNotFound, kAny, 6), S(O::Goto, 2, kOk), Read(O::Get, kOk, 12, 2),
      S(O::Restore, 0, kOk, kAny, 7), Read(O::Next, kOk, 33, 8)}},
    // A read fills the record info also for the records its filter skips.
    {"filter changed while standing on a record",
     MiddleEmpty,
     true,
     {Filter("Id=12"), Read(O::Next, kOk, 12, 2, 2), Read(O::Next, ecEndOfFile, kAny, 10, 9),
      Read(O::Prior, kOk, 12, 2), Read(O::Prior, ecBeginOfFile, kAny, 0, 1), S(O::Count, 0, kOk, 9),
      S(O::Goto, 3, kOk), Filter("Id=13"), Read(O::Get, kOk, 13, 3), Filter("Id=14"),
      Read(O::Get, ecEndOfFile, kAny, 3, 3), Read(O::Next, kOk, 14, 4), S(O::Clear, 0, kOk),
      Read(O::Prior, kOk, 13, 3)}},
    {"GotoRecord into the cached block after a backward load",
     MiddleEmpty,
     true,
     {S(O::Last, 0, kOk), Read(O::Prior, kOk, 34, 9), S(O::Goto, 6, kOk, kAny, 6),
      Read(O::Prior, kOk, 15, 5), S(O::Goto, 1, kOk), Read(O::Get, kOk, 11, 1), S(O::Goto, 9, kOk),
      Read(O::Get, kOk, 34, 9)}},
    // The chain ends before the count: the records beyond it cannot be reached, and a move that
    // looks for one leaves the cursor where it was.
    {"header counting more records than the chain holds",
     CountsMore,
     true,
     {S(O::Count, 0, kOk, 11), S(O::Goto, 9, kOk), Read(O::Next, ecEndOfFile, kAny, 10),
      S(O::Goto, 10, ecRecordNotFound), S(O::First, 0, kOk),
      S(O::Goto, 11, ecRecordNotFound, kAny, 0), Read(O::Next, kOk, 11, 1), S(O::Goto, 4, kOk),
      Read(O::Get, kOk, 14, 4), S(O::Goto, 10, ecRecordNotFound, kAny, 4), Read(O::Get, kOk, 14, 4),
      Read(O::Next, kOk, 15, 5), Read(O::Prior, kOk, 14, 4)},
     true},
    // Records beyond the count are never read; reading back from the end numbers the last block's
    // last record as the count.
    {"header counting fewer records than the chain holds",
     CountsFewer,
     true,
     {S(O::Goto, 5, kOk), Read(O::Next, kOk, 31, 6), Read(O::Next, kOk, 32, 7),
      Read(O::Next, ecEndOfFile, kAny, 8), S(O::Goto, 8, ecEndOfFile), S(O::Last, 0, kOk),
      Read(O::Prior, kOk, 34, 7)},
     true},
    {"bookmark taken right after a delete emptied its block",
     SoleMiddle,
     false,
     {S(O::Goto, 3, kOk), S(O::Delete, 0, kOk), S(O::Mark, 0, kOk, kAny, 3), S(O::Goto, 1, kOk),
      S(O::Restore, 0, kOk, kAny, 3), Read(O::Get, kOk, 31, 3), Read(O::Prior, kOk, 12, 2),
      S(O::Restore, 0, kOk, kAny, 3), Read(O::Next, kOk, 32, 4)}},
    {"delete the last block's only record, then append into the freed block",
     OneInLast,
     false,
     {S(O::Goto, 6, kOk), S(O::Delete, 0, kOk), S(O::Count, 0, kOk, 5), Read(O::Get, ecEndOfFile),
      Read(O::Prior, kOk, 15, 5), S(O::Append, 22, kOk, kAny, 6), Read(O::Get, kOk, 22, 6),
      Read(O::Prior, kOk, 15, 5), Read(O::Next, kOk, 22, 6), Read(O::Next, ecEndOfFile, kAny, 7),
      S(O::First, 0, kOk), S(O::Goto, 6, kOk), Read(O::Get, kOk, 22, 6)}},
    {"bookmark taken after a Locate that found nothing",
     MiddleEmpty,
     true,
     {S(O::Goto, 2, kOk), S(O::Locate, 99, ecRecordNotFound, kAny, 2), S(O::Mark, 0, kOk),
      S(O::Goto, 8, kOk), S(O::Restore, 0, kOk, kAny, 2), Read(O::Get, kOk, 12, 2),
      Read(O::Prior, kOk, 11, 1), S(O::Restore, 0, kOk), Read(O::Next, kOk, 13, 3)}},
    {"Locate that finds nothing where the chain ends in an empty block",
     EmptyEnds,
     true,
     {S(O::Goto, 2, kOk), S(O::Locate, 99, ecRecordNotFound, kAny, 2), Read(O::Get, kOk, 12, 2),
      Read(O::Next, kOk, 21, 3), Read(O::Prior, kOk, 12, 2), S(O::Locate, 22, kOk, kAny, 4),
      Read(O::Next, ecEndOfFile, kAny, 5)}},
    {"delete the table's only record, then append",
     OneRecord,
     false,
     {S(O::Goto, 1, kOk), S(O::Delete, 0, kOk), S(O::Count, 0, kOk, 0), Read(O::Get, ecEndOfFile),
      Read(O::Next, ecEndOfFile, kAny, 1), Read(O::Prior, ecBeginOfFile, kAny, 0),
      S(O::Append, 12, kOk, kAny, 1), Read(O::Get, kOk, 12, 1), S(O::First, 0, kOk),
      Read(O::Next, kOk, 12, 1), Read(O::Next, ecEndOfFile, kAny, 2)}},
    {"a move across a link outside the file stays where it was",
     LinkOutsideTheFile,
     true,
     {S(O::Goto, 2, kOk), S(O::Goto, 8, ecInvalidBlock, kAny, 2), Read(O::Get, kOk, 12, 2),
      Read(O::Next, kOk, 13, 3), S(O::Goto, 5, kOk), Read(O::Next, ecInvalidBlock, kAny, 6),
      Read(O::Prior, kOk, 15, 5), S(O::Last, 0, kOk), Read(O::Prior, kOk, 34, 9),
      S(O::Goto, 1, kOk), Read(O::Get, kOk, 11, 1)},
     true},
    // The search leaves the last block cached while the cursor stands in the first: writes go to
    // the record the cursor stands on.
    {"modify and delete after a Locate that found nothing",
     MiddleEmpty,
     false,
     {S(O::Goto, 2, kOk), S(O::Locate, 99, ecRecordNotFound, kAny, 2), S(O::Modify, 72, kOk),
      Read(O::Get, kOk, 72, 2), S(O::Goto, 9, kOk), Read(O::Get, kOk, 34, 9), S(O::Goto, 3, kOk),
      S(O::Locate, 99, ecRecordNotFound, kAny, 3), S(O::Delete, 0, kOk), S(O::Count, 0, kOk, 8),
      Read(O::Get, kOk, 14, 3), S(O::Last, 0, kOk), Read(O::Prior, kOk, 34, 8), S(O::Goto, 2, kOk),
      Read(O::Get, kOk, 72, 2)}},
    {"modify after restoring a bookmark from another block",
     OutOfOrder,
     false,
     {S(O::Goto, 8, kOk), S(O::Mark, 0, kOk), S(O::Goto, 2, kOk), S(O::Restore, 0, kOk, kAny, 8),
      S(O::Modify, 83, kOk), S(O::First, 0, kOk), S(O::Goto, 8, kOk), Read(O::Get, kOk, 83, 8),
      Read(O::Prior, kOk, 32, 7), S(O::Goto, 2, kOk), Read(O::Get, kOk, 12, 2)}},
    {"a filter that accepts only each block's last record, chain out of file order",
     OutOfOrder,
     true,
     {Filter("(Id=15)OR(Id=34)"), Read(O::Next, kOk, 15, 5), Read(O::Next, kOk, 34, 9),
      Read(O::Next, ecEndOfFile, kAny, 10), Read(O::Prior, kOk, 34, 9), Read(O::Prior, kOk, 15, 5),
      Read(O::Prior, ecBeginOfFile, kAny, 0, 1), S(O::Goto, 6, kOk),
      Read(O::Get, ecEndOfFile, kAny, 6, 6), Read(O::Prior, kOk, 15, 5), S(O::Goto, 6, kOk),
      Read(O::Next, kOk, 34, 9), S(O::Last, 0, kOk), S(O::Locate, 31, ecRecordNotFound, kAny, 10),
      Read(O::Prior, kOk, 34, 9)}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, CursorSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return pdxtest::TestName(info.param.name); });

}  // namespace
