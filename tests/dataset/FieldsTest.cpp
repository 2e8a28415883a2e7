// Field objects of every kind the corpus holds, read as text and as values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/DsByteCoding.h"
#include "engine/DsLocale.h"
#include "engine/DsValues.h"
#include "paradox/PdxField.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace {

class CorpusFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDsLocaleSettings s;
    s.ShortDateFormat = "yyyy-mm-dd";
    s.ShortTimeFormat = "hh:nn:ss";
    previous = TDsLocale::Install(s);
  }
  void TearDown() override { TDsLocale::Install(previous); }
  // The AsString values of a field over every record.
  std::vector<std::string> Texts(const std::string& file, const std::string& field) {
    TDsDatabase db;
    db.SetDatabaseName((testsupport::CorpusDir() / "fields").string());
    TDsPdxTable table;
    table.SetDatabase(&db);
    table.SetTableName(file);
    table.SetReadOnly(true);
    table.Open();
    std::vector<std::string> texts;
    for (; !table.Eof(); table.Next()) texts.push_back(table.FieldByName(field).AsString());
    return texts;
  }
  TDsLocaleSettings previous;
};

TEST_F(CorpusFieldTest, ValuesOfEachTypeAsText) {
  REQUIRE_CORPUS();
  struct Case {
    const char* file;
    const char* field;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"date5", "DATE", {"2018-01-01", "2018-02-01", "2018-01-02"}},
      {"date5", "time", {"10:00:00", "10:30:00", "09:25:25"}},
      {"time", "Time", {"01:00:01", "", "03:00:03"}},
      {"timestamp", "Timestamp", {"", "2020-02-01 01:00:01"}},
      {"logical", "BOOL", {"True", "False", "True", "True"}},
      {"long", "LONG", {"1", "2", ""}},
      {"bcd", "A", {"1,23", "-1,23", "0"}},
      {"bcd", "B", {"1", "-1", ""}},
  };
  TDsLocaleSettings s = TDsLocale::Settings();
  s.DecimalSeparator = ',';
  TDsLocale::Install(s);
  for (const Case& c : cases) {
    std::vector<std::string> texts = Texts(c.file, c.field);
    texts.resize(c.texts.size());
    EXPECT_EQ(texts, c.texts) << c.file << "." << c.field;
  }
}

TEST_F(CorpusFieldTest, DatesAndTimesAsValues) {
  REQUIRE_CORPUS();
  TDsDatabase db;
  db.SetDatabaseName((testsupport::CorpusDir() / "fields").string());
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("date5");
  table.SetReadOnly(true);
  table.Open();
  const TDateTime date = table.FieldByName("DATE").AsDateTime();
  EXPECT_DOUBLE_EQ(date, EncodeDayNumber(2018, 1, 1) - kDeltaDate);
  EXPECT_NEAR(table.FieldByName("TIME").AsDateTime(), 10.0 / 24, 1e-9);
  EXPECT_EQ(table.FieldByName("DATE").AsVariant().GetKind(), Variant::Kind::DateTime);
  EXPECT_THROW(table.FieldByName("DATE").AsInteger(), EDatabaseError);
  table.Close();
  table.SetTableName("bcd");
  table.Open();
  EXPECT_DOUBLE_EQ(table.FieldByName("A").AsFloat(), 1.23);
  EXPECT_EQ(table.FieldByName("A").AsInteger(), 1);
  EXPECT_EQ(table.FieldDefs()[0].Size, 2);
  EXPECT_EQ(table.FieldDefs()[0].Precision, 32);
}

// A number, currency or time stamp slot as Paradox stores it: the flipped big-endian double.
std::vector<std::uint8_t> DoubleSlot(double value) {
  std::vector<std::uint8_t> slot(8);
  std::memcpy(slot.data(), &value, 8);
  EncodeFlippedDouble(slot.data());
  return slot;
}

// A table of one field of `type` holding one record per slot, opened read-only.
class OneFieldTable {
 public:
  OneFieldTable(std::uint8_t type, const std::vector<std::vector<std::uint8_t>>& slots) {
    testsupport::PdxTableSpec layout;
    layout.fields = {{type, 8, "Value"}};
    layout.blocks.emplace_back();
    for (const auto& slot : slots)
      layout.blocks.back().records.push_back(testsupport::PdxRecord(layout, {slot}));
    testsupport::WriteFileBytes(dir_.file("values.db"), testsupport::PdxBuildTable(layout));
    db_.SetDatabaseName(dir_.path().string());
    table_.SetDatabase(&db_);
    table_.SetTableName("values");
    table_.SetReadOnly(true);
    table_.Open();
  }
  TDsPdxTable& Table() { return table_; }
  TField& Value() { return table_.FieldByName("Value"); }

 private:
  testsupport::TempDir dir_;
  TDsDatabase db_;  // outlives the table, which unregisters from it
  TDsPdxTable table_;
};

// The field object and the engine's own conversion read a time stamp alike, also one that no
// calendar has (a damaged table): that gives 0, never an undefined conversion.
TEST(TimeStampFieldTest, ReadsAsTheEngineDecodesIt) {
  const double day2005 = EncodeDayNumber(2005, 1, 1);
  struct Case {
    double ms;
    TDateTime expected;
  } cases[] = {
      {day2005 * 86400000 + 45000000, day2005 - kDeltaDate + 45000000.0 / 86400000},
      {day2005 * 86400000 + 0.6, day2005 - kDeltaDate + 1.0 / 86400000},  // to the millisecond
      {3652059.0 * 86400000, 3652059 - kDeltaDate},                       // 31 December 9999
      {3652060.0 * 86400000, 0},
      {1e16, 0},
      {-1e16, 0},
      {1e300, 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  std::vector<std::vector<std::uint8_t>> slots;
  for (const Case& c : cases) slots.push_back(DoubleSlot(c.ms));
  OneFieldTable stamps(pxfTimestamp, slots);
  TDsPdxTable& table = stamps.Table();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    ASSERT_FALSE(table.Eof());
    EXPECT_DOUBLE_EQ(stamps.Value().AsDateTime(), c.expected);
    EXPECT_DOUBLE_EQ(MsTimeStampToDateTime(c.ms), c.expected);
    table.Next();
  }
}

// The field object and the engine show a currency alike: four decimals at most, and a value too
// large for a count of ten-thousandths in full rather than an unspecified number.
TEST(CurrencyFieldTest, TextAsTheEngineShowsIt) {
  TDsLocaleSettings s;
  s.DecimalSeparator = '.';
  const TDsLocaleSettings previous = TDsLocale::Install(s);
  const std::pair<double, std::string> cases[] = {
      {12.34567, "12.3457"},     {-0.5, "-0.5"}, {1e30, "1E30"}, {-1e19, "-1E19"},
      {9e14, "900000000000000"},
  };
  std::vector<std::vector<std::uint8_t>> slots;
  for (const auto& c : cases) slots.push_back(DoubleSlot(c.first));
  OneFieldTable money(pxfCurrency, slots);
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(money.Value().AsString(), text);
    EXPECT_EQ(CurrencyToStr(value), text);
    money.Table().Next();
  }
  TDsLocale::Install(previous);
}

}  // namespace
