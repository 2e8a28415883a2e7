// Damaged and hostile files: a header that cannot describe a readable table is refused at open,
// and a damaged block chain ends every walk with 57 "Invalid block" instead of looping or
// reading outside the file.
#include <gtest/gtest.h>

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
                                    [](PdxTableSpec& s) { NamesWithoutNul(s); }, 400}),
    [](const auto& info) { return pdxtest::TestName(info.param.what); });

// --- chain faults ---------------------------------------------------------------------------

struct ChainFault {
  const char* what;
  std::function<void(PdxTableSpec&)> damage;
};

class HostileChain : public ::testing::TestWithParam<ChainFault> {
 protected:
  // Reads forward (or backward) until an answer other than 0, counting reads; a walk that
  // never ends fails the test instead of hanging it.
  TEngineCode Walk(bool forward, int* reads = nullptr) {
    PdxTableSpec layout = IdTable({{1, 2, 3}, {4, 5}, {6}});
    GetParam().damage(layout);
    WriteFileBytes(dir_.file("t.db"), testsupport::PdxBuildTable(layout));
    auto cursor = pdxtest::Open(dir_.file("t.db"));
    if (!cursor) return 0xFF;
    std::vector<std::uint8_t> image(kRecordSize);
    forward ? PdxFirst(cursor.get()) : PdxLast(cursor.get());
    for (int i = 0; i < 100000; ++i) {
      TEngineCode code = forward ? PdxGetNextRecord(cursor.get(), image.data(), nullptr)
                                 : PdxGetPriorRecord(cursor.get(), image.data(), nullptr);
      if (code != ecOk) {
        if (reads) *reads = i;
        return code;
      }
    }
    ADD_FAILURE() << "the walk did not end";
    return 0xFF;
  }
  TempDir dir_;
};

TEST_P(HostileChain, ForwardWalkEndsWithInvalidBlock) {
  EXPECT_EQ(Walk(true), ecInvalidBlock);
}

TEST_P(HostileChain, GoToRecordEndsWithInvalidBlock) {
  PdxTableSpec layout = IdTable({{1, 2, 3}, {4, 5}, {6}});
  GetParam().damage(layout);
  WriteFileBytes(dir_.file("t.db"), testsupport::PdxBuildTable(layout));
  auto cursor = pdxtest::Open(dir_.file("t.db"));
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

TEST(HostileChainBackward, PriorLinksOutsideTheFileOrInALoopEndTheWalk) {
  const std::vector<std::function<void(PdxTableSpec&)>> faults = {
      [](PdxTableSpec& s) { s.blocks[2].prev = 7; },
      [](PdxTableSpec& s) { s.lastBlock = 8; },
      [](PdxTableSpec& s) {
        s.blocks[0].prev = 3;  // the walk backward never reaches a first block
        s.recordCount = 1000000;
      },
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    PdxTableSpec layout = IdTable({{1, 2, 3}, {4, 5}, {6}});
    faults[i](layout);
    TempDir dir;
    WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
    auto cursor = pdxtest::Open(dir.file("t.db"));
    ASSERT_TRUE(cursor);
    std::vector<std::uint8_t> image(kRecordSize);
    PdxLast(cursor.get());
    TEngineCode code = ecOk;
    for (int n = 0; n < 100000 && code == ecOk; ++n)
      code = PdxGetPriorRecord(cursor.get(), image.data(), nullptr);
    EXPECT_EQ(code, ecInvalidBlock) << "fault " << i;
  }
}

TEST(HostileChainFileEnd, BlocksClaimedBeyondTheFileEndTheScan) {
  PdxTableSpec layout = IdTable({{1, 2}, {3}});
  auto bytes = testsupport::PdxBuildTable(layout);
  bytes.resize(bytes.size() - 1024);  // block 2 is gone; the header still names it
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), bytes);
  auto cursor = pdxtest::Open(dir.file("t.db"));
  ASSERT_TRUE(cursor);
  std::vector<std::uint8_t> image(kRecordSize);
  EXPECT_EQ(pdxtest::ScanIds(cursor.get()), (std::vector<int>{1, 2}));
  EXPECT_NE(PdxGetNextRecord(cursor.get(), image.data(), nullptr), ecOk);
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

}  // namespace
