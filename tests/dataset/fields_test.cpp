// Field objects of every kind the corpus holds, read as text and as values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/DsLocale.h"
#include "engine/DsValues.h"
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

}  // namespace
