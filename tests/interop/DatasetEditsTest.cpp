// Records inserted, appended, edited and deleted through the table dataset, with values set
// through its field objects, read back through pxlib: every field type both know, blanks set
// and cleared, the autoincrement numbers the engine gives, and the record count. The values
// travel through the field objects' own conversions (date-times, BCD, currency), so pxlib sees
// what a screen would have written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "paradox/DsCP.h"
#include "tests/interop/EngineTable.h"
#include "tests/interop/InteropTable.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

using testsupport::TempDir;

constexpr std::int64_t kMsPerDay = 86400000;

// A day number and milliseconds of the day as a date-time: days counted from 30 December 1899
// (pxlib's calendar places it), the time of day added after it and taken away before it.
TDateTime DateTimeOf(std::int64_t day, std::int64_t ms) {
  static const long kDayZero = PxMakeDate(1899, 12, 30);
  const double whole = static_cast<double>(day - kDayZero);
  const double fraction = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  return day >= kDayZero ? whole + fraction : whole - fraction;
}

// Writes the row's values into the record being edited or inserted through the field objects'
// setters; a blank cell clears the field. The autoincrement is the table's to give.
void SetRow(TDsPdxTable& table, const std::vector<Column>& columns, const Row& row) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].kind == Kind::AutoInc) continue;
    TField& field = *table.Fields(static_cast<int>(c));
    SCOPED_TRACE(field.FieldName());
    if (!row[c]) {
      field.Clear();
      continue;
    }
    const Value& value = *row[c];
    switch (columns[c].kind) {
      case Kind::Alpha:
      case Kind::Bytes:
        field.SetAsString(std::get<std::string>(value));
        break;
      case Kind::BCD:
        field.SetAsFloat(std::strtod(std::get<std::string>(value).c_str(), nullptr));
        break;
      case Kind::Short:
      case Kind::Long:
        field.SetAsInteger(static_cast<std::int32_t>(std::get<std::int64_t>(value)));
        break;
      case Kind::Logical:
        field.SetAsBoolean(std::get<std::int64_t>(value) != 0);
        break;
      case Kind::Date:
        field.SetAsDateTime(DateTimeOf(std::get<std::int64_t>(value), 0));
        break;
      case Kind::Time:
        field.SetAsDateTime(DateTimeOf(PxMakeDate(1899, 12, 30), std::get<std::int64_t>(value)));
        break;
      case Kind::Timestamp: {
        const auto ms = static_cast<std::int64_t>(std::get<double>(value));
        field.SetAsDateTime(DateTimeOf(ms / kMsPerDay, ms % kMsPerDay));
        break;
      }
      case Kind::Currency:
      case Kind::Number:
        field.SetAsFloat(std::get<double>(value));
        break;
      case Kind::AutoInc:
        break;
    }
  }
}

// Sample row n as written through the fields: a time field holds a time of the day, so the
// sample's times past midnight wrap into the day.
Row Sample(const std::vector<Column>& columns, int n) {
  Row row = SampleRow(columns, n);
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c].kind == Kind::Time && row[c])
      row[c] = std::get<std::int64_t>(*row[c]) % kMsPerDay;
  return row;
}

// Sample row n as the table holds it under autoincrement number `id`.
Row WithId(const std::vector<Column>& columns, int n, int id) {
  Row row = Sample(columns, n);
  row[0] = std::int64_t{id};
  return row;
}

class DatasetEdits : public ::testing::Test {
 protected:
  // Creates the table through the engine with 1K blocks (13 records of AllKinds() to a block)
  // and opens it through the dataset components.
  void SetUp() override {
    Cursor cursor;
    ASSERT_EQ(EngineCreate(path, columns, 7, 1, ascii_ANSI, cursor), 0);
    cursor.reset();
    db.SetDatabaseName(dir.path().string());
    table.SetName("tEdits");
    table.SetDatabase(&db);
    table.SetTableName("edits");
    table.Open();
  }

  void AppendRow(int n) {
    table.Append();
    SetRow(table, columns, Sample(columns, n));
    table.Post();
  }
  void EditRow(int id, int n) {
    ASSERT_TRUE(table.Locate("Id", Variant(id), 0)) << id;
    table.Edit();
    SetRow(table, columns, Sample(columns, n));
    table.Post();
  }
  void DeleteRow(int id) {
    ASSERT_TRUE(table.Locate("Id", Variant(id), 0)) << id;
    table.Delete();
  }
  // Closes the table and compares what pxlib reads with `expected`.
  void ExpectPxlibReads(const std::vector<Row>& expected) {
    EXPECT_EQ(table.RecordCount(), static_cast<int>(expected.size()));
    table.Close();
    Table read;
    ASSERT_EQ(PxRead(path, read), "");
    ExpectSameRows(columns, expected, read.rows);
  }

  TempDir dir;
  const std::string path = dir.file("edits.db");
  const std::vector<Column> columns = AllKinds();
  TDsDatabase db;
  TDsPdxTable table;
};

TEST_F(DatasetEdits, InsertAppendEditAndDeleteReachPxlib) {
  for (int n = 0; n < 3; ++n) AppendRow(n);
  // An insert before the first record: the table has no key, so it is stored last.
  table.First();
  table.Insert();
  SetRow(table, columns, Sample(columns, 3));
  table.Post();
  EXPECT_EQ(table.FieldByName("Id").AsInteger(), 4);
  AppendRow(4);
  AppendRow(5);  // blank throughout but for its number

  EditRow(2, 7);  // every value changed, one blank set and one cleared
  EditRow(6, 8);  // a blank record filled
  EditRow(3, 5);  // a filled record blanked
  DeleteRow(1);
  DeleteRow(4);

  ExpectPxlibReads(
      {WithId(columns, 7, 2), WithId(columns, 5, 3), WithId(columns, 4, 5), WithId(columns, 8, 6)});
}

// Appends fill three blocks; the second block's records are all deleted, which frees it, and
// later appends fill the third block and then take the freed one instead of growing the file,
// so the chain runs out of file order (1, 3, 2). Edits land in the first and the last blocks.
TEST_F(DatasetEdits, ADeletionFreesABlockThatLaterAppendsTake) {
  for (int n = 0; n < 30; ++n) AppendRow(n);  // blocks of 13, 13, 4
  const auto threeBlocks = std::filesystem::file_size(path);
  EditRow(5, 40);
  EditRow(28, 41);
  for (int id = 14; id <= 26; ++id) DeleteRow(id);
  for (int n = 30; n < 52; ++n) AppendRow(n);  // 9 into the third block, 13 into the freed one
  EXPECT_EQ(std::filesystem::file_size(path), threeBlocks);
  EditRow(50, 42);

  std::vector<Row> expected;
  for (int id = 1; id <= 52; ++id) {
    if (id >= 14 && id <= 26) continue;
    const int n = id == 5 ? 40 : id == 28 ? 41 : id == 50 ? 42 : id - 1;
    expected.push_back(WithId(columns, n, id));
  }
  ExpectPxlibReads(expected);
}

}  // namespace
}  // namespace interop
