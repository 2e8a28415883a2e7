// Blob fields read through the table's blob stream, with the per-record cache: reads in any
// order, rings of several buffers, code pages, and streams that may not write.
#include <gtest/gtest.h>

#include <filesystem>

#include "dataset/BlobFields.h"
#include "dataset/BlobStream.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/DsConsts.h"
#include "paradox/PdxField.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class BlobTest : public ::testing::Test {
 protected:
  // Copies a corpus table with its companion files: some tests damage the blob file.
  void OpenCopy(const std::string& folder, const std::string& stem, bool readOnly = false,
                int ring = 1) {
    for (const auto& entry : fs::directory_iterator(testsupport::CorpusDir() / folder)) {
      if (entry.path().stem() != stem) continue;
      fs::copy_file(entry.path(), dir.path() / entry.path().filename());
      if (dstest::LowerExtension(entry.path()) == ".mb")
        blobFile = dir.path() / entry.path().filename();
    }
    db.SetDatabaseName(dir.path().string());
    table.SetDatabase(&db);
    table.SetTableName(stem);
    table.SetReadOnly(readOnly);
    table.SetBufferCount(ring);
    table.Open();
  }
  std::string ReadAll(TField& field) {
    std::unique_ptr<TStream> stream = table.CreateBlobStream(&field, TBlobStreamMode::bmRead);
    std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
    bytes.resize(
        static_cast<std::size_t>(stream->Read(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
  }
  // The blob through the table's whole-value read, which keeps no copy.
  std::string Whole(TField& field) {
    std::vector<std::uint8_t> bytes;
    const int size = table.GetBlobFieldData(field.FieldNo(), bytes);
    return std::string(bytes.begin(), bytes.begin() + size);
  }
  bool CachedStream(TField& field) {
    return static_cast<TBlobStream&>(*table.CreateBlobStream(&field, TBlobStreamMode::bmRead))
        .Cached();
  }
  testsupport::TempDir dir;
  fs::path blobFile;
  TDsDatabase db;
  TDsPdxTable table;
};

constexpr char kUntouched = '\x5A';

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

// A memo table whose one record's memo is blank: no blob file is needed to read it.
TEST(BlankMemoTest, ABlankMemoIsServedWithoutTheBlobFile) {
  testsupport::TempDir dir;
  testsupport::PdxTableSpec layout;
  layout.fields = {{pxfLong, 4, "Id"}, {pxfMemoBlob, 20, "Note"}};
  layout.blocks.emplace_back();
  layout.blocks.back().records.push_back(
      testsupport::PdxRecord(layout, {testsupport::PdxLong(1), std::vector<std::uint8_t>(20, 0)}));
  testsupport::WriteFileBytes(dir.file("notes.db"), testsupport::PdxBuildTable(layout));
  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("notes");
  table.SetReadOnly(true);
  table.Open();
  TField& note = table.FieldByName("note");
  EXPECT_TRUE(note.IsNull());
  auto stream = table.CreateBlobStream(&note, TBlobStreamMode::bmRead);
  EXPECT_TRUE(static_cast<TBlobStream&>(*stream).Cached());
  EXPECT_EQ(stream->Size(), 0);
  char buffer[4];
  EXPECT_EQ(stream->Read(buffer, 4), 0);
  EXPECT_EQ(note.AsString(), "");
  EXPECT_TRUE(note.AsVariant().IsNull());
}

// Reads at chosen positions: the copy is gathered only while each read starts where the copy
// ends, and once complete it is the blob itself, served afterwards without the blob file.
TEST_F(BlobTest, ReadsInAnyOrderGatherTheCacheOnlyFromWhereTheCopyEnds) {
  REQUIRE_CORPUS();
  OpenCopy("fields", "memo", true);
  TField& memo = table.FieldByName("memo");
  const std::string text = Whole(memo);
  ASSERT_EQ(text.size(), 555u);
  struct Read {
    int position, count, got;
  };
  struct Case {
    const char* what;
    std::vector<Read> reads;
    bool cached;
  };
  const Case cases[] = {
      {"at once", {{0, 555, 555}}, true},
      {"more than there is", {{0, 4096, 555}}, true},
      {"two halves", {{0, 300, 300}, {300, 300, 255}}, true},
      {"the second half first", {{300, 300, 255}}, false},
      {"second half, first half, second half",
       {{300, 300, 255}, {0, 300, 300}, {300, 300, 255}},
       true},
      {"an overlap, then on from the copy", {{0, 100, 100}, {50, 100, 100}, {100, 500, 455}}, true},
      {"a gap", {{0, 100, 100}, {200, 400, 355}}, false},
      {"nothing", {{0, 0, 0}}, false},
      {"past the end", {{555, 10, 0}, {1000, 10, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.Refresh();  // a fresh buffer, no cached copy
    ASSERT_FALSE(CachedStream(memo));
    {
      auto stream = table.CreateBlobStream(&memo, TBlobStreamMode::bmRead);
      for (const Read& r : c.reads) {
        // Bytes past those read stay as they were.
        std::string bytes(static_cast<std::size_t>(r.count) + 16, kUntouched);
        EXPECT_EQ(stream->Seek(r.position, soBeginning), r.position);
        ASSERT_EQ(stream->Read(bytes.data(), r.count), r.got) << r.position;
        const std::size_t got = static_cast<std::size_t>(r.got);
        EXPECT_EQ(bytes.substr(0, got),
                  text.substr(static_cast<std::size_t>(std::min(r.position, 555)), got));
        EXPECT_EQ(bytes.find_first_not_of(kUntouched, got), std::string::npos);
      }
      EXPECT_EQ(static_cast<TBlobStream&>(*stream).Cached(), c.cached);
    }
    EXPECT_EQ(CachedStream(memo), c.cached);
    if (c.cached) {
      EXPECT_EQ(memo.AsString(), text);
    }
  }
}

// A stream that would write where it may not names the table before its message: a read-only
// field, a table that is not editing.
TEST_F(BlobTest, WritingStreamsAreRefusedWithTheTablesName) {
  REQUIRE_CORPUS();
  OpenCopy("fields", "memo", true);
  table.Close();
  table.SetName("tMemo");
  table.SetReadOnly(false);
  table.Open();
  TField& memo = table.FieldByName("memo");
  struct Case {
    const char* what;
    TBlobStreamMode mode;
    bool readOnlyField;
    bool editing;
    const char* message;
  };
  const Case cases[] = {
      {"browsing", TBlobStreamMode::bmWrite, false, false,
       "tMemo: Dataset not in edit or insert mode"},
      {"a read-only field", TBlobStreamMode::bmReadWrite, true, true,
       "tMemo: Field 'MEMO' cannot be modified"},
  };
  const std::vector<std::uint8_t> before = testsupport::ReadFileBytes(blobFile.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memo.SetReadOnly(c.readOnlyField);
    if (c.editing) table.Edit();
    try {
      table.CreateBlobStream(&memo, c.mode);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    table.Cancel();
    memo.SetReadOnly(false);
  }
  EXPECT_EQ(memo.AsString().size(), 555u);
  EXPECT_EQ(testsupport::ReadFileBytes(blobFile.string()), before);
}

// With a ring of several buffers, each record keeps its own cached blob while its buffer holds
// it; with the blob file gone only the caches can answer, and each answers for its own record.
TEST_F(BlobTest, EachBufferedRecordKeepsItsOwnCachedBlob) {
  REQUIRE_CORPUS();
  OpenCopy("db", "NOTE1251", true, 3);
  TField& note = table.FieldByName("Note");
  const std::string first = note.AsString();
  table.Next();
  const std::string second = note.AsString();
  ASSERT_EQ(first.size(), 430u);
  ASSERT_EQ(second.size(), 56u);
  fs::resize_file(blobFile, 0);
  for (int pass = 0; pass < 2; ++pass) {
    table.Prior();
    EXPECT_TRUE(CachedStream(note));
    EXPECT_EQ(note.AsString(), first);
    table.Next();
    EXPECT_TRUE(CachedStream(note));
    EXPECT_EQ(note.AsString(), second);
  }
  // Rereading the records drops the copies: the emptied file then answers with an error.
  table.Refresh();
  EXPECT_FALSE(CachedStream(note));
  EXPECT_THROW(note.AsString(), EDatabaseError);
}

// A graphic of two megabytes read in two unequal parts becomes its cache like a short memo.
TEST_F(BlobTest, ALargeGraphicReadInPartsIsCachedWhole) {
  REQUIRE_CORPUS();
  OpenCopy("fields", "graphic", true);
  TField& graphic = table.FieldByName("graphic");
  table.MoveBy(2);
  const std::string whole = Whole(graphic);
  ASSERT_EQ(whole.size(), 2074686u);
  auto stream = table.CreateBlobStream(&graphic, TBlobStreamMode::bmRead);
  // Room for the count asked for; what lies past the blob's end stays untouched.
  std::string bytes(1000001 + 2000000, kUntouched);
  EXPECT_EQ(stream->Read(bytes.data(), 1000001), 1000001);
  EXPECT_FALSE(static_cast<TBlobStream&>(*stream).Cached());
  EXPECT_EQ(stream->Read(bytes.data() + 1000001, 2000000), 1074685);
  EXPECT_TRUE(static_cast<TBlobStream&>(*stream).Cached());
  EXPECT_EQ(bytes.find_first_not_of(kUntouched, whole.size()), std::string::npos);
  bytes.resize(whole.size());
  EXPECT_EQ(bytes, whole);
  EXPECT_EQ(stream->Seek(0, soEnd), 2074686);
  EXPECT_EQ(stream->Read(bytes.data(), 1), 0);
  EXPECT_EQ(stream->Seek(-1, soCurrent), 2074685);
  EXPECT_EQ(stream->Read(bytes.data(), 8), 1);
  EXPECT_EQ(bytes[0], whole.back());
}

// Memo text is translated from the table's code page as it is read; a copy cached under one code
// page is not served under another.
TEST_F(BlobTest, AMemoCachedUnderOneCodePageIsReadAgainUnderAnother) {
  REQUIRE_CORPUS();
  OpenCopy("db", "NOTE1251", true);
  TField& note = table.FieldByName("note");
  const std::string plain = note.AsString();
  ASSERT_TRUE(CachedStream(note));
  table.SetCodePage(Paradox_Cyrr_866);
  EXPECT_FALSE(CachedStream(note));
  const std::string translated = note.AsString();
  ASSERT_EQ(translated.size(), plain.size());
  // Plain ASCII passes; cp866's "А" to "п" (0x80 to 0xAF) and "р" to "я" (0xE0 to 0xEF) become
  // Windows-1251's.
  int letters = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(plain[i]);
    const auto t = static_cast<std::uint8_t>(translated[i]);
    int expected = -1;
    if (b < 0x7F) expected = b;
    if (b >= 0x80 && b <= 0xAF) expected = b + 0x40;
    if (b >= 0xE0 && b <= 0xEF) expected = b + 0x10;
    if (expected < 0) continue;
    EXPECT_EQ(t, expected) << i;
    letters += b >= 0x80;
  }
  EXPECT_GT(letters, 0);
}

}  // namespace
