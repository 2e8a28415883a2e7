// Tables that the engine creates, appends to and deletes from, read back through pxlib with the
// same field definitions, values, blanks and record counts: every field type both know, at
// every table level and block size the engine creates, with deletions that shift records and
// that free blocks, and appends that take the freed blocks again so that the chain runs out of
// file order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tests/interop/EngineTable.h"
#include "tests/interop/InteropTable.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

using testsupport::TempDir;

struct EngineCase {
  const char* name;
  std::int16_t level;
  std::uint8_t blockUnits;
  int records;                 // appended first
  std::vector<int> deletions;  // record numbers from 1, each in the table as it stands then
  int appendedAfter;           // appended after the deletions
  bool wide = false;           // WideColumns() instead of AllKinds()
};

std::ostream& operator<<(std::ostream& os, const EngineCase& c) {
  return os << c.name;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The record size of AllKinds() is 78 bytes: a 1K block holds 13 records, a 2K block 26. With
// 40 records in 1K blocks (13, 13, 13, 1), deleting record 40 frees the last block,
// deletions of record 2 and 20 shift records, twelve deletions of record 13 then empty and
// free the second; 30 appends find the third block full, take both freed blocks and add a
// fifth, so the chain runs 1, 3, 2, 4, 5.
const std::vector<int> kShiftAndFree = Join({40, 2, 20}, Repeat(13, 12));

const EngineCase kEngineCases[] = {
    {"Empty", 7, 2, 0, {}, 0},
    {"OneRecord", 7, 2, 1, {}, 0},
    {"EverythingDeleted", 7, 1, 30, Repeat(1, 30), 0},
    {"EverythingDeletedThenRefilled", 7, 1, 30, Repeat(1, 30), 20},
    {"Level3", 3, 1, 40, kShiftAndFree, 30},
    {"Level4", 4, 1, 40, kShiftAndFree, 30},
    {"Level5", 5, 1, 40, kShiftAndFree, 30},
    {"Level7", 7, 1, 40, kShiftAndFree, 30},
    {"Blocks4K", 7, 4, 300, {1, 52, 200}, 5},
    {"Blocks8K", 7, 8, 300, {}, 0},
    {"Blocks16K", 5, 16, 500, {}, 0},
    {"Blocks32K", 7, 32, 1000, {500}, 0},
    // Records of 1785 bytes, one to a 2K block: every append past the first takes a block,
    // every deletion frees one. (No case ends with the first block empty and records after it:
    // the engine keeps that block in the chain, and pxlib misreads a chain that starts with an
    // empty block, its own deletions' chains included.)
    {"OneRecordPerBlock", 7, 2, 6, {3, 2, 4}, 4, true},
    {"OneRecordPerBlockLevel3", 3, 2, 6, {6, 2}, 3, true},
};

class EngineWrites : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineWrites, PxlibReadsTheSameTable) {
  const EngineCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("engine.db");
  const std::vector<Column> columns = c.wide ? WideColumns() : AllKinds();
  std::vector<Row> rows;
  {
    Cursor cursor;
    ASSERT_EQ(EngineCreate(path, columns, c.level, c.blockUnits, ascii_ANSI, cursor), 0);
    int n = 0;
    for (; n < c.records; ++n) {
      rows.push_back(SampleRow(columns, n));
      ASSERT_EQ(EngineAppend(cursor.get(), columns, rows.back()), 0) << "append " << n;
    }
    for (const int number : c.deletions) {
      ASSERT_EQ(EngineDelete(cursor.get(), number), 0) << "delete " << number;
      rows.erase(rows.begin() + (number - 1));
    }
    for (; n < c.records + c.appendedAfter; ++n) {
      rows.push_back(SampleRow(columns, n));
      ASSERT_EQ(EngineAppend(cursor.get(), columns, rows.back()), 0) << "append " << n;
    }
  }

  Table table;
  ASSERT_EQ(PxRead(path, table), "");
  ASSERT_EQ(table.columns.size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(table.columns[i].name, columns[i].name);
    EXPECT_EQ(table.columns[i].kind, columns[i].kind) << columns[i].name;
    EXPECT_EQ(table.columns[i].size, columns[i].size) << columns[i].name;
  }
  ExpectSameRows(columns, rows, table.rows);

  // The engine reads its own table the same way.
  Table again;
  std::int32_t count = -1;
  ASSERT_EQ(EngineRead(path, ascii_ANSI, again, count), 0);
  EXPECT_EQ(count, static_cast<std::int32_t>(rows.size()));
  ExpectSameRows(columns, rows, again.rows);
}

INSTANTIATE_TEST_SUITE_P(Tables, EngineWrites, ::testing::ValuesIn(kEngineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine writing into a table that pxlib wrote, with an empty block that pxlib's deletions
// left in the chain: appends go into pxlib's last block and then new blocks, deletions shift
// and free, and pxlib reads the result. (pxlib leaves the last autoincrement value at 0 when
// it is given the values, so the table has none.)
TEST(EngineWritesPxlibTable, PxlibReadsTheResult) {
  TempDir dir;
  const std::string path = dir.file("mixed.db");
  std::vector<Column> columns = AllKinds();
  columns.erase(columns.begin());  // the autoincrement
  std::vector<Row> rows = SampleRows(columns, 60);
  ASSERT_EQ(PxWrite(path, columns, rows, 70, Repeat(26, 26)), "");  // empties the second block
  rows.erase(rows.begin() + 26, rows.begin() + 52);
  {
    std::uint8_t parameters[kOpenDescriptorSize] = {};
    parameters[kOpenDescriptorCodePage] = ascii_ANSI;
    TPdxHandle* opened = nullptr;
    ASSERT_EQ(PdxOpenTable(path, false, false, parameters, opened), 0);
    const Cursor cursor(opened);
    for (int n = 60; n < 100; ++n) {
      rows.push_back(SampleRow(columns, n));
      ASSERT_EQ(EngineAppend(cursor.get(), columns, rows.back()), 0) << "append " << n;
    }
    for (const int number : {1, 30, 40}) {
      ASSERT_EQ(EngineDelete(cursor.get(), number), 0) << "delete " << number;
      rows.erase(rows.begin() + (number - 1));
    }
  }
  Table table;
  ASSERT_EQ(PxRead(path, table), "");
  ExpectSameRows(columns, rows, table.rows);
}

}  // namespace
}  // namespace interop
