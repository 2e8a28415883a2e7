// Damaged and hostile files: a header that cannot describe a readable table is refused at open,
// and a damaged block chain ends every walk with 57 "Invalid block" instead of looping or
// reading outside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "tests/paradox/PdxTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

using pdxtest::IdTable;
using pdxtest::kRecordSize;
using testsupport::PdxTableSpec;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

struct HostileHeader {
  const char* what;
  std::function<void(PdxTableSpec&)> damage;
  std::size_t truncateTo = 0;  // keep only this many bytes when not 0
};

class HostileHeaderTest : public ::testing::TestWithParam<HostileHeader> {};

TEST_P(HostileHeaderTest, RefusedAtOpenAsInvalidFile) {
  PdxTableSpec layout = IdTable({{1, 2}});
  GetParam().damage(layout);
  auto bytes = testsupport::PdxBuildTable(layout);
  if (GetParam().truncateTo) bytes.resize(GetParam().truncateTo);
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), bytes);
  TPdxHandle* cursor = nullptr;
  EXPECT_EQ(PdxOpenTable(dir.file("t.db"), true, false, nullptr, cursor), ecInvalidDatabaseFile);
  EXPECT_EQ(cursor, nullptr);
}

// The first field (the 4-byte id) with another type and size byte, the record keeping its size.
void NarrowFirstSlot(PdxTableSpec& s, std::uint8_t type, std::uint8_t size) {
  s.fields[0] = {type, size, "Id"};
  s.recordSize = kRecordSize;
}

// Fills the header from the first name on with bytes that are not NUL.
void NamesWithoutNul(PdxTableSpec& s) {
  const std::size_t at = testsupport::PdxNameListOffset(s);
  s.patches.push_back({at, std::vector<std::uint8_t>(s.headerSize - at, 'x')});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HostileHeaderTest,
    ::testing::Values(HostileHeader{"no fields", [](PdxTableSpec& s) { s.fieldCount = 0; }},
                      HostileHeader{"record size 0", [](PdxTableSpec& s) { s.recordSize = 0; }},
                      HostileHeader{"record larger than a block's record area",
                                    [](PdxTableSpec& s) { s.recordSize = 1024 - 5; }},
                      HostileHeader{"block size 0",
                                    [](PdxTableSpec& s) {
                                      s.patches.push_back({0x05, {0}});
                                    }},
                      HostileHeader{"header shorter than its fixed part",
                                    [](PdxTableSpec& s) {
                                      s.patches.push_back({0x02, testsupport::Le16(100)});
                                    }},
                      HostileHeader{"header shorter than the fixed part of class 1",
                                    [](PdxTableSpec& s) {
                                      s.fileVersion = 3;
                                      s.patches.push_back({0x02, testsupport::Le16(60)});
                                    }},
                      HostileHeader{"descriptors past the header size",
                                    [](PdxTableSpec& s) {
                                      s.fieldCount = 255;
                                      s.patches.push_back({0x02, testsupport::Le16(400)});
                                    }},
                      HostileHeader{"names past the header size",
                                    [](PdxTableSpec& s) {
                                      // The names begin at 397; a header of 398 bytes cuts the
                                      // first one.
                                      s.patches.push_back({0x02, testsupport::Le16(398)});
                                    }},
                      HostileHeader{"names without NULs", NamesWithoutNul},
                      HostileHeader{"more names claimed than stored",
                                    [](PdxTableSpec& s) {
                                      s.fieldCount = 200;
                                      NamesWithoutNul(s);
                                    }},
                      HostileHeader{"slots wider than the record",
                                    [](PdxTableSpec& s) { s.recordSize = kRecordSize - 1; }},
                      HostileHeader{"negative record count",
                                    [](PdxTableSpec& s) { s.recordCount = -1; }},
                      // The file ends inside the name list, though the header claims 2048 bytes.
                      HostileHeader{"names past the file's end",
                                    [](PdxTableSpec& s) { NamesWithoutNul(s); }, 400},
                      // Fixed-width slots narrower than their type: each decode would read
                      // the type's whole width from the slot.
                      HostileHeader{"integer slot of 1 byte",
                                    [](PdxTableSpec& s) { NarrowFirstSlot(s, pxfLong, 1); }},
                      HostileHeader{"number slot of 4 bytes",
                                    [](PdxTableSpec& s) { NarrowFirstSlot(s, pxfNumber, 4); }},
                      HostileHeader{"timestamp slot of 7 bytes",
                                    [](PdxTableSpec& s) { NarrowFirstSlot(s, pxfTimestamp, 7); }},
                      HostileHeader{"short slot of 1 byte",
                                    [](PdxTableSpec& s) { NarrowFirstSlot(s, pxfShort, 1); }},
                      HostileHeader{"logical slot of 0 bytes",
                                    [](PdxTableSpec& s) { NarrowFirstSlot(s, pxfLogical, 0); }},
                      // The header's block count bounds every walk; the file must hold them.
                      HostileHeader{"more file blocks than the file holds",
                                    [](PdxTableSpec& s) { s.fileBlocks = 0xFFFF; }},
                      HostileHeader{"file ending inside its last block",
                                    [](PdxTableSpec&) {}, 2048 + 1024 - 40},
                      HostileHeader{"record count above the chain's",
                                    [](PdxTableSpec& s) { s.recordCount = 3; }},
                      HostileHeader{"record count below the chain's",
                                    [](PdxTableSpec& s) { s.recordCount = 1; }}),
    [](const auto& info) { return pdxtest::TestName(info.param.what); });

// --- chain faults ---------------------------------------------------------------------------

struct ChainFault {
  const char* what;
  std::function<void(PdxTableSpec&)> damage;
};

PdxTableSpec Damaged(const ChainFault& fault) {
  PdxTableSpec layout = IdTable({{1, 2, 3}, {4, 5}, {6}});
  fault.damage(layout);
  return layout;
}

// Each fault is found by the open's walk of the chain; the same damage made to the file under
// an open cursor is found by the cursor's walks, which stop at it instead of looping, reading
// outside the file or reading a block twice.
class HostileChain : public ::testing::TestWithParam<ChainFault> {
 protected:
  // Reads forward (or backward) until an answer other than 0, collecting the ids read; a walk
  // that never ends fails the test instead of hanging it.
  TEngineCode Walk(bool forward, std::vector<int>& ids) {
    auto cursor = pdxtest::OpenThenDamage(dir_.file("t.db"), Damaged(GetParam()));
    if (!cursor) return 0xFF;
    std::vector<std::uint8_t> image(kRecordSize);
    forward ? PdxFirst(cursor.get()) : PdxLast(cursor.get());
    for (int i = 0; i < 100000; ++i) {
      TEngineCode code = forward ? PdxGetNextRecord(cursor.get(), image.data(), nullptr)
                                 : PdxGetPriorRecord(cursor.get(), image.data(), nullptr);
      if (code != ecOk) return code;
      ids.push_back(pdxtest::IdOf(image.data()));
    }
    ADD_FAILURE() << "the walk did not end";
    return 0xFF;
  }
  TempDir dir_;
};

TEST_P(HostileChain, RefusedAtOpenAsInvalidBlock) {
  WriteFileBytes(dir_.file("t.db"), testsupport::PdxBuildTable(Damaged(GetParam())));
  TPdxHandle* cursor = nullptr;
  EXPECT_EQ(PdxOpenTable(dir_.file("t.db"), true, false, nullptr, cursor), ecInvalidBlock);
  EXPECT_EQ(cursor, nullptr);
}

TEST_P(HostileChain, ForwardWalkEndsWithInvalidBlockHavingReadEachRecordOnce) {
  std::vector<int> ids;
  EXPECT_EQ(Walk(true, ids), ecInvalidBlock);
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a record twice";
  EXPECT_LE(ids.size(), 6u);
}

TEST_P(HostileChain, GoToRecordEndsWithInvalidBlock) {
  auto cursor = pdxtest::OpenThenDamage(dir_.file("t.db"), Damaged(GetParam()));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(PdxGotoRecord(cursor.get(), cursor->RecordCount()), ecInvalidBlock);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HostileChain,
    ::testing::Values(
        ChainFault{"first block outside the file", [](PdxTableSpec& s) { s.firstBlock = 9; }},
        ChainFault{"next block outside the file", [](PdxTableSpec& s) { s.blocks[1].next = 4; }},
        ChainFault{"next block far outside the file",
                   [](PdxTableSpec& s) { s.blocks[0].next = 0xFFFF; }},
        ChainFault{"block linked to itself",
                   [](PdxTableSpec& s) {
                     s.blocks[1].next = 2;
                     s.recordCount = 1000000;
                   }},
        ChainFault{"loop back to the first block",
                   [](PdxTableSpec& s) {
                     s.blocks[2].next = 1;
                     s.recordCount = 2000000000;
                   }},
        ChainFault{"loop of empty blocks",
                   [](PdxTableSpec& s) {
                     s.blocks[1].records.clear();
                     s.blocks[2].records.clear();
                     s.blocks[2].next = 2;
                     s.recordCount = 10;
                   }},
        ChainFault{"offset field beyond the block",
                   [](PdxTableSpec& s) { s.blocks[1].offsetField = 5 * kRecordSize; }},
        ChainFault{"offset field far beyond the block",
                   [](PdxTableSpec& s) { s.blocks[1].offsetField = 32767; }},
        ChainFault{"offset field below an empty block's",
                   [](PdxTableSpec& s) { s.blocks[1].offsetField = -kRecordSize - 1; }}),
    [](const auto& info) { return pdxtest::TestName(info.param.what); });

// Faults only a backward walk meets: the open refuses them, and a cursor whose file gets them
// ends its backward walk with 57.
TEST(HostileChainBackward, PriorLinksOutsideTheFileOrInALoopEndTheWalk) {
  struct Case {
    const char* what;
    std::function<void(PdxTableSpec&)> damage;
    TEngineCode atOpen;
  };
  const std::vector<Case> cases = {
      {"previous link outside the file", [](PdxTableSpec& s) { s.blocks[2].prev = 7; },
       ecInvalidBlock},
      {"last block outside the file", [](PdxTableSpec& s) { s.lastBlock = 8; }, ecInvalidBlock},
      {"backward walk never reaching a first block",
       [](PdxTableSpec& s) {
         s.blocks[0].prev = 3;
         s.recordCount = 1000000;
       },
       ecInvalidDatabaseFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdxTableSpec layout = IdTable({{1, 2, 3}, {4, 5}, {6}});
    c.damage(layout);
    TempDir dir;
    WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
    TPdxHandle* refused = nullptr;
    EXPECT_EQ(PdxOpenTable(dir.file("t.db"), true, false, nullptr, refused), c.atOpen);
    auto cursor = pdxtest::OpenThenDamage(dir.file("t.db"), layout);
    ASSERT_TRUE(cursor);
    std::vector<std::uint8_t> image(kRecordSize);
    PdxLast(cursor.get());
    TEngineCode code = ecOk;
    for (int n = 0; n < 100000 && code == ecOk; ++n)
      code = PdxGetPriorRecord(cursor.get(), image.data(), nullptr);
    EXPECT_EQ(code, ecInvalidBlock);
  }
}

// A chain that a backward walk would number otherwise than a forward one is refused at open.
TEST(HostileChainBackward, ChainEndingElsewhereThanItsLastBlockIsRefused) {
  const std::vector<std::function<void(PdxTableSpec&)>> faults = {
      [](PdxTableSpec& s) { s.lastBlock = 2; },
      [](PdxTableSpec& s) { s.blocks[2].prev = 1; },
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    PdxTableSpec layout = IdTable({{1, 2, 3}, {4, 5}, {6}});
    faults[i](layout);
    TempDir dir;
    WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
    TPdxHandle* cursor = nullptr;
    EXPECT_EQ(PdxOpenTable(dir.file("t.db"), true, false, nullptr, cursor), ecInvalidBlock)
        << "fault " << i;
  }
}

// A fault past every record the header counts is never reached by a read: the table opens and
// reads whole.
TEST(HostileChainBeyondTheCount, LinkPastTheLastCountedRecordIsLetBe) {
  PdxTableSpec layout = IdTable({{1, 2}, {3}});
  layout.blocks[1].next = 7;
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
  auto cursor = pdxtest::Open(dir.file("t.db"));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(pdxtest::ScanIds(cursor.get()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(pdxtest::ScanIdsBackward(cursor.get()), (std::vector<int>{3, 2, 1}));
}

TEST(HostileChainFileEnd, FileCutUnderAnOpenCursorEndsTheScan) {
  PdxTableSpec layout = IdTable({{1, 2}, {3}});
  TempDir dir;
  auto cursor = pdxtest::OpenThenDamage(dir.file("t.db"), layout);
  ASSERT_TRUE(cursor);
  auto bytes = testsupport::PdxBuildTable(layout);
  bytes.resize(bytes.size() - 1024);  // block 2 is gone; the header still names it
  WriteFileBytes(dir.file("t.db"), bytes);
  std::vector<std::uint8_t> image(kRecordSize);
  EXPECT_EQ(pdxtest::ScanIds(cursor.get()), (std::vector<int>{1, 2}));
  EXPECT_NE(PdxGetNextRecord(cursor.get(), image.data(), nullptr), ecOk);
}

// A read-only cursor keeps its block where it read many blocks at once; a read that fails on a
// later block, wherever it lies, leaves the cursor's current image on the last record it read.
TEST(HostileChainLaterBlock, FailedReadKeepsTheCurrentImage) {
  constexpr int kBlocks = 100;
  std::vector<std::vector<int>> ids(kBlocks);
  for (int b = 0; b < kBlocks; ++b)
    for (int r = 1; r <= pdxtest::kPerBlock; ++r) ids[b].push_back(b * pdxtest::kPerBlock + r);
  for (int damaged = 1; damaged < kBlocks; ++damaged) {
    PdxTableSpec layout = IdTable(ids);
    layout.blocks[damaged].offsetField = 32767;
    TempDir dir;
    auto cursor = pdxtest::OpenThenDamage(dir.file("t.db"), layout);
    ASSERT_TRUE(cursor);
    std::vector<std::uint8_t> image(kRecordSize);
    TEngineCode code = ecOk;
    int last = 0;
    while ((code = PdxGetNextRecord(cursor.get(), image.data(), nullptr)) == ecOk)
      last = pdxtest::IdOf(image.data());
    EXPECT_EQ(code, ecInvalidBlock) << "block " << damaged + 1;
    EXPECT_EQ(last, damaged * pdxtest::kPerBlock) << "block " << damaged + 1;
    std::int32_t id = 0;
    bool blank = true;
    ASSERT_EQ(PdxGetField(cursor.get(), 1, nullptr, &id, blank), ecOk);
    EXPECT_EQ(id, last) << "block " << damaged + 1;
  }
}

TEST(HostileBlob, SlotTooNarrowForItsReferenceIsNoBlob) {
  PdxTableSpec layout;
  layout.fields = {{pxfMemoBlob, 4, "Memo"}, {pxfLong, 4, "Id"}};
  layout.blocks.resize(1);
  layout.blocks[0].records = {std::vector<std::uint8_t>(8, 0xEE)};
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
  auto cursor = pdxtest::Open(dir.file("t.db"));
  ASSERT_TRUE(cursor);
  std::vector<std::uint8_t> image(8), out(64);
  ASSERT_EQ(PdxGetNextRecord(cursor.get(), image.data(), nullptr), ecOk);
  std::uint32_t size = 0, got = 0;
  EXPECT_EQ(PdxGetBlobSize(cursor.get(), image.data(), 1, size), ecNotABlobField);
  EXPECT_EQ(PdxGetBlob(cursor.get(), image.data(), 1, 0, 64, out.data(), got), ecNotABlobField);
  EXPECT_EQ(PdxGetBlob(cursor.get(), image.data(), 2, 0, 64, out.data(), got), ecNotABlobField);
  EXPECT_EQ(PdxGetBlob(cursor.get(), image.data(), 3, 0, 64, out.data(), got), ecInvalidParameter);
  EXPECT_EQ(got, 0u);
}

// The flat functions that take a record or bookmark buffer refuse none with 45, and a refused
// write leaves what the cursor reads as it was.
TEST(HostileBuffers, NullBuffersAnswerInvalidParameter) {
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(IdTable({{7, 8}})));
  auto cursor = pdxtest::Open(dir.file("t.db"), false);
  ASSERT_TRUE(cursor);
  TPdxHandle* c = cursor.get();
  std::vector<std::uint8_t> image(kRecordSize);
  ASSERT_EQ(PdxGetNextRecord(c, image.data(), nullptr), ecOk);
  const std::int32_t id = 99;
  std::uint32_t size = 0, got = 7;
  const std::vector<std::pair<const char*, std::function<TEngineCode()>>> calls = {
      {"PdxInitRecord", [&] { return PdxInitRecord(c, nullptr); }},
      {"PdxPutField", [&] { return PdxPutField(c, 1, nullptr, &id); }},
      {"PdxPutField blank", [&] { return PdxPutField(c, 1, nullptr, nullptr); }},
      {"PdxAppendRecord", [&] { return PdxAppendRecord(c, nullptr); }},
      {"PdxInsertRecord", [&] { return PdxInsertRecord(c, nullptr); }},
      {"PdxModifyRecord", [&] { return PdxModifyRecord(c, nullptr); }},
      {"PdxGetBlobSize", [&] { return PdxGetBlobSize(c, nullptr, 2, size); }},
      {"PdxGetBlob", [&] { return PdxGetBlob(c, nullptr, 2, 0, 4, image.data(), got); }},
      {"PdxGetBlob without destination",
       [&] { return PdxGetBlob(c, image.data(), 2, 0, 4, nullptr, got); }},
      {"PdxSetBlob", [&] { return PdxSetBlob(c, nullptr, 2, "x", 1); }},
      {"PdxGetBookmark", [&] { return PdxGetBookmark(c, nullptr); }},
      {"PdxSetBookmark", [&] { return PdxSetBookmark(c, nullptr); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), ecInvalidParameter) << name;
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(PdxGetRecord(c, image.data(), nullptr), ecOk);
  EXPECT_EQ(pdxtest::IdOf(image.data()), 7);
  EXPECT_EQ(pdxtest::ScanIds(c), (std::vector<int>{7, 8}));
}

}  // namespace
