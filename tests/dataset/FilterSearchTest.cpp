// Filters pushed to the cursor, key searches and record numbers.
#include <gtest/gtest.h>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

using dstest::EventCounter;
using dstest::Walk;

namespace {

class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dstest::MakeCatalogueTable(dir.file("tel.db"),
                               {{"A1", 1}, {"B1", 2}, {"A2", 1}, {"C1", 3}, {"B2", 2}});
    db.SetDatabaseName(dir.path().string());
    table.SetDatabase(&db);
    table.SetTableName("tel");
    table.Open();
  }
  std::string Current() { return table.FieldByName("Title").AsString(); }
  testsupport::TempDir dir;
  TDsDatabase db;
  TDsPdxTable table;
};

// The catalogue's sequence: each of the three steps that changes something moves the table to
// its first record, and the handlers see the new records while the property is still the old.
TEST_F(FilterTest, TheThreeStepSequenceMovesToTheFirstRecordOfTheNewFilter) {
  table.Next();
  EventCounter events(table);
  std::vector<std::string> seen;
  table.AfterScroll = [&](TDataSet&) {
    ++events.AfterScroll;
    seen.push_back(Current() + "|" + table.Filter() + "|" + (table.Filtered() ? "on" : "off"));
  };
  table.SetFiltered(false);  // already off: nothing
  table.SetFilter("firm=2");
  table.SetFiltered(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"A1||off", "B1|firm=2|off"}));
  EXPECT_EQ(Walk(table, "Title"), (std::vector<std::string>{"B1", "B2"}));

  seen.clear();
  table.SetFiltered(false);
  table.SetFilter("firm=3");
  table.SetFiltered(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"A1|firm=2|on", "A1|firm=2|off", "C1|firm=3|off"}));
  EXPECT_TRUE(table.Bof());
}

TEST_F(FilterTest, SettingsThatChangeNothingDoNotMove) {
  table.SetFilter("firm=1");
  table.SetFiltered(true);
  table.Next();
  EventCounter events(table);
  table.SetFilter("firm=1");
  table.SetFiltered(true);
  table.SetFilterOptions(0);
  EXPECT_EQ(events.AfterScroll, 0);
  EXPECT_EQ(Current(), "A2");
}

TEST_F(FilterTest, FilterTextAndFlagWorkOnlyTogether) {
  table.SetFiltered(true);  // no text: every record
  EXPECT_EQ(Walk(table, "Title").size(), 5u);
  table.SetFiltered(false);
  table.SetFilter("firm=1");  // not filtered: no effect on the records
  EXPECT_EQ(Walk(table, "Title").size(), 5u);
  table.SetFilterOptions(foCaseInsensitive);
  table.SetFilter("title='a*'");
  table.SetFiltered(true);
  EXPECT_EQ(Walk(table, "Title"), (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(FilterTest, AFilterStoredWhileClosedAppliesAtOpen) {
  table.Close();
  table.SetFilter("firm=2");
  table.SetFiltered(true);
  EventCounter events(table);
  table.Open();
  EXPECT_EQ(events.AfterScroll, 1);
  EXPECT_EQ(Current(), "B1");
  // A filter that empties the table: open fires AfterOpen only, and the end flag is set.
  table.Close();
  table.SetFilter("firm=9");
  table.Open();
  EXPECT_EQ(events.AfterScroll, 1);
  EXPECT_TRUE(table.Eof());
}

TEST_F(FilterTest, AnExpressionThatDoesNotEvaluateKeepsTheOldProperty) {
  table.SetFilter("firm=1");
  table.SetFiltered(true);
  EXPECT_THROW(table.SetFilter("firm+"), Exception);
  EXPECT_EQ(table.Filter(), "firm=1");
  try {
    table.SetFilter("title+1");
    FAIL();
  } catch (const EDatabaseError&) {
    FAIL() << "a database error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), SInvalidFilterExpression);
  }
  EXPECT_EQ(table.Filter(), "firm=1");
  // At open the table stays closed.
  table.Close();
  table.SetFilter("title+1");
  EXPECT_THROW(table.Open(), Exception);
  EXPECT_FALSE(table.Active());
}

TEST_F(FilterTest, RecordNumbersCountEveryRecordWhateverTheFilter) {
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_EQ(table.RecordCount(), 5);
  table.SetFilter("firm=2");
  table.SetFiltered(true);
  EXPECT_EQ(table.RecNo(), 2);
  table.Next();
  EXPECT_EQ(table.RecNo(), 5);
  EXPECT_EQ(table.RecordCount(), 5);
  table.SetFiltered(false);
  EventCounter events(table);
  table.SetRecNo(4);
  EXPECT_EQ(Current(), "C1");
  EXPECT_EQ(events.AfterScroll, 1);
  table.SetRecNo(4);  // already there
  EXPECT_EQ(events.AfterScroll, 1);
  table.Next();
  EXPECT_EQ(Current(), "B2");
}

TEST_F(FilterTest, LocateFindsByOneKeyWithoutRegardToTheFieldNamesCase) {
  EventCounter events(table);
  EXPECT_TRUE(table.Locate("id", Variant(3), 0));
  EXPECT_EQ(Current(), "A2");
  EXPECT_EQ(events.AfterScroll, 1);
  EXPECT_FALSE(table.Bof());
  EXPECT_FALSE(table.Eof());
  // Moving on from the found record.
  table.Next();
  EXPECT_EQ(Current(), "C1");
  table.Prior();
  table.Prior();
  EXPECT_EQ(Current(), "B1");
}

TEST_F(FilterTest, LocateThatFindsNothingLeavesEverythingAsItWas) {
  table.Next();
  table.Next();
  table.Next();
  table.Next();
  table.Next();  // the end flag
  ASSERT_TRUE(table.Eof());
  EventCounter events(table);
  EXPECT_FALSE(table.Locate("title", Variant("Z9"), 0));
  EXPECT_EQ(events.AfterScroll, 0);
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(Current(), "B2");
  table.Prior();
  EXPECT_EQ(Current(), "C1");
}

TEST_F(FilterTest, LocateWithTwoKeysAndLookup) {
  EXPECT_TRUE(table.Locate("firm;title", Variant::FromArray({Variant(2), Variant("B2")}), 0));
  EXPECT_EQ(table.RecNo(), 5);
  EXPECT_FALSE(table.Locate("FIRM;Title", Variant::FromArray({Variant(1), Variant("B2")}), 0));
  EXPECT_EQ(table.RecNo(), 5);
  EXPECT_TRUE(table.Locate("title", Variant("b1"), loCaseInsensitive));
  EXPECT_EQ(table.RecNo(), 2);
  // More keys than values is a fault of the caller, not a record that was not found.
  EXPECT_THROW(table.Locate("firm;title", Variant(2), 0), EDatabaseError);

  EXPECT_EQ(table.Lookup("id", Variant(4), "title"), Variant("C1"));
  EXPECT_EQ(table.Lookup("id", Variant(1), "Title;firm"),
            Variant::FromArray({Variant("A1"), Variant(1)}));
  EXPECT_TRUE(table.Lookup("id", Variant(42), "title").IsNull());
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

TEST_F(FilterTest, LocateInAFilteredTableSeesOnlyVisibleRecords) {
  table.SetFilter("firm=1");
  table.SetFiltered(true);
  EXPECT_FALSE(table.Locate("title", Variant("B1"), 0));
  EXPECT_TRUE(table.Locate("title", Variant("A2"), 0));
  table.Next();
  EXPECT_TRUE(table.Eof());
}

TEST_F(FilterTest, FindRecordMovesForwardAndBack) {
  EXPECT_TRUE(table.FindLast());
  EXPECT_EQ(Current(), "B2");
  EXPECT_TRUE(table.FindPrior());
  EXPECT_EQ(Current(), "C1");
  EXPECT_TRUE(table.FindFirst());
  EXPECT_EQ(Current(), "A1");
  EXPECT_TRUE(table.FindNext());
  EXPECT_EQ(Current(), "B1");
  EXPECT_TRUE(table.Found());
}

TEST_F(FilterTest, BookmarksReturnToTheirRecord) {
  table.MoveBy(3);
  const TBookmark mark = table.GetBookmark();
  ASSERT_EQ(mark.size(), 12u);
  table.First();
  EXPECT_TRUE(table.BookmarkValid(mark));
  table.GotoBookmark(mark);
  EXPECT_EQ(Current(), "C1");
  table.Next();
  EXPECT_EQ(Current(), "B2");
  const TBookmark later = table.GetBookmark();
  EXPECT_EQ(table.CompareBookmarks(mark, later), -1);
  EXPECT_EQ(table.CompareBookmarks(later, mark), 1);
  EXPECT_EQ(table.CompareBookmarks(mark, mark), 0);
}

}  // namespace
