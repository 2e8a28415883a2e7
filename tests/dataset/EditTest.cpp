// Editing through the table: inserted, changed and deleted records reach the file, as a fresh
// table and pdxtool read it back; read-only tables and records refuse every change.
#include <gtest/gtest.h>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

using dstest::Walk;

namespace {

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dstest::MakeCatalogueTable(dir.file("game.db"), {{"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}});
    db.SetDatabaseName(dir.path().string());
    table.SetName("tGame");
    table.SetDatabase(&db);
    table.SetTableName("game");
  }
  // The titles as another reader of the file sees them.
  std::vector<std::string> TitlesOnDisk() {
    TDsPdxTable other;
    other.SetDatabase(&db);
    other.SetTableName("game");
    other.SetReadOnly(true);
    other.Open();
    return Walk(other, "Title");
  }
  testsupport::TempDir dir;
  TDsDatabase db;
  TDsPdxTable table;
};

TEST_F(EditTest, InsertEditAndDeleteReachTheFile) {
  table.Open();
  dstest::EventCounter events(table);
  table.Append();
  EXPECT_EQ(table.State(), TDataSetState::dsInsert);
  table.FieldByName("Title").SetAsString("Delta");
  table.FieldByName("Firm").SetAsInteger(4);
  table.FieldByName("Free").SetAsBoolean(true);
  EXPECT_TRUE(table.Modified());
  table.Post();
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Delta");
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));

  ASSERT_TRUE(table.Locate("title", Variant("Beta"), 0));
  table.Edit();
  table.FieldByName("Title").SetAsString("Bravo");
  table.Post();
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Bravo");

  ASSERT_TRUE(table.Locate("title", Variant("Alpha"), 0));
  table.Delete();
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Bravo");
  EXPECT_EQ(TitlesOnDisk(), (std::vector<std::string>{"Bravo", "Gamma", "Delta"}));
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_GE(events.AfterScroll, 3);

  const testsupport::RunResult dump =
      testsupport::Run({PDXTOOL_PATH, "dump", "--format", "csv", dir.file("game.db")});
  ASSERT_EQ(dump.status, 0) << dump.err;
  for (const char* text : {"Bravo", "Gamma", "Delta"})
    EXPECT_NE(dump.out.find(text), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("Alpha"), std::string::npos) << dump.out;
}

TEST_F(EditTest, CancelAndEditOfAnUnchangedRecordLeaveTheFileAlone) {
  table.Open();
  const auto before = testsupport::ReadFileBytes(dir.file("game.db"));
  table.Insert();
  table.FieldByName("Title").SetAsString("Never");
  table.Cancel();
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Alpha");
  table.Edit();
  table.Next();  // leaving an unchanged edit cancels it
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("game.db")), before);
}

TEST_F(EditTest, AReadOnlyTableRefusesEveryChangeAndItsFileStaysUnchanged) {
  table.SetReadOnly(true);
  table.Open();
  const auto before = testsupport::ReadFileBytes(dir.file("game.db"));
  for (auto change : {+[](TDataSet& t) { t.Edit(); }, +[](TDataSet& t) { t.Insert(); },
                      +[](TDataSet& t) { t.Append(); }, +[](TDataSet& t) { t.Delete(); }}) {
    try {
      change(table);
      FAIL();
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "tGame: Cannot modify a read-only dataset");
    }
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  }
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("game.db")), before);
}

// Writing a value needs a record being edited or inserted; browse (also on an empty table)
// writes nothing anywhere.
TEST_F(EditTest, SettingAValueOutsideEditOrInsertIsRefused) {
  table.Open();
  try {
    table.FieldByName("Title").SetAsString("Oops");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "tGame: Dataset not in edit or insert mode");
  }
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Alpha");
  table.SetFilter("firm=9");
  table.SetFiltered(true);
  ASSERT_TRUE(table.IsEmpty());
  EXPECT_THROW(table.FieldByName("Firm").SetAsInteger(1), EDatabaseError);
  EXPECT_THROW(table.FieldByName("Firm").Clear(), EDatabaseError);
  // The autoincrement key is read-only in every state.
  table.SetFiltered(false);
  table.Edit();
  EXPECT_THROW(table.FieldByName("Id").SetAsInteger(9), EDatabaseError);
  table.Cancel();
}

TEST_F(EditTest, ValuesOutsideAFieldsRangeAreRefused) {
  dstest::MakeTable(dir.file("small.db"), {{"S", ftSmallint, 2}, {"T", ftString, 3}}, {});
  table.SetTableName("small");
  table.Open();
  table.Append();
  EXPECT_THROW(table.FieldByName("S").SetAsInteger(40000), EDatabaseError);
  EXPECT_THROW(table.FieldByName("S").SetAsString("12x"), EDatabaseError);
  table.FieldByName("S").SetAsInteger(-32767);
  table.FieldByName("T").SetAsString("abcdef");  // cut to the field's size
  table.Post();
  EXPECT_EQ(table.FieldByName("S").AsInteger(), -32767);
  EXPECT_EQ(table.FieldByName("T").AsString(), "abc");
}

}  // namespace
