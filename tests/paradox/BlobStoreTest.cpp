// Blob values given to the engine and stored with their records: how the ".mb" file shares its
// blocks between short values and takes freed space back, what a value given for a buffer is
// before its record is written, and the writes that are refused because they would damage the
// table's values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxTableDef.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

constexpr int kNote = 2;  // memo, slot 20: a leader of 10 bytes
constexpr int kPic = 3;   // binary blob, slot 11: a leader of 1 byte
constexpr int kName = 4;  // text

struct CursorCloser {
  void operator()(TPdxHandle* cursor) const { PdxCloseTable(cursor); }
};
using Cursor = std::unique_ptr<TPdxHandle, CursorCloser>;

std::string Text(std::size_t length, char seed) {
  std::string value(length, ' ');
  for (std::size_t i = 0; i < length; ++i) value[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
  return value;
}

class BlobStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TPdxTableDef def;
    def.Fields = {
        {"Id", ftAutoInc, 0}, {"Note", ftMemo, 20}, {"Pic", ftBlob, 11}, {"Name", ftString, 10}};
    std::uint8_t parameters[kOpenDescriptorSize] = {1};
    parameters[kOpenDescriptorCodePage] = ascii_ANSI;
    TPdxHandle* made = nullptr;
    ASSERT_EQ(PdxOpenTable(path_, false, false, parameters, made, &def), ecOk);
    PdxCloseTable(made);
  }
  Cursor Open(bool readOnly = false) {
    std::uint8_t parameters[kOpenDescriptorSize] = {};
    parameters[kOpenDescriptorCodePage] = ascii_ANSI;
    TPdxHandle* opened = nullptr;
    EXPECT_EQ(PdxOpenTable(path_, readOnly, false, parameters, opened), ecOk);
    return Cursor(opened);
  }
  static Bytes Record(TPdxHandle* cursor) {
    Bytes record(static_cast<std::size_t>(cursor->GetRecordSize()));
    PdxInitRecord(cursor, record.data());
    return record;
  }
  static TEngineCode Append(TPdxHandle* cursor, const std::string& note,
                            const std::string& pic = {}) {
    Bytes record = Record(cursor);
    if (TEngineCode code = PdxSetBlob(cursor, record.data(), kNote, note.data(),
                                      static_cast<std::uint32_t>(note.size())))
      return code;
    if (TEngineCode code = PdxSetBlob(cursor, record.data(), kPic, pic.data(),
                                      static_cast<std::uint32_t>(pic.size())))
      return code;
    return PdxAppendRecord(cursor, record.data());
  }
  // Record n (from 1) into `record`.
  static void Fetch(TPdxHandle* cursor, int n, Bytes& record) {
    ASSERT_EQ(PdxGotoRecord(cursor, n), ecOk);
    ASSERT_EQ(PdxGetRecord(cursor, record.data(), nullptr), ecOk);
  }
  static std::string Value(TPdxHandle* cursor, const Bytes& record, int field,
                           TEngineCode expected = ecOk) {
    std::uint32_t size = 0;
    EXPECT_EQ(PdxGetBlobSize(cursor, record.data(), field, size), ecOk);
    std::string value(size, '\0');
    std::uint32_t got = 0;
    EXPECT_EQ(PdxGetBlob(cursor, record.data(), field, 0, size, value.data(), got), expected);
    value.resize(got);
    return value;
  }
  // The notes of every record, in table order.
  std::vector<std::string> Notes() {
    Cursor cursor = Open(true);
    Bytes record = Record(cursor.get());
    std::vector<std::string> notes;
    PdxFirst(cursor.get());
    while (PdxGetNextRecord(cursor.get(), record.data(), nullptr) == ecOk)
      notes.push_back(Value(cursor.get(), record, kNote));
    return notes;
  }
  std::uintmax_t MbSize() const { return std::filesystem::file_size(mbPath_); }

  TempDir dir_;
  std::string path_ = dir_.file("t.db");
  std::string mbPath_ = dir_.file("t.mb");
};

// Tiny values share blocks of 64: 200 000 memos of 7 characters take some 3 000 blocks, not one
// block each.
TEST_F(BlobStoreTest, ShortValuesShareBlocks) {
  constexpr int kCount = 200000;
  {
    Cursor cursor = Open();
    Bytes record = Record(cursor.get());
    ASSERT_EQ(PdxBeginWrite(cursor.get()), ecOk);
    for (int i = 0; i < kCount; ++i) {
      const std::string pic = "pic" + std::to_string(1000000 + i).substr(1);  // 9 bytes
      PdxInitRecord(cursor.get(), record.data());
      ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), kPic, pic.data(), 9), ecOk);
      ASSERT_EQ(cursor->AppendRecord(record.data(), false), ecOk);
    }
    ASSERT_EQ(PdxCommitWrite(cursor.get()), ecOk);
  }
  EXPECT_LE(MbSize(), static_cast<std::uintmax_t>((kCount / 64 + 2) * 4096));
  Cursor cursor = Open(true);
  Bytes record = Record(cursor.get());
  for (const int n : {1, 64, 65, 12345, kCount}) {
    Fetch(cursor.get(), n, record);
    EXPECT_EQ(Value(cursor.get(), record, kPic), "pic" + std::to_string(1000000 + n - 1).substr(1));
  }
}

// A value that replaces another, or a record deleted, gives its space back; the next values take
// it, so that a table edited over and over keeps the size it had.
TEST_F(BlobStoreTest, FreedSpaceIsTakenAgain) {
  struct Case {
    const char* what;
    std::vector<std::size_t> lengths;  // the note's length, one value after another
  };
  const Case cases[] = {
      {"shared values", {100, 300, 50, 1000}},
      {"own blocks", {5000, 9000, 3000, 20000}},
      {"between shared and own", {100, 5000, 30, 2047, 2048, 0, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh table
    {
      Cursor cursor = Open();
      for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Append(cursor.get(), Text(c.lengths[0], 'a' + i)), ecOk);
    }
    std::uintmax_t size = 0;
    for (int round = 0; round < 4; ++round) {
      for (std::size_t k = 0; k < c.lengths.size(); ++k) {
        const std::string value = Text(c.lengths[k], static_cast<char>(round * 10 + k));
        {
          Cursor cursor = Open();
          Bytes record = Record(cursor.get());
          Fetch(cursor.get(), 2, record);
          ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), kNote, value.data(),
                               static_cast<std::uint32_t>(value.size())),
                    ecOk);
          ASSERT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecOk);
        }
        const std::vector<std::string> notes = Notes();
        ASSERT_EQ(notes.size(), 3u);
        EXPECT_EQ(notes[0], Text(c.lengths[0], 'a'));
        EXPECT_EQ(notes[1], value);
        EXPECT_EQ(notes[2], Text(c.lengths[0], 'c'));
      }
      if (round == 0) size = MbSize();
      EXPECT_EQ(MbSize(), size) << "round " << round;
    }
    // Deleting the records frees their values for new records of the same sizes.
    const std::vector<std::size_t> again = {c.lengths.back(), c.lengths[0], c.lengths[0]};
    {
      Cursor cursor = Open();
      while (PdxGotoRecord(cursor.get(), 1) == ecOk) ASSERT_EQ(PdxDeleteRecord(cursor.get()), ecOk);
      for (const std::size_t length : again)
        ASSERT_EQ(Append(cursor.get(), Text(length, 'z')), ecOk);
    }
    EXPECT_EQ(MbSize(), size);
    EXPECT_EQ(Notes(), (std::vector<std::string>{Text(again[0], 'z'), Text(again[1], 'z'),
                                                 Text(again[2], 'z')}));
  }
}

// Two neighbouring own blocks freed make one run that a value of both their sizes fits.
TEST_F(BlobStoreTest, FreedNeighboursJoin) {
  {
    Cursor cursor = Open();
    for (char seed : {'a', 'b', 'c'}) ASSERT_EQ(Append(cursor.get(), Text(4000, seed)), ecOk);
  }
  const std::uintmax_t size = MbSize();  // the header and three blocks of one unit
  ASSERT_EQ(size, 4u * 4096);
  {
    Cursor cursor = Open();
    ASSERT_EQ(PdxGotoRecord(cursor.get(), 1), ecOk);
    ASSERT_EQ(PdxDeleteRecord(cursor.get()), ecOk);
    ASSERT_EQ(PdxGotoRecord(cursor.get(), 1), ecOk);
    ASSERT_EQ(PdxDeleteRecord(cursor.get()), ecOk);
    ASSERT_EQ(Append(cursor.get(), Text(8000, 'd')), ecOk);
  }
  EXPECT_EQ(MbSize(), size);
  EXPECT_EQ(Notes(), (std::vector<std::string>{Text(4000, 'c'), Text(8000, 'd')}));
}

// A value given for a buffer belongs to that buffer until its record is written: read back from
// it, changed piece by piece, and forgotten when the buffer takes another record, is initialised
// again or is discarded. Nothing reaches the files before the write.
TEST_F(BlobStoreTest, GivenValuesBelongToTheirBuffer) {
  {
    Cursor cursor = Open();
    ASSERT_EQ(Append(cursor.get(), Text(3000, 'a')), ecOk);
  }
  const Bytes db = ReadFileBytes(path_), mb = ReadFileBytes(mbPath_);
  Cursor cursor = Open();
  Bytes record = Record(cursor.get());
  Fetch(cursor.get(), 1, record);
  std::uint8_t* r = record.data();

  // Read and write: the stored value, then bytes over it and past its end.
  ASSERT_EQ(PdxOpenBlob(cursor.get(), r, kNote, 2), ecOk);
  ASSERT_EQ(PdxPutBlob(cursor.get(), r, kNote, 2990, 20, Text(20, 'x').data()), ecOk);
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(3000, 'a').substr(0, 2990) + Text(20, 'x'));
  ASSERT_EQ(PdxTruncateBlob(cursor.get(), r, kNote, 5), ecOk);
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(5, 'a'));
  // A gap before the bytes written is zeros.
  ASSERT_EQ(PdxPutBlob(cursor.get(), r, kNote, 8, 2, "yz"), ecOk);
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(5, 'a') + std::string(3, '\0') + "yz");
  // The slot shows the leader and the length, so the field is not blank.
  bool blank = true;
  Bytes slot(20);
  ASSERT_EQ(PdxGetField(cursor.get(), kNote, r, slot.data(), blank), ecOk);
  EXPECT_FALSE(blank);
  EXPECT_EQ(GetLE32(slot.data() + 14), 10u);
  EXPECT_EQ(ReadFileBytes(path_), db);
  EXPECT_EQ(ReadFileBytes(mbPath_), mb);

  // Reading the record into the buffer again forgets the value.
  Fetch(cursor.get(), 1, record);
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(3000, 'a'));
  // So does discarding it, and so does a fresh initialisation.
  ASSERT_EQ(PdxSetBlob(cursor.get(), r, kNote, "new", 3), ecOk);
  ASSERT_EQ(PdxDiscardBlobs(cursor.get(), r), ecOk);
  Fetch(cursor.get(), 1, record);
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(3000, 'a'));
  ASSERT_EQ(PdxSetBlob(cursor.get(), r, kPic, "new", 3), ecOk);
  PdxInitRecord(cursor.get(), r);
  EXPECT_EQ(Value(cursor.get(), record, kPic), "");

  // A blob opened for writing and closed unchanged leaves the stored value.
  Fetch(cursor.get(), 1, record);
  ASSERT_EQ(PdxOpenBlob(cursor.get(), r, kNote, 1), ecOk);
  ASSERT_EQ(PdxCloseBlob(cursor.get(), r, kNote), ecOk);
  ASSERT_EQ(PdxModifyRecord(cursor.get(), r), ecOk);
  EXPECT_EQ(ReadFileBytes(path_), db);
  EXPECT_EQ(ReadFileBytes(mbPath_), mb);

  // Each buffer has its own values.
  Bytes other = Record(cursor.get());
  ASSERT_EQ(PdxSetBlob(cursor.get(), other.data(), kNote, "other", 5), ecOk);
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(3000, 'a'));
  EXPECT_EQ(Value(cursor.get(), other, kNote), "other");
}

TEST_F(BlobStoreTest, WritingFunctionsRefuseWhatTheyCannotDo) {
  Cursor readOnly = Open(true);
  Bytes record = Record(readOnly.get());
  std::uint8_t* r = record.data();
  EXPECT_EQ(PdxOpenBlob(readOnly.get(), r, kNote, 0), ecOk);
  EXPECT_EQ(PdxOpenBlob(readOnly.get(), r, kNote, 1), ecTableReadOnly);
  EXPECT_EQ(PdxPutBlob(readOnly.get(), r, kNote, 0, 1, "x"), ecTableReadOnly);
  EXPECT_EQ(PdxTruncateBlob(readOnly.get(), r, kNote, 0), ecTableReadOnly);
  Cursor cursor = Open();
  EXPECT_EQ(PdxOpenBlob(cursor.get(), r, kName, 1), ecNotABlobField);
  EXPECT_EQ(PdxOpenBlob(cursor.get(), r, 9, 1), ecInvalidParameter);
  EXPECT_EQ(PdxPutBlob(cursor.get(), r, kNote, 0, 1, nullptr), ecInvalidParameter);
  EXPECT_EQ(PdxPutBlob(cursor.get(), r, kNote, 0xFFFFFFF0u, 0x20, "x"), ecInvalidBlobOffset);
  EXPECT_EQ(PdxPutBlob(nullptr, r, kNote, 0, 1, "x"), ecInvalidHandle);
}

// A blob field's slot holds its reference: PdxPutField blanks it but takes no value for it,
// which would overwrite the reference with text.
TEST_F(BlobStoreTest, PutFieldKeepsTheBlobReference) {
  {
    Cursor cursor = Open();
    ASSERT_EQ(Append(cursor.get(), Text(500, 'a'), Text(40, 'p')), ecOk);
  }
  Cursor cursor = Open();
  Bytes record = Record(cursor.get());
  Fetch(cursor.get(), 1, record);
  const Bytes before = record;
  EXPECT_EQ(PdxPutField(cursor.get(), kNote, record.data(), "text over the reference"),
            ecInvalidParameter);
  EXPECT_EQ(record, before);
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(500, 'a'));
  // Blanking is done, and the value's space goes when the record is written.
  ASSERT_EQ(PdxPutField(cursor.get(), kPic, record.data(), nullptr), ecOk);
  ASSERT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecOk);
  Fetch(cursor.get(), 1, record);
  EXPECT_EQ(Value(cursor.get(), record, kPic), "");
  EXPECT_EQ(Value(cursor.get(), record, kNote), Text(500, 'a'));
}

// Writes that would put values where records' references cannot find them are refused, and the
// files keep their bytes: a blob file gone while records refer to it (a new one would give them
// the new values), and a blob file whose blocks this writer does not know.
TEST_F(BlobStoreTest, WritesThatWouldLoseValuesAreRefused) {
  struct Case {
    const char* what;
    bool removeBlobFile;
    std::size_t storedLength;  // the stored record's note
    std::uint8_t blockType;    // put over the first value's block, when not 0
    TEngineCode expected;
  };
  const Case cases[] = {
      {"blob file missing, a record refers to it", true, 500, 0, ecDatabaseFileNotFound},
      {"blob file missing, no record refers to it", true, 8, 0, ecOk},
      {"unknown block type", false, 500, 9, ecInvalidDatabaseFile},
      {"a header block in the middle", false, 500, 0x10, ecInvalidDatabaseFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    {
      Cursor cursor = Open();
      ASSERT_EQ(Append(cursor.get(), Text(c.storedLength, 'a')), ecOk);
    }
    if (c.removeBlobFile) std::filesystem::remove(mbPath_);
    if (c.blockType) {
      Bytes mb = ReadFileBytes(mbPath_);
      mb[4096] = c.blockType == 0x10 ? 0 : c.blockType;
      testsupport::WriteFileBytes(mbPath_, mb);
    }
    const Bytes db = ReadFileBytes(path_);
    const bool hadBlobFile = std::filesystem::exists(mbPath_);
    const Bytes mb = hadBlobFile ? ReadFileBytes(mbPath_) : Bytes{};
    {
      Cursor cursor = Open();
      EXPECT_EQ(Append(cursor.get(), Text(3000, 'b')), c.expected);
      Bytes record = Record(cursor.get());
      Fetch(cursor.get(), 1, record);
      ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), kNote, "replaced by a longer note", 25),
                ecOk);
      EXPECT_EQ(PdxModifyRecord(cursor.get(), record.data()), c.expected);
    }
    if (c.expected == ecOk) continue;
    EXPECT_EQ(ReadFileBytes(path_), db);
    EXPECT_EQ(std::filesystem::exists(mbPath_), hadBlobFile);
    if (hadBlobFile) {
      EXPECT_EQ(ReadFileBytes(mbPath_), mb);
    }
  }
}

}  // namespace
