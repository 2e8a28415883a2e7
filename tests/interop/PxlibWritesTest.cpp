// Tables that pxlib writes, read back through the engine's flat functions with the same field
// definitions, values, blanks and record counts: every field type both know, at the file
// versions pxlib writes, over one and several blocks, after pxlib's own deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DsCustomHandle.h"
#include "engine/DsValues.h"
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

struct PxlibCase {
  const char* name;
  int version;  // pxlib's file version: 50 or 70
  int records;
  std::vector<int> deletions;  // 0-based positions, each in the table as it stands then
  bool wide = false;           // WideColumns() instead of AllKinds()
};

std::ostream& operator<<(std::ostream& os, const PxlibCase& c) {
  return os << c.name;
}

// The record size of AllKinds() is 78 bytes: a 2K block holds 26 records.
const PxlibCase kPxlibCases[] = {
    {"Empty50", 50, 0, {}},
    {"Empty70", 70, 0, {}},
    {"OneRecord50", 50, 1, {}},
    {"OneRecord70", 70, 1, {}},
    {"FourBlocks50", 50, 100, {}},
    {"FourBlocks70", 70, 100, {}},
    {"DeletionsInsideBlocks", 70, 100, {0, 30, 30, 96}},
    {"DeletionsEmptyingABlock", 70, 60, Repeat(26, 26)},
    // pxlib gives records of WideColumns() 16K blocks of 9 records.
    {"WideRecords", 70, 30, {}, true},
    {"WideDeletionsEmptyingABlock", 50, 20, Repeat(9, 9), true},
};

class PxlibWrites : public ::testing::TestWithParam<PxlibCase> {};

TEST_P(PxlibWrites, EngineReadsTheSameTable) {
  const PxlibCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("px.db");
  const std::vector<Column> columns = c.wide ? WideColumns() : AllKinds();
  std::vector<Row> rows = SampleRows(columns, c.records);
  ASSERT_EQ(PxWrite(path, columns, rows, c.version, c.deletions), "");
  for (const int position : c.deletions) rows.erase(rows.begin() + position);

  Table table;
  std::int32_t count = -1;
  ASSERT_EQ(EngineRead(path, ascii_ANSI, table, count), 0);
  ASSERT_EQ(table.columns.size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(table.columns[i].name, columns[i].name);
    EXPECT_EQ(table.columns[i].kind, columns[i].kind) << columns[i].name;
    EXPECT_EQ(table.columns[i].size, columns[i].size) << columns[i].name;
  }
  EXPECT_EQ(count, static_cast<std::int32_t>(rows.size()));
  ExpectSameRows(columns, rows, table.rows);
}

INSTANTIATE_TEST_SUITE_P(Tables, PxlibWrites, ::testing::ValuesIn(kPxlibCases),
                         [](const auto& info) { return std::string(info.param.name); });

// pxlib writes memos into the blob file itself, short ones sub-allocated in shared blocks and
// longer ones in blocks of their own: the engine reads both kinds, and blobs it writes into the
// same file afterwards read back beside pxlib's.
TEST(PxlibMemos, EngineReadsThemAndAddsItsOwn) {
  constexpr int kSlot = 30;  // a leader of 20 bytes
  std::vector<std::string> values;
  for (const std::size_t length : {5, 20, 21, 100, 2047, 2048, 3000, 5000, 70000}) {
    std::string value(length, ' ');
    for (std::size_t i = 0; i < length; ++i)
      value[i] = static_cast<char>(i % 61 == 60 ? '\xE9' : 'a' + (i * 7 + length) % 26);
    values.push_back(value);
  }
  for (const bool formatted : {false, true}) {
    SCOPED_TRACE(formatted ? "formatted memo" : "memo");
    TempDir dir;
    const std::string path = dir.file("memo.db");
    ASSERT_EQ(PxWriteMemos(path, formatted, kSlot, values), "");

    std::vector<std::string> expected = values;
    for (const bool reading : {false, true}) {
      std::uint8_t parameters[kOpenDescriptorSize] = {};
      parameters[kOpenDescriptorCodePage] = ascii_ANSI;
      TPdxHandle* opened = nullptr;
      ASSERT_EQ(PdxOpenTable(path, reading, false, parameters, opened), 0);
      const Cursor cursor(opened);
      std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
      std::vector<std::string> read;
      PdxFirst(cursor.get());
      while (PdxGetNextRecord(cursor.get(), record.data(), nullptr) == 0) {
        std::uint32_t size = 0, got = 0;
        ASSERT_EQ(PdxGetBlobSize(cursor.get(), record.data(), 2, size), 0);
        std::string value(size, '\0');
        ASSERT_EQ(PdxGetBlob(cursor.get(), record.data(), 2, 0, size, value.data(), got), 0);
        value.resize(got);
        read.push_back(value);
      }
      EXPECT_EQ(read, expected);
      if (reading) break;
      // Two values of the engine's own after pxlib's, one in the leader and one in a block.
      for (const std::size_t length : {6000, 10}) {
        const std::string value(length, formatted ? 'F' : 'M');
        PdxInitRecord(cursor.get(), record.data());
        ASSERT_EQ(PdxSetBlob(cursor.get(), record.data(), 2, value.data(),
                             static_cast<std::uint32_t>(length)),
                  0);
        ASSERT_EQ(PdxAppendRecord(cursor.get(), record.data()), 0);
        expected.push_back(value);
      }
    }
  }
}

// The raw comparison above cannot tell whether both sides count days and milliseconds from the
// same origin; pxlib's own calendar functions can.
TEST(PxlibCalendar, DayNumbersAndTimesAgreeWithTheEngine) {
  struct Day {
    int year, month, day;
    const char* text;
  };
  const Day days[] = {{1, 1, 1, "0001-01-01"},    {1899, 12, 30, "1899-12-30"},
                      {1900, 3, 1, "1900-03-01"}, {2000, 2, 29, "2000-02-29"},
                      {2005, 1, 1, "2005-01-01"}, {9999, 12, 31, "9999-12-31"}};
  for (const Day& d : days) {
    const std::int32_t engine = EncodeDayNumber(d.year, d.month, d.day);
    EXPECT_EQ(PxMakeDate(d.year, d.month, d.day), engine) << d.text;
    EXPECT_EQ(PxDateText(engine), d.text);
  }
  EXPECT_EQ(PxMakeTime(12, 30, 0), 45000000);
  EXPECT_EQ(PxMakeTimestamp(2005, 1, 1, 12, 30, 0),
            EncodeDayNumber(2005, 1, 1) * 86400000.0 + 45000000);
}

}  // namespace
}  // namespace interop
