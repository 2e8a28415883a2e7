// Opening a table, moving through it and reading its fields: what the catalogue relies on.
#include <gtest/gtest.h>

#include <algorithm>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "dataset/NumericFields.h"
#include "dataset/StringField.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

using dstest::EventCounter;
using dstest::MakeCatalogueTable;

namespace {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetName("DsDatabase1");
    db.SetDatabaseName(dir.path().string());
    table.SetName("tGame");
    table.SetDatabase(&db);
    table.SetTableName("game");
  }
  testsupport::TempDir dir;
  TDsDatabase db;
  TDsPdxTable table;
};

TEST_F(TableTest, OpeningATableWithRecordsStandsOnTheFirstAndFiresAfterScrollOnce) {
  MakeCatalogueTable(dir.file("game.db"), {{"Alpha", 1}, {"Beta", 2}, {"Gamma", 1}});
  EventCounter events(table);
  table.Open();
  EXPECT_EQ(events.AfterOpen, 1);
  EXPECT_EQ(events.AfterScroll, 1);
  EXPECT_TRUE(table.Bof());
  EXPECT_FALSE(table.Eof());
  EXPECT_EQ(table.FieldByName("title").AsString(), "Alpha");
  EXPECT_EQ(table.FieldByName("ID").AsInteger(), 1);
}

TEST_F(TableTest, OpeningAnEmptyTableSetsTheEndFlagAndFiresNoAfterScroll) {
  MakeCatalogueTable(dir.file("game.db"), {});
  EventCounter events(table);
  table.Open();
  EXPECT_EQ(events.AfterOpen, 1);
  EXPECT_EQ(events.AfterScroll, 0);
  EXPECT_TRUE(table.Eof());
  table.First();
  EXPECT_EQ(events.AfterScroll, 1);
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.Bof());
  // No record: reading gives the empty values, Next moves nothing and fires nothing.
  EXPECT_EQ(table.FieldByName("Title").AsString(), "");
  EXPECT_TRUE(table.FieldByName("Title").AsVariant().IsNull());
  table.Next();
  EXPECT_EQ(events.AfterScroll, 1);
}

TEST_F(TableTest, NextRunsPastTheLastRecordOnceThenStops) {
  MakeCatalogueTable(dir.file("game.db"), {{"Alpha", 1}, {"Beta", 2}});
  table.Open();
  EventCounter events(table);
  table.First();
  EXPECT_EQ(events.AfterScroll, 1);
  EXPECT_TRUE(table.Bof());
  table.Next();
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Beta");
  EXPECT_FALSE(table.Eof());
  EXPECT_FALSE(table.Bof());
  table.Next();  // past the last: the end flag, the last record stays current
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Beta");
  EXPECT_EQ(events.AfterScroll, 3);
  table.Next();  // nothing moves, nothing fires
  EXPECT_EQ(events.AfterScroll, 3);
  EXPECT_EQ(events.BeforeScroll, 4);
}

TEST_F(TableTest, WalkingWithEveryRingSizeSeesEveryRecordInOrder) {
  std::vector<dstest::Row> rows;
  std::vector<std::string> titles;
  for (int i = 0; i < 12; ++i) {
    rows.push_back({"T" + std::to_string(i), i});
    titles.push_back("T" + std::to_string(i));
  }
  MakeCatalogueTable(dir.file("game.db"), rows);
  for (int ring : {1, 2, 3, 5, 20}) {
    table.SetBufferCount(ring);
    table.Open();
    EXPECT_EQ(dstest::Walk(table, "Title"), titles) << "ring " << ring;
    // Backwards from the end, and MoveBy across the ring.
    table.Last();
    EXPECT_EQ(table.FieldByName("Title").AsString(), "T11");
    std::vector<std::string> back;
    while (!table.Bof()) {
      back.push_back(table.FieldByName("Title").AsString());
      table.Prior();
    }
    EXPECT_EQ(back, std::vector<std::string>(titles.rbegin(), titles.rend())) << "ring " << ring;
    table.First();
    EXPECT_EQ(table.MoveBy(7), 7);
    EXPECT_EQ(table.FieldByName("Title").AsString(), "T7");
    EXPECT_EQ(table.MoveBy(-3), -3);
    EXPECT_EQ(table.FieldByName("Title").AsString(), "T4");
    EXPECT_EQ(table.MoveBy(100), 7);
    EXPECT_TRUE(table.Eof());
    table.Close();
  }
}

TEST_F(TableTest, ResizingTheRingOfAnOpenTableKeepsTheActiveRecord) {
  std::vector<dstest::Row> rows;
  for (int i = 0; i < 8; ++i) rows.push_back({"T" + std::to_string(i), i});
  MakeCatalogueTable(dir.file("game.db"), rows);
  table.Open();
  EXPECT_EQ(table.MoveBy(5), 5);
  for (int ring : {3, 20, 1, 2}) {
    table.SetBufferCount(ring);
    EXPECT_EQ(table.FieldByName("Title").AsString(), "T5") << "ring " << ring;
    table.Next();
    EXPECT_EQ(table.FieldByName("Title").AsString(), "T6") << "ring " << ring;
    table.MoveBy(-2);
    EXPECT_EQ(table.FieldByName("Title").AsString(), "T4") << "ring " << ring;
    table.Next();
  }
}

TEST_F(TableTest, ResizingTheRingOfAnOpenEmptyTableLeavesItEmpty) {
  MakeCatalogueTable(dir.file("game.db"), {});
  table.Open();
  table.SetBufferCount(4);
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_TRUE(table.Eof());
  table.First();
  EXPECT_TRUE(table.Bof());
  EXPECT_TRUE(table.Eof());
}

TEST_F(TableTest, BlankValuesReadAsEmptyTextZeroFalseAndNull) {
  dstest::MakeTable(dir.file("game.db"),
                    {{"Title", ftString, 10}, {"Range", ftInteger, 0}, {"Free", ftBoolean, 0}},
                    {{Variant(), Variant(), Variant()}});
  table.Open();
  for (const char* name : {"title", "RANGE", "Free"}) {
    TField& field = table.FieldByName(name);
    EXPECT_TRUE(field.IsNull()) << name;
    EXPECT_TRUE(field.AsVariant().IsNull()) << name;
  }
  EXPECT_EQ(table.FieldByName("Title").AsString(), "");
  EXPECT_EQ(table.FieldByName("Title").AsInteger(), 0);
  EXPECT_EQ(table.FieldByName("Range").AsInteger(), 0);
  EXPECT_EQ(table.FieldByName("Range").AsString(), "");
  EXPECT_FALSE(table.FieldByName("Free").AsBoolean());
  EXPECT_EQ(table.FieldByName("Free").AsString(), "");
  EXPECT_THROW(table.FieldByName("Nope"), EDatabaseError);
}

TEST_F(TableTest, PersistentFieldsAreBoundByNameWithoutRegardToCase) {
  MakeCatalogueTable(dir.file("game.db"), {{"Alpha", 7, true}});
  TStringField tGameTitle(nullptr, 20);
  tGameTitle.SetFieldName("TITLE");
  tGameTitle.SetDataSet(&table);
  TIntegerField tGameFirm;
  tGameFirm.SetFieldName("firm");
  tGameFirm.SetDataSet(&table);
  table.Open();
  EXPECT_EQ(table.FieldCount(), 2);  // only the declared fields
  EXPECT_EQ(tGameTitle.AsString(), "Alpha");
  EXPECT_EQ(tGameFirm.AsInteger(), 7);
  EXPECT_EQ(&table.FieldByName("Title"), &tGameTitle);
  EXPECT_THROW(table.FieldByName("Free"), EDatabaseError);
  table.Close();
  // A persistent field of the wrong type or of a missing name keeps the table closed.
  TStringField wrong(nullptr, 20);
  wrong.SetFieldName("Firm");
  wrong.SetDataSet(&table);
  EXPECT_THROW(table.Open(), EDatabaseError);
  EXPECT_FALSE(table.Active());
}

TEST_F(TableTest, PersistentFieldsOutliveOrDieBeforeTheirTable) {
  MakeCatalogueTable(dir.file("game.db"), {{"Alpha", 7}});
  {
    TIntegerField temporary;
    temporary.SetFieldName("Firm");
    temporary.SetDataSet(&table);
    EXPECT_EQ(table.FieldCount(), 1);
  }
  EXPECT_EQ(table.FieldCount(), 0);
  auto field = std::make_unique<TStringField>(nullptr, 20);
  {
    TDsPdxTable shortLived;
    field->SetFieldName("Title");
    field->SetDataSet(&shortLived);
  }
  EXPECT_EQ(field->DataSet(), nullptr);
  EXPECT_THROW(field->AsString(), EDatabaseError);
}

// "game.DB", "game" and "GAME.db" name one file; on disk its name may differ in case.
TEST_F(TableTest, TableNamesWithAndWithoutExtensionNameTheSameFile) {
  MakeCatalogueTable(dir.file("game.DB"), {{"Alpha", 1}});
  for (const char* name : {"game.DB", "game", "GAME.db", "game.txt"}) {
    table.Close();
    table.SetTableName(name);
    ASSERT_NO_THROW(table.Open()) << name;
    EXPECT_EQ(table.FieldByName("Title").AsString(), "Alpha") << name;
  }
}

TEST_F(TableTest, TwoFilesDifferingOnlyInCaseAreAnErrorNamingBoth) {
  MakeCatalogueTable(dir.file("Game.db"), {{"Alpha", 1}});
  MakeCatalogueTable(dir.file("GAME.db"), {{"Beta", 1}});
  try {
    table.Open();
    FAIL() << "opened an ambiguous table";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("GAME.db"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Game.db"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(table.Active());
}

TEST_F(TableTest, OpeningFailuresGiveTheirMessages) {
  TDsPdxTable orphan;
  orphan.SetName("tOrphan");
  orphan.SetTableName("game");
  try {
    orphan.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "tOrphan: Missing Database property");
  }
  table.SetTableName("");
  try {
    table.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "tGame: Missing TableName property");
  }
  table.SetTableName("missing");
  try {
    table.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file");
  }
  EXPECT_FALSE(table.Active());
}

TEST_F(TableTest, DuplicateFieldNamesGetASuffix) {
  dstest::MakeTable(dir.file("game.db"),
                    {{"Name", ftString, 5}, {"Xxxx", ftInteger, 0}, {"Name_1", ftInteger, 0}},
                    {{Variant("a"), Variant(2), Variant(3)}});
  // Tables are built with unique names, so rename a field in the file's name list.
  std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(dir.file("game.db"));
  const std::string other = "Xxxx";
  auto it = std::search(bytes.begin(), bytes.end(), other.begin(), other.end());
  ASSERT_NE(it, bytes.end());
  const std::string replacement = "NAME";
  std::copy(replacement.begin(), replacement.end(), it);
  testsupport::WriteFileBytes(dir.file("game.db"), bytes);
  table.Open();
  ASSERT_EQ(table.FieldDefs().Count(), 3);
  EXPECT_EQ(table.FieldDefs()[0].Name, "Name");
  EXPECT_EQ(table.FieldDefs()[1].Name, "NAME_1");
  // The third is called Name_1 already: the counter goes on until the name is free.
  EXPECT_EQ(table.FieldDefs()[2].Name, "Name_1_1");
  EXPECT_EQ(table.FieldByName("name_1").AsInteger(), 2);
}

TEST_F(TableTest, FieldDefinitionsOfAClosedTableComeFromATemporaryCursor) {
  MakeCatalogueTable(dir.file("game.db"), {});
  table.InitFieldDefs();
  EXPECT_FALSE(table.Active());
  EXPECT_FALSE(db.Connected());
  ASSERT_EQ(table.FieldDefs().Count(), 4);
  EXPECT_EQ(table.FieldDefs()[0].DataType, ftAutoInc);
  EXPECT_TRUE(table.FieldDefs()[0].ReadOnly);
  EXPECT_EQ(table.FieldDefs()[1].Size, 20);
  table.SetTableName("missing");
  table.InitFieldDefs();  // silent: the definitions stay
  EXPECT_EQ(table.FieldDefs().Count(), 4);
}

}  // namespace
