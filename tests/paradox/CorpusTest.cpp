// The real tables of the corpus: every table outside encrypt/ opens with its listed record
// count and scans whole in both directions, every blob reads to its stored length, and the
// encrypted tables are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsTypes.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tests/paradox/PdxTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

struct CorpusTable {
  const char* path;
  std::int32_t records;
};

std::string CaseName(const ::testing::TestParamInfo<CorpusTable>& info) {
  return pdxtest::TestName(info.param.path);
}

class CorpusOpen : public ::testing::TestWithParam<CorpusTable> {};

TEST_P(CorpusOpen, OpensWithItsRecordCountAndScansWhole) {
  REQUIRE_CORPUS();
  const std::string path = (testsupport::CorpusDir() / GetParam().path).string();
  TPdxHandle* cursor = nullptr;
  ASSERT_EQ(PdxOpenTable(path, true, false, nullptr, cursor), ecOk) << path;
  std::int32_t count = -1;
  PdxGetRecordCount(cursor, count);
  EXPECT_EQ(count, GetParam().records);

  std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
  TRecInfo info;
  std::int32_t forward = 0;
  PdxFirst(cursor);
  while (PdxGetNextRecord(cursor, image.data(), &info) == ecOk) {
    EXPECT_EQ(info.RecordNumber, ++forward);
    // Every blob of the record reads to its stored length.
    for (int field = 1; field <= cursor->Header->FieldCount(); ++field) {
      std::uint32_t size = 0;
      if (PdxGetBlobSize(cursor, image.data(), field, size) != ecOk) continue;
      std::vector<std::uint8_t> blob(size);
      std::uint32_t got = 0;
      EXPECT_EQ(PdxGetBlob(cursor, image.data(), field, 0, size, blob.data(), got), ecOk)
          << "record " << forward << " field " << field;
      EXPECT_EQ(got, size) << "record " << forward << " field " << field;
    }
  }
  EXPECT_EQ(forward, GetParam().records);
  std::int32_t backward = 0;
  PdxLast(cursor);
  while (PdxGetPriorRecord(cursor, image.data(), &info) == ecOk)
    EXPECT_EQ(info.RecordNumber, GetParam().records - backward++);
  EXPECT_EQ(backward, GetParam().records);
  PdxCloseTable(cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CorpusOpen,
    ::testing::Values(CorpusTable{"db/AREACODE.DB", 135}, CorpusTable{"db/AREACODES.DB", 370},
                      CorpusTable{"db/CONTACTS.DB", 55}, CorpusTable{"db/CUSTOMER.DB", 20},
                      CorpusTable{"db/DECIMAL.DB", 9}, CorpusTable{"db/GENERAL.DB", 3},
                      CorpusTable{"db/HERCULES.DB", 20}, CorpusTable{"db/NOTE1251.DB", 2},
                      CorpusTable{"db/ORDERS.DB", 224}, CorpusTable{"db/ROMAN8.db", 1},
                      CorpusTable{"db/SERVER.DB", 4}, CorpusTable{"fields/bcd.db", 3},
                      CorpusTable{"fields/bytes.db", 1}, CorpusTable{"fields/date35.db", 3},
                      CorpusTable{"fields/date4.db", 3}, CorpusTable{"fields/date5.db", 3},
                      CorpusTable{"fields/date7.db", 5}, CorpusTable{"fields/fmemo.db", 2},
                      CorpusTable{"fields/graphic.db", 3}, CorpusTable{"fields/graphic240.db", 1},
                      CorpusTable{"fields/logical.db", 4}, CorpusTable{"fields/long.db", 3},
                      CorpusTable{"fields/memo.db", 2}, CorpusTable{"fields/ole.db", 1},
                      CorpusTable{"fields/time.db", 3}, CorpusTable{"fields/timestamp.db", 2},
                      CorpusTable{"joins/A.db", 3}, CorpusTable{"joins/B.db", 3},
                      CorpusTable{"joins/C.DB", 3}, CorpusTable{"joins/case.db", 1},
                      CorpusTable{"joins/destination.db", 1}, CorpusTable{"joins/fk1.db", 0},
                      CorpusTable{"joins/fk2.db", 0}, CorpusTable{"joins/fk3.db", 0},
                      CorpusTable{"joins/fk4.db", 2}, CorpusTable{"joins/indexed.db", 0},
                      CorpusTable{"joins/joina.db", 3}, CorpusTable{"joins/joinb.db", 3},
                      CorpusTable{"joins/multiple.db", 0}, CorpusTable{"joins/origin.db", 1},
                      CorpusTable{"joins/paradox-ascii.db", 0}, CorpusTable{"joins/primary.db", 0},
                      CorpusTable{"joins/to_multiple.db", 0}, CorpusTable{"joins/two.db", 0}),
    CaseName);

class CorpusEncrypted : public ::testing::TestWithParam<CorpusTable> {};

TEST_P(CorpusEncrypted, RefusedAsCrypted) {
  REQUIRE_CORPUS();
  const std::string path = (testsupport::CorpusDir() / GetParam().path).string();
  TPdxHandle* cursor = nullptr;
  EXPECT_EQ(PdxOpenTable(path, true, false, nullptr, cursor), ecTableCrypted);
  EXPECT_EQ(cursor, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tables, CorpusEncrypted,
                         ::testing::Values(CorpusTable{"encrypt/encrypted.db", 4},
                                           CorpusTable{"encrypt/encrypted35.db", 2},
                                           CorpusTable{"encrypt/encryptedmemo.db", 2}),
                         CaseName);

// Blob lengths that independent readers report.
TEST(CorpusBlobs, LengthsAndBytesOfKnownBlobs) {
  REQUIRE_CORPUS();
  struct Known {
    const char* path;
    int field;
    std::vector<std::uint32_t> lengths;
  };
  const Known known[] = {
      {"fields/memo.db", 2, {555, 12}},
      {"fields/fmemo.db", 2, {169, 726}},
      {"fields/graphic.db", 2, {20086, 9626, 2074686}},
      {"fields/ole.db", 2, {365928}},
      {"db/NOTE1251.DB", 2, {430, 56}},
  };
  for (const Known& k : known) {
    TPdxHandle* cursor = nullptr;
    ASSERT_EQ(
        PdxOpenTable((testsupport::CorpusDir() / k.path).string(), true, false, nullptr, cursor),
        ecOk);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
    for (std::uint32_t length : k.lengths) {
      ASSERT_EQ(PdxGetNextRecord(cursor, image.data(), nullptr), ecOk) << k.path;
      std::uint32_t size = 0;
      ASSERT_EQ(PdxGetBlobSize(cursor, image.data(), k.field, size), ecOk);
      EXPECT_EQ(size, length) << k.path;
      std::vector<std::uint8_t> blob(size + 100);
      std::uint32_t got = 0;
      ASSERT_EQ(PdxGetBlob(cursor, image.data(), k.field, 0, size + 100, blob.data(), got), ecOk);
      EXPECT_EQ(got, size) << k.path << ": never past the blob's end";
      if (std::string(k.path) == "fields/memo.db" && length == 12) {
        EXPECT_EQ(std::string(blob.begin(), blob.begin() + 11), "01234567890");
      }
    }
    PdxCloseTable(cursor);
  }
}

}  // namespace
