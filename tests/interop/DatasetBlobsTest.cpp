// Memo and blob values written through the table dataset (AsString, writing streams,
// LoadFromStream) are stored when the record is posted and only then: read back through the same
// fields, through a fresh table and through pdxtool's dump; pxlib (which cannot read blobs)
// still reads the table's other fields. Failed blob reads reach the dataset and pdxtool as
// "Cannot read file".
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dataset/BlobFields.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Stream.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsErrors.h"
#include "engine/Win1251.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxTableDef.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

// Text with Cyrillic letters (Windows-1251) and line breaks.
std::string Memo(std::size_t length, int seed) {
  static const std::string letters = "Note \xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\r\n";
  std::string value(length, ' ');
  for (std::size_t i = 0; i < length; ++i) value[i] = letters[(i + seed) % letters.size()];
  return value;
}

// Every byte value, zeros included.
std::string Binary(std::size_t length, int seed) {
  std::string value(length, '\0');
  for (std::size_t i = 0; i < length; ++i) value[i] = static_cast<char>(i * 13 + seed);
  return value;
}

std::string Base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    const std::size_t have = std::min<std::size_t>(3, bytes.size() - i);
    for (std::size_t k = 0; k < 4; ++k) out += k <= have ? digits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// A stream over a string, as a file or a socket would give its bytes.
class TStringSource : public TStream {
 public:
  explicit TStringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int32_t Read(void* buffer, std::int32_t count) override {
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>(static_cast<std::size_t>(count), bytes_.size() - position_));
    std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += static_cast<std::size_t>(n);
    return n;
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int32_t Seek(std::int32_t offset, TSeekOrigin) override {
    position_ = static_cast<std::size_t>(offset);
    return offset;
  }
  std::int32_t Size() override { return static_cast<std::int32_t>(bytes_.size()); }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

struct Values {
  std::string name, note, pic;
  bool operator==(const Values& other) const {
    return name == other.name && note == other.note && pic == other.pic;
  }
};
void PrintTo(const Values& v, std::ostream* os) {
  *os << v.name << ": note of " << v.note.size() << ", picture of " << v.pic.size();
}

class DatasetBlobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TPdxTableDef def;
    // A memo with a leader of 10 bytes, a blob with one of 5.
    def.Fields = {{"Id", ftAutoInc, 0}, {"Name", ftString, 20}, {"Note", ftMemo, 20},
                  {"Pic", ftBlob, 15}};
    std::uint8_t parameters[kOpenDescriptorSize] = {1};
    parameters[kOpenDescriptorCodePage] = ascii_ANSI;
    TPdxHandle* made = nullptr;
    ASSERT_EQ(PdxOpenTable(path_, false, false, parameters, made, &def), ecOk);
    PdxCloseTable(made);
    db.SetDatabaseName(dir.path().string());
    table.SetName("tNotes");
    table.SetDatabase(&db);
    table.SetTableName("notes");
    table.Open();
  }
  void Add(const Values& v) {
    table.Append();
    table.FieldByName("Name").SetAsString(v.name);
    table.FieldByName("Note").SetAsString(v.note);
    TStringSource source(v.pic);
    static_cast<TBlobField&>(table.FieldByName("Pic")).LoadFromStream(source);
    table.Post();
  }
  static std::vector<Values> Read(TDsPdxTable& t) {
    std::vector<Values> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({t.FieldByName("Name").AsString(), t.FieldByName("Note").AsString(),
                      t.FieldByName("Pic").AsString()});
    return rows;
  }
  // What a fresh table, pdxtool and pxlib read from the files.
  void ExpectStored(const std::vector<Values>& expected) {
    TDsPdxTable fresh;
    fresh.SetDatabase(&db);
    fresh.SetTableName("notes");
    fresh.SetReadOnly(true);
    fresh.Open();
    EXPECT_EQ(Read(fresh), expected);

    const testsupport::RunResult dump = testsupport::Run({PDXTOOL_PATH, "dump", path_});
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::vector<Values> dumped;
    std::size_t from = 0;
    for (std::size_t end; (end = dump.out.find('\n', from)) != std::string::npos; from = end + 1) {
      const auto row = nlohmann::json::parse(dump.out.substr(from, end - from));
      auto text = [&](const char* key) {
        return row[key].is_null() ? std::string() : row[key].get<std::string>();
      };
      dumped.push_back({Utf8ToWin1251(text("Name")), Utf8ToWin1251(text("Note")), text("Pic")});
    }
    std::vector<Values> expectedDump = expected;
    for (Values& v : expectedDump) v.pic = Base64(v.pic);
    EXPECT_EQ(dumped, expectedDump);

    std::vector<std::string> names;
    ASSERT_EQ(PxReadAlpha(path_, "Name", names), "");
    std::vector<std::string> expectedNames;
    for (const Values& v : expected) expectedNames.push_back(v.name);
    EXPECT_EQ(names, expectedNames);
  }
  Bytes Files() const {
    Bytes both = ReadFileBytes(path_);
    const Bytes mb = ReadFileBytes(mbPath_);
    both.insert(both.end(), mb.begin(), mb.end());
    return both;
  }

  TempDir dir;
  std::string path_ = dir.file("notes.db");
  std::string mbPath_ = dir.file("notes.mb");
  TDsDatabase db;
  TDsPdxTable table;
};

// Inserted values of every length class: blank, in the leader, just past it, in a shared block
// and in blocks of their own.
TEST_F(DatasetBlobsTest, InsertedValuesAreStoredAndReadBack) {
  std::vector<Values> rows;
  int seed = 0;
  for (const std::size_t length : {0, 5, 10, 11, 300, 2047, 2048, 5000, 70000}) {
    rows.push_back({"n" + std::to_string(length), Memo(length, seed), Binary(length / 2, seed)});
    ++seed;
  }
  for (const Values& v : rows) Add(v);
  EXPECT_EQ(Read(table), rows);
  ExpectStored(rows);
  table.First();
  EXPECT_TRUE(table.FieldByName("Note").IsNull());
  table.Next();
  EXPECT_FALSE(table.FieldByName("Note").IsNull());
}

// An edit replaces a value with a longer or a shorter one, or blanks it; the record's other
// values and the other records stay as they were.
TEST_F(DatasetBlobsTest, EditedValuesReplaceTheStoredOnes) {
  struct Case {
    const char* what;
    std::size_t from, to;
  };
  const Case cases[] = {
      {"leader to shared", 8, 100},   {"shared to longer shared", 100, 1500},
      {"shared to own", 1500, 9000},  {"own to longer own", 9000, 30000},
      {"own to shorter own", 30000, 4000}, {"own to shared", 4000, 40},
      {"shared to leader", 40, 3},    {"leader to blank", 3, 0},
      {"blank to own", 0, 6000},
  };
  const Values first{"first", Memo(500, 1), Binary(50, 1)};
  const Values last{"last", Memo(3000, 2), Binary(3000, 2)};
  Add(first);
  Add({"middle", Memo(cases[0].from, 3), Binary(cases[0].from, 3)});
  Add(last);
  int seed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Values middle{"middle", Memo(c.to, seed), Binary(c.to, seed)};
    ++seed;
    ASSERT_TRUE(table.Locate("Name", Variant("middle"), 0));
    table.Edit();
    table.FieldByName("Note").SetAsString(middle.note);
    // A stream opened for writing replaces the whole value.
    {
      std::unique_ptr<TStream> stream =
          table.CreateBlobStream(&table.FieldByName("Pic"), TBlobStreamMode::bmWrite);
      const std::size_t half = middle.pic.size() / 2;
      stream->Write(middle.pic.data(), static_cast<std::int32_t>(half));
      stream->Write(middle.pic.data() + half, static_cast<std::int32_t>(middle.pic.size() - half));
    }
    // Before the post the record reads its new values.
    EXPECT_EQ(table.FieldByName("Note").AsString(), middle.note);
    EXPECT_EQ(table.FieldByName("Pic").AsString(), middle.pic);
    table.Post();
    EXPECT_EQ(table.FieldByName("Note").AsString(), middle.note);
    ExpectStored({first, middle, last});
  }
}

// A value read and extended in place through a read-write stream.
TEST_F(DatasetBlobsTest, ReadWriteStreamExtendsTheStoredValue) {
  Add({"a", Memo(3000, 1), Binary(20, 1)});
  table.Edit();
  {
    std::unique_ptr<TStream> stream =
        table.CreateBlobStream(&table.FieldByName("Note"), TBlobStreamMode::bmReadWrite);
    EXPECT_EQ(stream->Size(), 3000);
    stream->Seek(0, soEnd);
    stream->Write(" and more", 9);
  }
  table.Post();
  ExpectStored({{"a", Memo(3000, 1) + " and more", Binary(20, 1)}});
}

// Clearing a blob field blanks it, even after its value was read and cached.
TEST_F(DatasetBlobsTest, ClearedFieldsAreBlank) {
  Add({"a", Memo(3000, 1), Binary(300, 1)});
  ASSERT_EQ(table.FieldByName("Note").AsString(), Memo(3000, 1));  // now cached
  table.Edit();
  table.FieldByName("Note").Clear();
  table.FieldByName("Pic").Clear();
  EXPECT_TRUE(table.FieldByName("Note").IsNull());
  EXPECT_EQ(table.FieldByName("Note").AsString(), "");
  table.Post();
  EXPECT_EQ(table.FieldByName("Note").AsString(), "");
  ExpectStored({{"a", "", ""}});
}

// Values written into a record that is then cancelled are not stored: the files keep their
// bytes, and the record shows its stored values again.
TEST_F(DatasetBlobsTest, CancelledRecordsStoreNothing) {
  const Values stored{"kept", Memo(700, 1), Binary(5000, 1)};
  Add(stored);
  const Bytes before = Files();

  table.Edit();
  table.FieldByName("Note").SetAsString(Memo(9000, 2));
  table.FieldByName("Pic").SetAsString(Binary(30, 2));
  table.Cancel();
  EXPECT_EQ(Read(table), std::vector<Values>{stored});

  table.Append();
  table.FieldByName("Name").SetAsString("dropped");
  table.FieldByName("Note").SetAsString(Memo(3000, 3));
  table.Cancel();
  EXPECT_EQ(Files(), before);
  ExpectStored({stored});
}

// A blob file cut short: the dataset and pdxtool report the failed read, never a shorter value
// or a zero-filled one.
TEST_F(DatasetBlobsTest, BlobFileCutShortIsAReadFailure) {
  Add({"long", Memo(3000, 1), Binary(10, 1)});
  table.Close();
  // The header block, then the value's own block cut after half its bytes.
  std::filesystem::resize_file(mbPath_, 4096 + 9 + 1500);
  table.Open();
  try {
    table.FieldByName("Note").AsString();
    ADD_FAILURE() << "read";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot read file");
  }
  std::vector<std::uint8_t> whole;
  EXPECT_THROW(table.GetBlobFieldData(table.FieldByName("Note").FieldNo(), whole), EDatabaseError);
  const testsupport::RunResult dump = testsupport::Run({PDXTOOL_PATH, "dump", path_});
  EXPECT_NE(dump.status, 0);
  EXPECT_NE(dump.err.find("Cannot read file"), std::string::npos) << dump.err;
}

}  // namespace
}  // namespace interop
