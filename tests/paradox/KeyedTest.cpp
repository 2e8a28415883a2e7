// Keyed tables: records kept in key order along the chain (appends into the block whose range
// holds them, full blocks split), duplicate keys refused, modifies that move records, deletes,
// the ".px" rewritten to match after every write and read back, and the writes refused with the
// files' bytes unchanged when the table cannot be kept right. The tables are 1K blocks of five
// records (an "Id" long key and a name), so that block boundaries are easy to reach; the files
// are read back byte by byte here, not through the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxKey.h"
#include "paradox/PdxTableDef.h"
#include "tests/paradox/PdxTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

using pdxtest::Bytes;
using pdxtest::IdRecord;
using pdxtest::IdTable;
using pdxtest::kPerBlock;
using pdxtest::kRecordSize;
using testsupport::PdxTableSpec;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr std::size_t kHeader = 2048, kBlock = 1024;
using Blocks = std::vector<std::vector<int>>;

int Le16(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// A flipped big-endian integer of `n` bytes (the top bit inverted).
std::int64_t Flipped(const Bytes& b, std::size_t at, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b[at + i];
  v ^= std::uint64_t{1} << (8 * n - 1);
  return n == 2 ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(v);
}

// The ids of the table's records block by block, walking the chain of the ".db" from its
// header's first block.
Blocks ChainOf(const Bytes& db) {
  Blocks chain;
  for (int block = Le16(db, 0x0E), steps = 0; block != 0 && steps < 1000; ++steps) {
    const std::size_t at = kHeader + (block - 1) * kBlock;
    const int count = static_cast<std::int16_t>(Le16(db, at + 4)) / kRecordSize + 1;
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(static_cast<int>(Flipped(db, at + 6 + i * kRecordSize, 4)));
    chain.push_back(ids);
    block = Le16(db, at);
  }
  return chain;
}
std::vector<int> ChainBlockNumbers(const Bytes& db) {
  std::vector<int> numbers;
  for (int block = Le16(db, 0x0E), steps = 0; block != 0 && steps < 1000; ++steps) {
    numbers.push_back(block);
    block = Le16(db, kHeader + (block - 1) * kBlock);
  }
  return numbers;
}

// One level-1 entry of a ".px" whose key is one long: the key, data block, count, third word.
struct Entry {
  std::int64_t key;
  int block, count, word;
  bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.key << " -> block " << e.block << ", " << e.count << " records, "
            << e.word << "}";
}

// The index of a table keyed on one long, read from its bytes: the level-1 entries found from
// the root through every level, and the records each upper entry says lie under it.
struct Index {
  int levels = 0;
  std::vector<Entry> entries;
  bool upperCountsAgree = true;
};
void ReadIndexBlock(const Bytes& px, int block, int level, Index& index, std::int64_t& records) {
  const int blockSize = px[0x05] * 1024;
  const std::size_t at = Le16(px, 0x02) + static_cast<std::size_t>(block - 1) * blockSize;
  const int count = static_cast<std::int16_t>(Le16(px, at + 4)) / 10 + 1;
  records = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t e = at + 6 + i * 10;
    const Entry entry{Flipped(px, e, 4), static_cast<int>(Flipped(px, e + 4, 2)),
                      static_cast<int>(Flipped(px, e + 6, 2) & 0xFFFF),
                      static_cast<int>(Flipped(px, e + 8, 2))};
    if (level == 1) {
      index.entries.push_back(entry);
      records += entry.count;
      continue;
    }
    std::int64_t under = 0;
    ReadIndexBlock(px, entry.block, level - 1, index, under);
    if ((under & 0xFFFF) != entry.count) index.upperCountsAgree = false;
    records += under;
  }
}
Index IndexOf(const Bytes& px) {
  Index index;
  index.levels = px[0x20];
  std::int64_t records = 0;
  if (index.levels > 0) ReadIndexBlock(px, Le16(px, 0x1E), index.levels, index, records);
  return index;
}

// What the index of a table must hold: an entry per chain block, its first id, number, count.
std::vector<Entry> ExpectedEntries(const Bytes& db) {
  const Blocks chain = ChainOf(db);
  const std::vector<int> numbers = ChainBlockNumbers(db);
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < chain.size(); ++i)
    entries.push_back({chain[i].front(), numbers[i], static_cast<int>(chain[i].size()), 0});
  return entries;
}

// A keyed table of `blocks` built byte by byte: file type 0, one key field.
PdxTableSpec KeyedTable(const Blocks& blocks) {
  PdxTableSpec layout = IdTable(blocks);
  layout.patches.push_back({0x04, {0}});
  layout.patches.push_back({0x23, {1}});
  return layout;
}

class KeyedTest : public ::testing::Test {
 protected:
  // Writes the table; the ".px" is made by the first write, as for a table found without one.
  pdxtest::Cursor Make(const Blocks& blocks) {
    WriteFileBytes(db_, testsupport::PdxBuildTable(KeyedTable(blocks)));
    return pdxtest::Open(db_, /*readOnly=*/false);
  }
  // An empty keyed table created through the engine, with its ".px".
  pdxtest::Cursor Create(std::uint8_t keyFields = 1) {
    TPdxTableDef def;
    def.BlockSizeUnits = 1;
    def.KeyFields = keyFields;
    def.Fields = {{"Id", ftInteger, 0}, {"Name", ftString, kRecordSize - 4}};
    std::uint8_t parameters[kOpenDescriptorSize] = {1};
    TPdxHandle* made = nullptr;
    EXPECT_EQ(PdxOpenTable(db_, false, false, parameters, made, &def), ecOk);
    return pdxtest::Cursor(made);
  }
  TEngineCode Append(TPdxHandle* cursor, int id) {
    Bytes record = IdRecord(id);
    return PdxAppendRecord(cursor, record.data());
  }
  void AppendAll(TPdxHandle* cursor, const std::vector<int>& ids) {
    for (int id : ids) ASSERT_EQ(Append(cursor, id), ecOk) << id;
  }
  // Stands on the record holding `id` (a scan) and answers its number, 0 when there is none.
  int Find(TPdxHandle* cursor, int id) {
    Bytes record(kRecordSize);
    PdxFirst(cursor);
    for (int n = 1; PdxGetNextRecord(cursor, record.data(), nullptr) == ecOk; ++n)
      if (pdxtest::IdOf(record.data()) == id) return n;
    return 0;
  }
  Bytes Db() const { return ReadFileBytes(db_); }
  Bytes Px() const { return ReadFileBytes(px_); }
  // The chain is in key order and the index lists exactly its blocks.
  void ExpectIndexMatches() {
    const Bytes db = Db();
    std::vector<int> ids;
    for (const auto& block : ChainOf(db)) ids.insert(ids.end(), block.begin(), block.end());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()) &&
                std::adjacent_find(ids.begin(), ids.end()) == ids.end())
        << "the chain is out of key order";
    const Index index = IndexOf(Px());
    EXPECT_EQ(index.entries, ExpectedEntries(db));
    EXPECT_TRUE(index.upperCountsAgree);
  }

  TempDir dir_;
  std::string db_ = dir_.file("t.db");
  std::string px_ = dir_.file("t.px");
};

TEST_F(KeyedTest, TheIndexHeaderAndEntriesDescribeTheChain) {
  auto cursor = Create();
  ASSERT_TRUE(cursor);
  std::vector<int> ids(12);
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
  AppendAll(cursor.get(), ids);
  cursor.reset();

  const Bytes px = Px();
  EXPECT_EQ(Le16(px, 0x00), 10) << "record size: the key and three words";
  EXPECT_EQ(Le16(px, 0x02), 2048);
  EXPECT_EQ(px[0x04], 1) << "file type of a primary index";
  EXPECT_EQ(Le16(px, 0x1E), 1) << "root block";
  EXPECT_EQ(px[0x20], 1) << "levels";
  EXPECT_EQ(px[0x21], 1) << "key fields";
  EXPECT_EQ(px[0x58], pxfLong);
  EXPECT_EQ(px[0x59], 4);
  const Bytes db = Db();
  EXPECT_EQ(Le32(px, 0x06), ChainOf(db).size()) << "one index record per data block";
  EXPECT_EQ(px.size(), 2048 + 2048u);
  ExpectIndexMatches();
  EXPECT_EQ(db[0x04], 0);
  EXPECT_EQ(db[0x23], 1);
}

struct SplitCase {
  const char* what;
  std::vector<int> before;  // appended in this order
  int added;
  Blocks expected;
};

class KeyedSplitTest : public KeyedTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(KeyedSplitTest, RecordsGoWhereTheirKeyBelongs) {
  const SplitCase& c = GetParam();
  auto cursor = Create();
  ASSERT_TRUE(cursor);
  AppendAll(cursor.get(), c.before);
  ASSERT_EQ(Append(cursor.get(), c.added), ecOk);
  // The cursor stands on the new record.
  Bytes record(kRecordSize);
  ASSERT_EQ(PdxGetRecord(cursor.get(), record.data(), nullptr), ecOk);
  EXPECT_EQ(pdxtest::IdOf(record.data()), c.added);
  cursor.reset();
  EXPECT_EQ(ChainOf(Db()), c.expected);
  ExpectIndexMatches();
}

static_assert(kPerBlock == 5, "the cases below assume five records a block");
INSTANTIATE_TEST_SUITE_P(
    Keyed, KeyedSplitTest,
    testing::Values(
        SplitCase{"ascending keys fill their blocks", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11,
                  {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11}}},
        SplitCase{"into a block with room", {10, 30, 50}, 20, {{10, 20, 30, 50}}},
        SplitCase{"into a full first block", {10, 20, 30, 40, 50}, 25,
                  {{10, 20, 25}, {30, 40, 50}}},
        SplitCase{"before the first key of a full block", {10, 20, 30, 40, 50}, 5,
                  {{5, 10, 20}, {30, 40, 50}}},
        SplitCase{"at the end of a full block that is not the last",
                  {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
                  55,
                  {{10, 20, 30}, {40, 50, 55}, {60, 70, 80, 90, 100}}},
        SplitCase{"into a full middle block",
                  {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110},
                  75,
                  {{10, 20, 30, 40, 50}, {60, 70, 75}, {80, 90, 100}, {110}}},
        SplitCase{"descending keys", {50, 40, 30, 20, 10}, 5, {{5, 10, 20}, {30, 40, 50}}}),
    [](const auto& info) { return pdxtest::TestName(info.param.what); });

TEST_F(KeyedTest, ADuplicateKeyIsRefusedAndNothingIsWritten) {
  auto cursor = Create();
  ASSERT_TRUE(cursor);
  AppendAll(cursor.get(), {10, 20, 30, 40, 50, 60});
  const Bytes db = Db(), px = Px();
  EXPECT_EQ(Append(cursor.get(), 40), ecKeyViolation);
  EXPECT_EQ(Append(cursor.get(), 60), ecKeyViolation) << "the first key of a block";
  // A modify to a key another record holds.
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 1), ecOk);
  Bytes record = IdRecord(30);
  EXPECT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecKeyViolation);
  cursor.reset();
  EXPECT_EQ(Db(), db);
  EXPECT_EQ(Px(), px);
  EXPECT_EQ(EngineMessage(ecKeyViolation), "Key violation");
}

TEST_F(KeyedTest, AModifyThatChangesTheKeyMovesTheRecord) {
  auto cursor = Create();
  ASSERT_TRUE(cursor);
  AppendAll(cursor.get(), {10, 20, 30, 40, 50, 60, 70});
  const int n = Find(cursor.get(), 20);
  ASSERT_EQ(n, 2);
  Bytes record = IdRecord(65);
  ASSERT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecOk);
  ASSERT_EQ(PdxGetRecord(cursor.get(), record.data(), nullptr), ecOk);
  EXPECT_EQ(pdxtest::IdOf(record.data()), 65) << "the cursor follows the record";
  // A modify that keeps the key changes the record in place.
  ASSERT_EQ(Find(cursor.get(), 40), 3);
  record = IdRecord(40);
  record[10] = 'X';
  ASSERT_EQ(PdxModifyRecord(cursor.get(), record.data()), ecOk);
  cursor.reset();
  EXPECT_EQ(ChainOf(Db()), (Blocks{{10, 30, 40, 50}, {60, 65, 70}}));
  ExpectIndexMatches();
  EXPECT_EQ(Db()[kHeader + 6 + 2 * kRecordSize + 10], 'X');
}

TEST_F(KeyedTest, DeletesKeepTheOrderAndFreeEmptiedBlocks) {
  auto cursor = Create();
  ASSERT_TRUE(cursor);
  AppendAll(cursor.get(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  for (int id : {1, 2, 3, 4, 5, 8}) {
    ASSERT_NE(Find(cursor.get(), id), 0);
    ASSERT_EQ(PdxDeleteRecord(cursor.get()), ecOk) << id;
  }
  EXPECT_EQ(ChainOf(Db()), (Blocks{{6, 7, 9, 10}, {11}})) << "the emptied first block is freed";
  ExpectIndexMatches();
  // Emptied whole, the table keeps one empty block and its index no entries.
  for (int id : {6, 7, 9, 10, 11}) {
    ASSERT_NE(Find(cursor.get(), id), 0);
    ASSERT_EQ(PdxDeleteRecord(cursor.get()), ecOk) << id;
  }
  Bytes px = Px();
  EXPECT_EQ(px[0x20], 0) << "levels";
  EXPECT_EQ(Le32(px, 0x06), 0u);
  EXPECT_EQ(px.size(), 2048u);
  AppendAll(cursor.get(), {3, 1, 2});
  cursor.reset();
  EXPECT_EQ(ChainOf(Db()), (Blocks{{1, 2, 3}}));
  ExpectIndexMatches();
}

TEST_F(KeyedTest, ManyBlocksGiveAnIndexOfTwoLevels) {
  auto cursor = Create();
  ASSERT_TRUE(cursor);
  // 2042 / 10 = 204 entries fill an index block of 2K; 1500 records in 300 blocks need two.
  std::vector<int> ids(1500);
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(11));
  AppendAll(cursor.get(), ids);
  cursor.reset();
  const Index index = IndexOf(Px());
  EXPECT_EQ(index.levels, 2);
  ExpectIndexMatches();
  // The index just written is read back and accepted by the next write.
  cursor = pdxtest::Open(db_, /*readOnly=*/false);
  EXPECT_EQ(cursor->CheckWritable(), ecOk);
  EXPECT_EQ(Append(cursor.get(), 0), ecOk);
}

TEST_F(KeyedTest, AMissingIndexIsMadeByTheFirstWriteAndNotByARefusedOne) {
  auto cursor = Make({{1, 2, 3}, {4, 5}});
  ASSERT_TRUE(cursor);
  EXPECT_EQ(Append(cursor.get(), 2), ecKeyViolation);
  cursor.reset();
  EXPECT_FALSE(std::filesystem::exists(px_));
  cursor = pdxtest::Open(db_, /*readOnly=*/false);
  ASSERT_EQ(Append(cursor.get(), 6), ecOk);
  cursor.reset();
  EXPECT_EQ(ChainOf(Db()), (Blocks{{1, 2, 3}, {4, 5, 6}}));
  ExpectIndexMatches();
}

TEST_F(KeyedTest, AnIndexThatEndsAfterItsLastEntriesIsReadAndOneCutInsideThemIsNot) {
  {
    auto cursor = Create();
    ASSERT_TRUE(cursor);
    AppendAll(cursor.get(), {10, 20, 30, 40, 50, 60});
  }
  // Paradox leaves the file's last block short: 2 entries of 10 bytes after the block header.
  Bytes px = Px();
  px.resize(2048 + 6 + 2 * 10);
  WriteFileBytes(px_, px);
  auto cursor = pdxtest::Open(db_, /*readOnly=*/false);
  EXPECT_EQ(cursor->CheckWritable(), ecOk);
  cursor.reset();
  px.resize(px.size() - 1);
  WriteFileBytes(px_, px);
  cursor = pdxtest::Open(db_, /*readOnly=*/false);
  EXPECT_EQ(cursor->CheckWritable(), ecIndexMismatch);
}

// --- refusals -------------------------------------------------------------------------------

struct RefusalCase {
  const char* what;
  // Damages the table (at `db`, with its index at `px`) after it was written whole.
  std::function<void(const std::string& db, const std::string& px)> damage;
  TEngineCode expected;
};

class KeyedRefusalTest : public KeyedTest, public ::testing::WithParamInterface<RefusalCase> {};

void Patch(const std::string& path, std::size_t at, std::vector<std::uint8_t> bytes) {
  Bytes file = ReadFileBytes(path);
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  WriteFileBytes(path, file);
}

TEST_P(KeyedRefusalTest, EveryWriteIsRefusedAndNoByteChanges) {
  const RefusalCase& c = GetParam();
  {
    auto cursor = Create();
    ASSERT_TRUE(cursor);
    AppendAll(cursor.get(), {10, 20, 30, 40, 50, 60, 70});
  }
  c.damage(db_, px_);
  const Bytes db = Db(), px = Px();
  auto cursor = pdxtest::Open(db_, /*readOnly=*/false);
  ASSERT_TRUE(cursor);
  Bytes record = IdRecord(35);
  EXPECT_EQ(PdxAppendRecord(cursor.get(), record.data()), c.expected) << "append";
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 2), ecOk);
  EXPECT_EQ(PdxModifyRecord(cursor.get(), record.data()), c.expected) << "modify";
  ASSERT_EQ(PdxGotoRecord(cursor.get(), 2), ecOk);
  EXPECT_EQ(PdxDeleteRecord(cursor.get()), c.expected) << "delete";
  cursor.reset();
  EXPECT_EQ(Db(), db);
  EXPECT_EQ(Px(), px);
}

// The table's first two records (ids 10 and 20, in block 1) trade places.
void SwapFirstRecords(const std::string& db, const std::string&) {
  Bytes file = ReadFileBytes(db);
  std::swap_ranges(file.begin() + kHeader + 6, file.begin() + kHeader + 6 + kRecordSize,
                   file.begin() + kHeader + 6 + kRecordSize);
  WriteFileBytes(db, file);
}

INSTANTIATE_TEST_SUITE_P(
    Keyed, KeyedRefusalTest,
    testing::Values(
        RefusalCase{"a secondary index beside the table",
                    [](const std::string&, const std::string& px) {
                      WriteFileBytes(px.substr(0, px.size() - 3) + ".X02", {1, 2, 3});
                    },
                    ecSecondaryIndexes},
        RefusalCase{"a composite secondary index in upper case",
                    [](const std::string&, const std::string& px) {
                      WriteFileBytes(px.substr(0, px.size() - 3) + ".YG0", {1});
                    },
                    ecSecondaryIndexes},
        RefusalCase{"an index entry with another count",
                    [](const std::string&, const std::string& px) {
                      Patch(px, 2048 + 6 + 6, {0x80, 0x04});
                    },
                    ecIndexMismatch},
        RefusalCase{"an index entry with another key",
                    [](const std::string&, const std::string& px) {
                      Patch(px, 2048 + 6 + 10, {0x80, 0, 0, 41});
                    },
                    ecIndexMismatch},
        RefusalCase{"an index of another number of key fields",
                    [](const std::string&, const std::string& px) { Patch(px, 0x21, {2}); },
                    ecIndexMismatch},
        RefusalCase{"an index whose root lies outside it",
                    [](const std::string&, const std::string& px) { Patch(px, 0x1E, {9, 0}); },
                    ecIndexMismatch},
        RefusalCase{"an index whose upper level loops back to the root",
                    [](const std::string&, const std::string& px) { Patch(px, 0x20, {2}); },
                    ecIndexMismatch},
        RefusalCase{"records out of key order", SwapFirstRecords, ecIndexMismatch},
        RefusalCase{"a key field of a type without order",
                    [](const std::string& db, const std::string&) {
                      Patch(db, 0x78, {pxfMemoBlob});
                    },
                    ecInvalidFieldType}),
    [](const auto& info) { return pdxtest::TestName(info.param.what); });

TEST(KeyedReadOnlyTest, AReadOnlyCursorNeverWritesTheIndex) {
  TempDir dir;
  const std::string db = dir.file("t.db");
  WriteFileBytes(db, testsupport::PdxBuildTable(KeyedTable({{1, 2}})));
  auto cursor = pdxtest::Open(db, /*readOnly=*/true);
  Bytes record = IdRecord(3);
  EXPECT_EQ(PdxAppendRecord(cursor.get(), record.data()), ecTableReadOnly);
  cursor.reset();
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.px")));
}

// --- key order ------------------------------------------------------------------------------

// Text keys follow the table's sort order: by byte for the "ascii" orders, by collation for
// the others (where case comes second to the letter).
TEST(KeyOrderTest, TextByByteOrByCollation) {
  struct Case {
    CP_TYPE codePage;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {ascii_ANSI, {"A", "B", "a", "ab", "b"}},
      {Paradox_ascii, {"A", "B", "a", "ab", "b"}},
      {Pdox_ANSI_Intl, {"a", "A", "ab", "b", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CodePageName(c.codePage));
    TempDir dir;
    TPdxTableDef def;
    def.Level = 4;  // a level whose header carries the sort order
    def.KeyFields = 1;
    def.Fields = {{"Name", ftString, 10}};
    std::uint8_t parameters[kOpenDescriptorSize] = {1};
    parameters[kOpenDescriptorCodePage] = c.codePage;
    TPdxHandle* cursor = nullptr;
    ASSERT_EQ(PdxOpenTable(dir.file("t.db"), false, false, parameters, cursor, &def), ecOk);
    std::vector<std::uint8_t> record(10);
    for (const char* text : {"b", "B", "ab", "a", "A"}) {
      PdxInitRecord(cursor, record.data());
      PdxPutField(cursor, 1, record.data(), text);
      ASSERT_EQ(PdxAppendRecord(cursor, record.data()), ecOk) << text;
    }
    std::vector<std::string> order;
    PdxFirst(cursor);
    while (PdxGetNextRecord(cursor, record.data(), nullptr) == ecOk)
      order.emplace_back(reinterpret_cast<const char*>(record.data()));
    EXPECT_EQ(order, c.expected);
    PdxCloseTable(cursor);
  }
}

// Numbers, dates and the other fixed-width types order as their values, blank first.
TEST(KeyOrderTest, NumbersAsValuesWithBlankFirst) {
  TempDir dir;
  TPdxTableDef def;
  def.KeyFields = 2;
  def.Fields = {{"N", ftFloat, 0}, {"S", ftSmallint, 0}};
  std::uint8_t parameters[kOpenDescriptorSize] = {1};
  TPdxHandle* cursor = nullptr;
  ASSERT_EQ(PdxOpenTable(dir.file("t.db"), false, false, parameters, cursor, &def), ecOk);
  struct Key {
    std::optional<double> n;
    std::int16_t s;
  };
  const Key keys[] = {{1e10, 1}, {-2.5, 3}, {std::nullopt, 7}, {0.0, -4}, {-1e10, 0},
                      {-2.5, -3}, {0.5, 0}};
  std::vector<std::uint8_t> record(10);
  for (const Key& k : keys) {
    PdxInitRecord(cursor, record.data());
    if (k.n) PdxPutField(cursor, 1, record.data(), &*k.n);
    PdxPutField(cursor, 2, record.data(), &k.s);
    ASSERT_EQ(PdxAppendRecord(cursor, record.data()), ecOk);
  }
  std::vector<std::pair<double, int>> order;
  PdxFirst(cursor);
  while (PdxGetNextRecord(cursor, record.data(), nullptr) == ecOk) {
    double n = 0;
    std::int16_t s = 0;
    bool blank = false;
    PdxGetField(cursor, 1, record.data(), &n, blank);
    if (blank) n = -999;
    PdxGetField(cursor, 2, record.data(), &s, blank);
    order.emplace_back(n, s);
  }
  const std::vector<std::pair<double, int>> expected = {
      {-999, 7}, {-1e10, 0}, {-2.5, -3}, {-2.5, 3}, {0.0, -4}, {0.5, 0}, {1e10, 1}};
  EXPECT_EQ(order, expected);
  PdxCloseTable(cursor);
}

TEST(KeyedCreateTest, AKeyOnABlobOrOnMoreFieldsThanTheTableHasIsRefused) {
  TPdxTableDef def;
  def.Fields = {{"M", ftMemo, 20}, {"I", ftInteger, 0}};
  def.KeyFields = 1;
  EXPECT_EQ(CheckTableDef(def), ecInvalidFieldType);
  def.KeyFields = 3;
  EXPECT_EQ(CheckTableDef(def), ecInvalidParameter);
}

}  // namespace
