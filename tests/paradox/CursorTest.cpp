// Moving through a table's block chain: scans in both directions, positioning by number,
// bookmarks, filters and the flat functions' handling of a missing cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tests/paradox/PdxTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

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

}  // namespace
