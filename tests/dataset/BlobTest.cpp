// Blob fields read through the table's blob stream, with the per-record cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "dataset/BlobFields.h"
#include "dataset/BlobStream.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/DsConsts.h"
#include "paradox/PdxField.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class BlobTest : public ::testing::Test {
 protected:
  // Copies a corpus table with its companion files: some tests damage the blob file.
  void OpenCopy(const std::string& folder, const std::string& stem) {
    for (const auto& entry : fs::directory_iterator(testsupport::CorpusDir() / folder))
      if (entry.path().stem() == stem)
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    db.SetDatabaseName(dir.path().string());
    table.SetDatabase(&db);
    table.SetTableName(stem);
    table.Open();
  }
  std::string ReadAll(TField& field) {
    std::unique_ptr<TStream> stream = table.CreateBlobStream(&field, TBlobStreamMode::bmRead);
    std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
    bytes.resize(
        static_cast<std::size_t>(stream->Read(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
  }
  testsupport::TempDir dir;
  TDsDatabase db;
  TDsPdxTable table;
};

TEST_F(BlobTest, CorpusBlobsHaveTheirKnownLengths) {
  REQUIRE_CORPUS();
  struct Case {
    const char* folder;
    const char* stem;
    const char* field;
    std::vector<std::size_t> lengths;
  };
  for (const Case& c : {Case{"fields", "memo", "MEMO", {555, 12}},
                        Case{"fields", "graphic", "Graphic", {20086, 9626, 2074686}},
                        Case{"db", "NOTE1251", "Note", {430, 56}}}) {
    SCOPED_TRACE(c.stem);
    OpenCopy(c.folder, c.stem);
    std::vector<std::size_t> lengths;
    for (table.First(); !table.Eof(); table.Next())
      lengths.push_back(table.FieldByName(c.field).AsString().size());
    EXPECT_EQ(lengths, c.lengths);
    table.Close();
    table.SetDatabase(nullptr);
  }
}

TEST_F(BlobTest, MemoTextReadsAsItsRecordHoldsIt) {
  REQUIRE_CORPUS();
  OpenCopy("fields", "memo");
  table.Next();
  EXPECT_EQ(table.FieldByName("memo").AsString(), "01234567890\n");
  std::vector<std::uint8_t> whole;
  EXPECT_EQ(table.GetBlobFieldData(table.FieldByName("memo").FieldNo(), whole), 12);
  EXPECT_EQ(std::string(whole.begin(), whole.begin() + 12), "01234567890\n");
  EXPECT_GE(whole.size(), 12u);
}

TEST_F(BlobTest, ASecondReadOfTheSameRecordComesFromTheCache) {
  REQUIRE_CORPUS();
  OpenCopy("fields", "memo");
  TField& memo = table.FieldByName("MEMO");
  const std::string first = ReadAll(memo);
  ASSERT_EQ(first.size(), 555u);
  // With the blob file emptied, only the cache can still give the text.
  fs::resize_file(dir.path() / "memo.mb", 0);
  auto stream = table.CreateBlobStream(&memo, TBlobStreamMode::bmRead);
  EXPECT_TRUE(static_cast<TBlobStream&>(*stream).Cached());
  EXPECT_EQ(ReadAll(memo), first);
  // Another record refills the buffer: the cached blob went with the old record.
  table.Next();
  table.Prior();
  EXPECT_FALSE(
      static_cast<TBlobStream&>(*table.CreateBlobStream(&memo, TBlobStreamMode::bmRead)).Cached());
}

TEST_F(BlobTest, ReadingInTwoHalvesGathersTheCacheOnlyFromTheStart) {
  REQUIRE_CORPUS();
  OpenCopy("fields", "memo");
  TField& memo = table.FieldByName("memo");
  {
    // The second half first: nothing is gathered.
    auto stream = table.CreateBlobStream(&memo, TBlobStreamMode::bmRead);
    std::string half(300, '\0');
    stream->Seek(300, soBeginning);
    EXPECT_EQ(stream->Read(half.data(), 300), 255);
    EXPECT_FALSE(static_cast<TBlobStream&>(*stream).Cached());
  }
  EXPECT_FALSE(
      static_cast<TBlobStream&>(*table.CreateBlobStream(&memo, TBlobStreamMode::bmRead)).Cached());
  std::string whole(555, '\0');
  {
    auto stream = table.CreateBlobStream(&memo, TBlobStreamMode::bmRead);
    EXPECT_EQ(stream->Read(whole.data(), 200), 200);
    EXPECT_FALSE(static_cast<TBlobStream&>(*stream).Cached());
    EXPECT_EQ(stream->Read(whole.data() + 200, 1000), 355);
    EXPECT_TRUE(static_cast<TBlobStream&>(*stream).Cached());
    // Past the end: nothing, cached or not.
    EXPECT_EQ(stream->Seek(10, soEnd), 565);
    EXPECT_EQ(stream->Read(whole.data(), 10), 0);
  }
  EXPECT_EQ(ReadAll(memo), whole);
}

TEST_F(BlobTest, SeekingPastTheEndOfAnUncachedBlobReadsNothing) {
  REQUIRE_CORPUS();
  OpenCopy("db", "NOTE1251");
  auto stream = table.CreateBlobStream(&table.FieldByName("note"), TBlobStreamMode::bmRead);
  char buffer[16];
  stream->Seek(1000, soBeginning);
  EXPECT_EQ(stream->Read(buffer, sizeof buffer), 0);
  stream->Seek(-4, soEnd);
  EXPECT_EQ(stream->Read(buffer, sizeof buffer), 4);
  EXPECT_EQ(stream->Seek(0, soCurrent), 430);
}

TEST(BlobEmptyTableTest, AStreamWithoutARecordReadsNothing) {
  REQUIRE_CORPUS();
  testsupport::TempDir dir;
  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  // The memo table filtered down to no record.
  fs::copy_file(testsupport::CorpusDir() / "fields" / "memo.db", dir.path() / "memo.db");
  fs::copy_file(testsupport::CorpusDir() / "fields" / "memo.mb", dir.path() / "memo.mb");
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("memo");
  table.SetFilter("Id=99");
  table.SetFiltered(true);
  table.Open();
  ASSERT_TRUE(table.IsEmpty());
  TField& memo = table.FieldByName("MEMO");
  auto stream = table.CreateBlobStream(&memo, TBlobStreamMode::bmRead);
  char buffer[8];
  EXPECT_EQ(stream->Size(), 0);
  EXPECT_EQ(stream->Read(buffer, 8), 0);
  std::vector<std::uint8_t> whole;
  EXPECT_EQ(table.GetBlobFieldData(memo.FieldNo(), whole), 0);
  EXPECT_EQ(memo.AsString(), "");
}

TEST_F(BlobTest, NonBlobFieldsHaveNoStream) {
  REQUIRE_CORPUS();
  OpenCopy("fields", "memo");
  EXPECT_THROW(table.CreateBlobStream(&table.FieldByName("Id"), TBlobStreamMode::bmRead),
               EDatabaseError);
}

// A stored blob length the ".mb" file cannot back, or one too large for a stream to count, is
// refused with an engine error before any room is made for it: no wrapped buffer size, no
// std::length_error escaping the engine's error handling.
TEST(BlobLengthTest, ImpossibleLengthsGiveAnEngineError) {
  const std::uint32_t lengths[] = {0xCCCCCCD0u, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x2000u};
  for (std::uint32_t length : lengths) {
    SCOPED_TRACE(length);
    testsupport::TempDir dir;
    testsupport::PdxTableSpec layout;
    layout.fields = {{pxfMemoBlob, 20, "Memo"}};
    layout.blocks.resize(1);
    layout.blocks[0].records = {
        testsupport::PdxRecord(layout, {testsupport::PdxBlobSlot("abc", 20, 0x10FF, length)})};
    testsupport::WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
    testsupport::WriteFileBytes(dir.file("t.mb"), std::vector<std::uint8_t>(0x2000, 0));
    TDsDatabase db;
    db.SetDatabaseName(dir.path().string());
    TDsPdxTable table;
    table.SetDatabase(&db);
    table.SetTableName("t");
    table.Open();
    TField& memo = table.FieldByName("Memo");
    try {
      memo.AsString();
      ADD_FAILURE() << "read without an error";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), EngineMessage(ecCannotReadFile).c_str());
    }
    std::vector<std::uint8_t> buffer;
    EXPECT_THROW(table.GetBlobFieldData(memo.FieldNo(), buffer), EDatabaseError);
    EXPECT_TRUE(table.Active());
  }
}

}  // namespace
