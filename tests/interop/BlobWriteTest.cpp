// Blob values written with PdxSetBlob: read back through the engine's own blob reader (pxlib
// 0.6 aborts on every blob it reads, so it cannot judge them), laid out in the ".mb" file as
// Paradox lays out its own (the corpus's blob files show the header block), the blob file made
// with the table, and the refusals that leave records and files alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxTableDef.h"
#include "tests/interop/EngineTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

constexpr int kSlot = 30;  // a leader of 20 bytes
constexpr std::uint32_t kLeader = kSlot - 10;

// Field 1 is an autoincrement, fields 2-6 one blob field of every kind.
const std::vector<TFieldType> kBlobTypes = {ftMemo, ftFmtMemo, ftBlob, ftParadoxOle, ftGraphic};

TPdxTableDef BlobTable() {
  TPdxTableDef def;
  def.Fields.push_back({"Id", ftAutoInc, 0});
  for (std::size_t i = 0; i < kBlobTypes.size(); ++i)
    def.Fields.push_back({"B" + std::to_string(i), kBlobTypes[i], kSlot});
  return def;
}

bool IsMemo(TFieldType type) {
  return type == ftMemo || type == ftFmtMemo;
}

// A value of `length` bytes for field `field`: memos in Windows-1251 letters that the CP866
// driver holds (so that translation is undone exactly), other blobs every byte value.
Bytes Sample(TFieldType type, std::uint32_t length, int seed) {
  static const std::string letters = "Abc xyz \xC0\xC1\xC2\xE0\xE1\xE2\xA8\xB8\xB9\r\n";
  Bytes value(length);
  for (std::uint32_t i = 0; i < length; ++i)
    value[i] = IsMemo(type) ? static_cast<std::uint8_t>(letters[(i + seed) % letters.size()])
                            : static_cast<std::uint8_t>(i * 7 + seed);
  return value;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
int Le16(const std::uint8_t* p) {
  return p[0] | p[1] << 8;
}

class BlobWriteTest : public ::testing::Test {
 protected:
  // Creates the table in the CP866 driver, so that memos are translated on the way.
  Cursor Create(const TPdxTableDef& def) {
    std::uint8_t parameters[kOpenDescriptorSize] = {1};
    parameters[kOpenDescriptorCodePage] = Paradox_Cyrr_866;
    TPdxHandle* made = nullptr;
    EXPECT_EQ(PdxOpenTable(path_, false, false, parameters, made, &def), ecOk);
    return Cursor(made);
  }
  Cursor Open(bool readOnly) {
    std::uint8_t parameters[kOpenDescriptorSize] = {};
    parameters[kOpenDescriptorCodePage] = Paradox_Cyrr_866;
    TPdxHandle* opened = nullptr;
    EXPECT_EQ(PdxOpenTable(path_, readOnly, false, parameters, opened), ecOk);
    return Cursor(opened);
  }
  // The whole blob of field `field` in `record`, read through the engine's reader.
  static Bytes ReadBlob(TPdxHandle* cursor, const Bytes& record, int field) {
    std::uint32_t size = 0;
    EXPECT_EQ(PdxGetBlobSize(cursor, record.data(), field, size), ecOk);
    Bytes value(size);
    std::uint32_t got = 0;
    EXPECT_EQ(PdxGetBlob(cursor, record.data(), field, 0, size, value.data(), got), ecOk);
    EXPECT_EQ(got, size);
    return value;
  }
  Bytes Record(TPdxHandle* cursor) {
    Bytes record(static_cast<std::size_t>(cursor->GetRecordSize()));
    PdxInitRecord(cursor, record.data());
    return record;
  }

  TempDir dir_;
  std::string path_ = dir_.file("blobs.db");
  std::string mbPath_ = dir_.file("blobs.mb");
};

// Around the leader's length, a block's exact capacity (4096 - 9 bytes) and one byte more,
// and a value of many blocks; every kind in one table, one record per length.
const std::vector<std::uint32_t> kLengths = {0,           1,    kLeader - 1, kLeader,
                                             kLeader + 1, 4087, 4088,        100000};

TEST_F(BlobWriteTest, ValuesOfEveryLengthReadBackThroughTheReader) {
  {
    Cursor cursor = Create(BlobTable());
    ASSERT_TRUE(cursor);
    for (const std::uint32_t length : kLengths) {
      Bytes record = Record(cursor.get());
      for (std::size_t f = 0; f < kBlobTypes.size(); ++f) {
        const Bytes value = Sample(kBlobTypes[f], length, static_cast<int>(f));
        ASSERT_EQ(
            PdxSetBlob(cursor.get(), record.data(), static_cast<int>(f) + 2, value.data(), length),
            ecOk);
      }
      ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
      // The writing cursor reads what it wrote.
      EXPECT_EQ(ReadBlob(cursor.get(), record, 2), Sample(kBlobTypes[0], length, 0));
    }
  }

  Cursor cursor = Open(true);
  ASSERT_TRUE(cursor);
  Bytes record = Record(cursor.get());
  PdxFirst(cursor.get());
  for (const std::uint32_t length : kLengths) {
    SCOPED_TRACE("length " + std::to_string(length));
    ASSERT_EQ(PdxGetNextRecord(cursor.get(), record.data(), nullptr), ecOk);
    for (std::size_t f = 0; f < kBlobTypes.size(); ++f) {
      const int field = static_cast<int>(f) + 2;
      SCOPED_TRACE("field " + std::to_string(field));
      const Bytes value = Sample(kBlobTypes[f], length, static_cast<int>(f));
      EXPECT_EQ(ReadBlob(cursor.get(), record, field), value);
      bool blank = false;
      Bytes slot(kSlot);
      PdxGetField(cursor.get(), field, record.data(), slot.data(), blank);
      EXPECT_EQ(blank, length == 0);
      // A piece across the leader's end comes from the blob file whole.
      if (length > kLeader + 5) {
        Bytes piece(10);
        std::uint32_t got = 0;
        ASSERT_EQ(
            PdxGetBlob(cursor.get(), record.data(), field, kLeader - 5, 10, piece.data(), got),
            ecOk);
        EXPECT_EQ(got, 10u);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), value.begin() + (kLeader - 5)));
      }
    }
  }
}

// Values below 2K share one block (type 3: entries from the last down, each giving the value's
// start and size in 16-byte chunks, its modification number and the bytes of its last chunk);
// longer ones get blocks of their own (type 2) appended in turn.
TEST_F(BlobWriteTest, LayoutIsParadoxsOwn) {
  const std::uint32_t lengths[] = {kLeader, kLeader + 1, 2047, 2048, 4087, 4088, 9000, 32};
  std::vector<std::pair<Bytes, Bytes>> written;  // record image and the value in the file
  {
    Cursor cursor = Create(BlobTable());
    ASSERT_TRUE(cursor);
    for (const std::uint32_t length : lengths) {
      Bytes record = Record(cursor.get());
      Bytes value = Sample(ftMemo, length, 3);
      ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), 2, value.data(), length), ecOk);
      ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
      cursor->ToFileCharset(value.data(), value.size());  // the memo as the file holds it
      written.emplace_back(record, value);
    }
  }
  const Bytes mb = ReadFileBytes(mbPath_);
  ASSERT_GE(mb.size(), 4096u);
  EXPECT_EQ(mb.size() % 4096, 0u);
  EXPECT_EQ(mb[0], 0);  // the header block: type 0, one 4K unit
  EXPECT_EQ(Le16(&mb[1]), 1);

  const std::size_t sharedBlock = 4096;  // taken by the first short value
  std::int64_t expectedEnd = 2 * 4096;
  int expectedIndex = 63;
  int expectedChunk = 21;  // after the table of 64 entries
  for (const auto& [record, value] : written) {
    const auto length = static_cast<std::uint32_t>(value.size());
    SCOPED_TRACE("length " + std::to_string(length));
    const std::uint8_t* slot = record.data() + 4;  // after the autoincrement
    const std::uint8_t* reference = slot + kLeader;
    // The leader holds the first bytes, as the file's code page has them.
    EXPECT_TRUE(std::equal(slot, slot + kLeader, value.begin()));
    EXPECT_EQ(Le32(reference + 4), length);
    if (length <= kLeader) {
      EXPECT_EQ(Le32(reference), 0u);
      EXPECT_EQ(Le16(reference + 8), 0);
      continue;
    }
    const std::uint32_t locator = Le32(reference);
    const std::size_t block = locator & ~0xFFu;
    EXPECT_EQ(Le16(reference + 8), 1);
    if (length < 2048) {
      ASSERT_EQ(block, sharedBlock);
      EXPECT_EQ(static_cast<int>(locator & 0xFF), expectedIndex);
      EXPECT_EQ(mb[block], 3);
      EXPECT_EQ(Le16(&mb[block + 1]), 1);
      const std::uint8_t* entry = &mb[block + 12 + 5 * static_cast<std::size_t>(expectedIndex)];
      const int chunks = static_cast<int>((length + 15) / 16);
      EXPECT_EQ(entry[0], expectedChunk);
      EXPECT_EQ(entry[1], chunks);
      EXPECT_EQ(Le16(entry + 2), 1);
      EXPECT_EQ(entry[4], length - 16 * (chunks - 1));
      EXPECT_TRUE(std::equal(value.begin(), value.end(), mb.begin() + block + 16 * entry[0]));
      --expectedIndex;
      expectedChunk += chunks;
      continue;
    }
    EXPECT_EQ(locator & 0xFF, 0xFFu);  // a block of its own
    const std::size_t units = (9 + length + 4095) / 4096;
    EXPECT_EQ(block, static_cast<std::size_t>(expectedEnd));  // appended at the end
    ASSERT_LE(block + units * 4096, mb.size());
    EXPECT_EQ(mb[block], 2);
    EXPECT_EQ(static_cast<std::size_t>(Le16(&mb[block + 1])), units);
    EXPECT_EQ(Le32(&mb[block + 3]), length);
    EXPECT_EQ(Le16(&mb[block + 7]), 1);
    EXPECT_TRUE(std::equal(value.begin(), value.end(), mb.begin() + block + 9));
    EXPECT_TRUE(std::all_of(mb.begin() + block + 9 + length, mb.begin() + block + units * 4096,
                            [](std::uint8_t b) { return b == 0; }));
    expectedEnd = static_cast<std::int64_t>(block + units * 4096);
  }
  EXPECT_EQ(expectedIndex, 60);
  EXPECT_EQ(static_cast<std::int64_t>(mb.size()), expectedEnd);
}

TEST_F(BlobWriteTest, HeaderBlockMatchesTheCorpusBlobFiles) {
  REQUIRE_CORPUS();
  Create(BlobTable());
  const Bytes ours = ReadFileBytes(mbPath_);
  const Bytes paradox = ReadFileBytes((testsupport::CorpusDir() / "fields" / "memo.mb").string());
  ASSERT_EQ(ours.size(), 4096u);
  ASSERT_GE(paradox.size(), 4096u);
  // Bytes 3-10 count modifications; the rest of the first 21 bytes gives the allocation sizes.
  for (std::size_t i : {0, 1, 2, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
    EXPECT_EQ(ours[i], paradox[i]) << "header byte " << i;
}

TEST_F(BlobWriteTest, BlobFileComesWithTheTable) {
  struct Case {
    const char* what;
    TPdxTableDef def;
    bool hasBlobFile;
  };
  TPdxTableDef plain;
  plain.Fields = {{"Id", ftAutoInc, 0}, {"Name", ftString, 20}};
  const Case cases[] = {{"blob fields", BlobTable(), true}, {"no blob fields", plain, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A blob file left by an earlier table of that name: the new table replaces it, or, having
    // no blob fields, removes it.
    testsupport::WriteFileBytes(mbPath_, Bytes(3 * 4096, 0x5A));
    Create(c.def);
    ASSERT_EQ(std::filesystem::exists(mbPath_), c.hasBlobFile);
    if (c.hasBlobFile) {
      const Bytes mb = ReadFileBytes(mbPath_);
      ASSERT_EQ(mb.size(), 4096u);
      EXPECT_EQ(mb[0], 0);
    }
  }
}

TEST_F(BlobWriteTest, ModifiedRecordTakesALongerValue) {
  const Bytes shortValue = Sample(ftBlob, 5, 1), longValue = Sample(ftBlob, 5000, 2);
  {
    Cursor cursor = Create(BlobTable());
    ASSERT_TRUE(cursor);
    Bytes record = Record(cursor.get());
    ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), 4, shortValue.data(), 5), ecOk);
    ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
  }
  {
    Cursor cursor = Open(false);
    ASSERT_TRUE(cursor);
    Bytes record = Record(cursor.get());
    PdxFirst(cursor.get());
    ASSERT_EQ(PdxGetNextRecord(cursor.get(), record.data(), nullptr), ecOk);
    EXPECT_EQ(ReadBlob(cursor.get(), record, 4), shortValue);
    ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), 4, longValue.data(), 5000), ecOk);
    ASSERT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecOk);
  }
  Cursor cursor = Open(true);
  Bytes record = Record(cursor.get());
  PdxFirst(cursor.get());
  ASSERT_EQ(PdxGetNextRecord(cursor.get(), record.data(), nullptr), ecOk);
  EXPECT_EQ(ReadBlob(cursor.get(), record, 4), longValue);
}

TEST_F(BlobWriteTest, LostBlobFileIsMadeAgain) {
  Create(BlobTable());
  std::filesystem::remove(mbPath_);
  const Bytes value = Sample(ftGraphic, 3000, 4);
  {
    Cursor cursor = Open(false);
    ASSERT_TRUE(cursor);
    Bytes record = Record(cursor.get());
    ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), 6, value.data(), 3000), ecOk);
    ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecOk);
    EXPECT_EQ(ReadBlob(cursor.get(), record, 6), value);
  }
  EXPECT_EQ(ReadFileBytes(mbPath_).size(), 2 * 4096u);
  Cursor cursor = Open(true);
  Bytes record = Record(cursor.get());
  PdxFirst(cursor.get());
  ASSERT_EQ(PdxGetNextRecord(cursor.get(), record.data(), nullptr), ecOk);
  EXPECT_EQ(ReadBlob(cursor.get(), record, 6), value);
}

TEST_F(BlobWriteTest, RefusalsLeaveRecordAndFilesAlone) {
  Create(BlobTable());
  const Bytes value = Sample(ftBlob, 5000, 5);
  struct Case {
    const char* what;
    bool readOnly;
    int field;
    const void* data;
    TEngineCode expected;
  };
  const Case cases[] = {
      {"read-only cursor", true, 4, value.data(), ecTableReadOnly},
      {"field 0", false, 0, value.data(), ecInvalidParameter},
      {"field past the last", false, 7, value.data(), ecInvalidParameter},
      {"not a blob field", false, 1, value.data(), ecNotABlobField},
      {"no data", false, 4, nullptr, ecInvalidParameter},
  };
  const Bytes db = ReadFileBytes(path_), mb = ReadFileBytes(mbPath_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cursor cursor = Open(c.readOnly);
    ASSERT_TRUE(cursor);
    Bytes record = Record(cursor.get());
    record[0] = 0x77;  // something for a refusal to spoil
    const Bytes before = record;
    EXPECT_EQ(PdxSetBlob(cursor.get(), record.data(), c.field, c.data, 5000), c.expected);
    EXPECT_EQ(record, before);
  }
  EXPECT_EQ(ReadFileBytes(path_), db);
  EXPECT_EQ(ReadFileBytes(mbPath_), mb);
  EXPECT_EQ(PdxSetBlob(nullptr, nullptr, 2, value.data(), 1), ecInvalidHandle);
}

}  // namespace
}  // namespace interop
