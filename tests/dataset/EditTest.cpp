// Editing through the table: inserted, changed and deleted records reach the file, as a fresh
// table and pdxtool read it back; read-only tables and records refuse every change.
#include <gtest/gtest.h>

#include <algorithm>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

using dstest::Walk;

using dstest::TableOperation;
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

// Edits on the phone table through rings of several buffers, and the moves that post them.
class EditRingTest : public dstest::PhoneTable {};

// Operations that move or search leave a pending edit first: a changed record is posted, not
// lost under the move.
TEST_F(EditRingTest, MovesAndSearchesPostAPendingEditFirst) {
  struct Case {
    const char* what;
    TableOperation move;
  };
  const Case cases[] = {
      {"Next", [](TDsPdxTable& t) { t.Next(); }},
      {"First", [](TDsPdxTable& t) { t.First(); }},
      {"Locate", [](TDsPdxTable& t) { t.Locate("id", Variant(4), 0); }},
      {"Locate not found", [](TDsPdxTable& t) { t.Locate("id", Variant(9), 0); }},
      {"FindNext", [](TDsPdxTable& t) { t.FindNext(); }},
      {"SetRecNo", [](TDsPdxTable& t) { t.SetRecNo(5); }},
      {"Filter", [](TDsPdxTable& t) { t.SetFilter("firm=3"); }},
      {"Filtered", [](TDsPdxTable& t) { t.SetFiltered(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string title = std::string("X ") + c.what;
    table.SetFilter("");
    table.SetFiltered(false);
    table.Open();
    table.Edit();
    table.FieldByName("Title").SetAsString(title);
    c.move(table);
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    table.Close();
    table.Open();
    EXPECT_EQ(Current(), title);
    table.Close();
  }
}

// Edits through a ring of several buffers: after each post or delete the ring holds the table as
// the file now has it, so a walk and the neighbours of the current record agree with a fresh read.
TEST_F(EditRingTest, EditsThroughAWideRingLeaveItAsTheFileHasIt) {
  struct Step {
    const char* what;
    TableOperation change;
    const char* current;
    std::vector<std::string> titles;
  };
  const Step steps[] = {
      {"edit in the middle",
       [](TDsPdxTable& t) {
         t.Locate("id", Variant(3), 0);
         t.Edit();
         t.FieldByName("Title").SetAsString("a2");
         t.Post();
       },
       "a2",
       {"A1", "B1", "a2", "C1", "B2"}},
      {"insert before the third",
       [](TDsPdxTable& t) {
         t.Locate("id", Variant(3), 0);
         t.Insert();
         t.FieldByName("Title").SetAsString("N1");
         t.Post();
       },
       "N1",
       {"A1", "B1", "a2", "C1", "B2", "N1"}},
      {"append",
       [](TDsPdxTable& t) {
         t.First();
         t.Append();
         t.FieldByName("Title").SetAsString("N2");
         t.Post();
       },
       "N2",
       {"A1", "B1", "a2", "C1", "B2", "N1", "N2"}},
      {"delete in the middle",
       [](TDsPdxTable& t) {
         t.Locate("title", Variant("C1"), 0);
         t.Delete();
       },
       "B2",
       {"A1", "B1", "a2", "B2", "N1", "N2"}},
      {"delete the first",
       [](TDsPdxTable& t) {
         t.First();
         t.Delete();
       },
       "B1",
       {"B1", "a2", "B2", "N1", "N2"}},
  };
  for (int ring : {1, 2, 3, 5}) {
    SCOPED_TRACE("ring " + std::to_string(ring));
    dstest::MakeCatalogueTable(dir.file("tel.db"),
                               {{"A1", 1}, {"B1", 2}, {"A2", 1}, {"C1", 3}, {"B2", 2}});
    table.SetBufferCount(ring);
    table.Open();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change(table);
      EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
      EXPECT_EQ(Current(), step.current);
      const auto at = std::find(step.titles.begin(), step.titles.end(), step.current);
      ASSERT_NE(at, step.titles.end());
      if (at != step.titles.begin()) {
        table.Prior();
        EXPECT_EQ(Current(), *(at - 1));
        table.Next();
      }
      table.Next();
      EXPECT_EQ(table.Eof() ? "" : Current(), at + 1 == step.titles.end() ? "" : *(at + 1));
      EXPECT_EQ(dstest::Walk(table, "Title"), step.titles);
      EXPECT_EQ(table.RecordCount(), static_cast<int>(step.titles.size()));
    }
    table.Close();
  }
}

// Record information of a record being inserted: number -1 until it is posted.
TEST_F(EditRingTest, ARecordBeingInsertedHasNoRecordNumber) {
  table.Open();
  table.Next();
  table.Append();
  EXPECT_EQ(table.RecNo(), -1);
  EXPECT_EQ(table.FieldByName("Title").AsString(), "");
  table.Cancel();
  EXPECT_GE(table.RecNo(), 1);
  table.Insert();
  EXPECT_EQ(table.RecNo(), -1);
  table.FieldByName("Title").SetAsString("New");
  table.Post();
  EXPECT_EQ(table.RecordCount(), 6);
  EXPECT_EQ(table.RecNo(), 6);
  EXPECT_EQ(Current(), "New");
}

}  // namespace
