// Scroll handlers that re-filter another table, as the catalogue links makers and phones, and
// calculated fields computed on every read.
#include <gtest/gtest.h>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/StringField.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(CascadeTest, MovingTheMakerFiltersItsPhonesInsideTheMove) {
  testsupport::TempDir dir;
  dstest::MakeCatalogueTable(dir.file("firm.db"), {{"Nokla"}, {"Sony"}, {"Empty"}});
  dstest::MakeCatalogueTable(dir.file("tel.db"), {{"N70", 1}, {"K750", 2}, {"N80", 1}});
  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  TDsPdxTable tFirm, tTel;
  for (auto [t, name] : {std::pair{&tFirm, "firm"}, std::pair{&tTel, "tel"}}) {
    t->SetDatabase(&db);
    t->SetTableName(name);
    t->SetReadOnly(true);
  }
  bool linksEnabled = false;
  std::vector<std::vector<std::string>> phonesSeen;
  tFirm.AfterScroll = [&](TDataSet& firm) {
    if (!linksEnabled) return;
    tTel.SetFiltered(false);
    tTel.SetFilter("firm=" + firm.FieldByName("Id").AsString());
    tTel.SetFiltered(true);
    std::vector<std::string> phones;
    for (; !tTel.Eof(); tTel.Next()) phones.push_back(tTel.FieldByName("Title").AsString());
    phonesSeen.push_back(phones);
  };
  tFirm.Open();
  tTel.Open();
  EXPECT_TRUE(phonesSeen.empty());
  EXPECT_FALSE(tTel.Filtered());
  linksEnabled = true;
  for (tFirm.First(); !tFirm.Eof(); tFirm.Next()) {
  }
  // First, two moves, and the move past the end (which re-filters for the last maker).
  EXPECT_EQ(phonesSeen, (std::vector<std::vector<std::string>>{{"N70", "N80"}, {"K750"}, {}, {}}));
  ASSERT_TRUE(tFirm.Locate("id", Variant(2), 0));
  EXPECT_EQ(phonesSeen.back(), std::vector<std::string>{"K750"});
}

TEST(CalculatedFieldTest, CalculatedFieldsAreComputedForEveryRecordAndLookup) {
  testsupport::TempDir dir;
  dstest::MakeCatalogueTable(dir.file("game.db"), {{"Alpha", 1}, {"Beta", 2}});
  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("game");
  TStringField title(nullptr, 20);
  title.SetFieldName("Title");
  title.SetDataSet(&table);
  TStringField caption(nullptr, 30);
  caption.SetFieldName("Caption");
  caption.SetFieldKind(TFieldKind::fkCalculated);
  caption.SetDataSet(&table);
  int calculations = 0;
  table.OnCalcFields = [&](TDataSet&) {
    ++calculations;
    caption.SetAsString("[" + title.AsString() + "]");
  };
  table.Open();
  EXPECT_EQ(caption.AsString(), "[Alpha]");
  table.Next();
  EXPECT_EQ(caption.AsString(), "[Beta]");
  EXPECT_EQ(table.Lookup("title", Variant("Alpha"), "Caption"), Variant("[Alpha]"));
  EXPECT_GE(calculations, 3);
  // Outside the calculation the field cannot be written.
  EXPECT_THROW(caption.SetAsString("x"), EDatabaseError);
}

class CalculatedFieldRingTest : public dstest::PhoneTable {};

// A calculated field is computed for each record as it is read into the ring, from that record's
// own values and number, not from the active record's.
TEST_F(CalculatedFieldRingTest, CalculatedFieldsBelongToTheRecordTheyWereComputedFor) {
  TStringField title(nullptr, 20);
  title.SetFieldName("Title");
  title.SetDataSet(&table);
  TStringField label(nullptr, 30);
  label.SetFieldName("Label");
  label.SetFieldKind(TFieldKind::fkCalculated);
  label.SetDataSet(&table);
  table.OnCalcFields = [&](TDataSet&) {
    label.SetAsString(title.AsString() + "#" + std::to_string(table.RecNo()));
  };
  for (int ring : {1, 3, 8}) {
    SCOPED_TRACE("ring " + std::to_string(ring));
    table.SetBufferCount(ring);
    table.Open();
    EXPECT_EQ(dstest::Walk(table, "Label"),
              (std::vector<std::string>{"A1#1", "B1#2", "A2#3", "C1#4", "B2#5"}));
    ASSERT_TRUE(table.Locate("id", Variant(3), 0));
    EXPECT_EQ(label.AsString(), "A2#3");
    table.Prior();
    EXPECT_EQ(label.AsString(), "B1#2");
    EXPECT_EQ(table.Lookup("id", Variant(4), "Label"), Variant("C1#4"));
    table.Close();
  }
}

}  // namespace
