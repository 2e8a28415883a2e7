// Filters pushed to the cursor, key searches and record numbers.
#include <gtest/gtest.h>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "filter/DsDbParser.h"
#include "paradox/PdxHandle.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

using dstest::EventCounter;
using dstest::Walk;

using dstest::TableOperation;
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

// Filter changes on the phone table: which move each makes, the options at the cursor, texts
// that do not evaluate, and several tables over one file.
class FilterChangeTest : public dstest::PhoneTable {};

// Each effective change of Filter, Filtered or FilterOptions on an open table moves it to its
// first record through First, also when the records that pass do not change.
TEST_F(FilterChangeTest, EveryEffectiveFilterChangeMovesToTheFirstRecord) {
  struct Case {
    const char* what;
    TableOperation before;  // settings in place before the change
    TableOperation change;
    int afterScroll;
    const char* current;
  };
  const Case cases[] = {
      {"text on a table that is not filtered", [](TDsPdxTable&) {},
       [](TDsPdxTable& t) { t.SetFilter("firm=2"); }, 1, "A1"},
      {"Filtered with no text", [](TDsPdxTable&) {}, [](TDsPdxTable& t) { t.SetFiltered(true); }, 1,
       "A1"},
      {"options of a table that is not filtered", [](TDsPdxTable&) {},
       [](TDsPdxTable& t) { t.SetFilterOptions(foCaseInsensitive); }, 1, "A1"},
      {"options of a filtered table",
       [](TDsPdxTable& t) {
         t.SetFilter("title='B*'");
         t.SetFiltered(true);
       },
       [](TDsPdxTable& t) { t.SetFilterOptions(foCaseInsensitive); }, 1, "B1"},
      {"the same text", [](TDsPdxTable& t) { t.SetFilter("firm=2"); },
       [](TDsPdxTable& t) { t.SetFilter("firm=2"); }, 0, "B2"},
      {"the same flag", [](TDsPdxTable&) {}, [](TDsPdxTable& t) { t.SetFiltered(false); }, 0, "B2"},
      {"the same options", [](TDsPdxTable&) {}, [](TDsPdxTable& t) { t.SetFilterOptions(0); }, 0,
       "B2"},
      {"the three steps on a table that is not filtered", [](TDsPdxTable&) {},
       [](TDsPdxTable& t) {
         t.SetFiltered(false);
         t.SetFilter("firm=1");
         t.SetFiltered(true);
       },
       2, "A1"},
      {"the three steps on a filtered table",
       [](TDsPdxTable& t) {
         t.SetFilter("firm=2");
         t.SetFiltered(true);
       },
       [](TDsPdxTable& t) {
         t.SetFiltered(false);
         t.SetFilter("firm=3");
         t.SetFiltered(true);
       },
       3, "C1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.SetFilter("");
    table.SetFiltered(false);
    table.SetFilterOptions(0);
    table.Open();
    c.before(table);
    table.Last();  // away from the first record, so that a move shows
    const std::string from = Current();
    Record();
    log.clear();
    c.change(table);
    EXPECT_EQ(Count("AfterScroll"), c.afterScroll);
    EXPECT_EQ(Current(), c.current);
    if (c.afterScroll == 0) {
      EXPECT_EQ(Current(), from);
    } else {
      EXPECT_TRUE(table.Bof());
    }
    table.Close();
  }
}

// Components over one file, as the catalogue's tTel, tTelAll and tTelGame share tel.db: each keeps
// its own filter and current record while the others move, filter and search.
TEST_F(FilterChangeTest, TablesOverOneFileKeepTheirOwnFilterAndRecord) {
  TDsPdxTable other;
  other.SetDatabase(&db);
  other.SetTableName("TEL.DB");
  other.SetReadOnly(true);
  table.SetReadOnly(true);
  table.Open();
  other.Open();
  other.SetFilter("firm=2");
  other.SetFiltered(true);
  std::vector<std::string> pairs;
  for (table.First(); !table.Eof(); table.Next()) {
    other.Locate("id", Variant(table.FieldByName("Id").AsInteger()), 0);
    pairs.push_back(Current() + "/" + other.FieldByName("Title").AsString());
  }
  // The other table finds only its visible records and stays where it was otherwise.
  EXPECT_EQ(pairs, (std::vector<std::string>{"A1/B1", "B1/B1", "A2/B1", "C1/B1", "B2/B2"}));
  EXPECT_EQ(dstest::Walk(other, "Title"), (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(dstest::Walk(table, "Title").size(), 5u);
}

// FilterOptions reach the cursor as its option bits, at open and when changed on an open table.
TEST_F(FilterChangeTest, FilterOptionsReachTheCursor) {
  struct Case {
    const char* filter;
    TFilterOptions options;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"title='B*'", 0, {"B1", "B2"}},
      {"title='b*'", 0, {}},
      {"title='b*'", foCaseInsensitive, {"B1", "B2"}},
      {"title='B*'", foNoPartialCompare, {}},
      {"title='b1'", foCaseInsensitive | foNoPartialCompare, {"B1"}},
  };
  for (bool whileOpen : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.options) +
                   (whileOpen ? " set open" : " set closed"));
      table.SetFilterOptions(0);
      table.SetFilter(c.filter);
      table.SetFiltered(true);
      if (whileOpen) table.Open();
      table.SetFilterOptions(c.options);
      if (!whileOpen) table.Open();
      EXPECT_EQ(dstest::Walk(table, "Title"), c.titles);
      table.Close();
    }
  }
}

// The cursor takes the new text before the check fails, the property keeps its old value, and
// the exception is the general one, not a database error; nothing moves.
TEST_F(FilterChangeTest, AFilterThatDoesNotEvaluateOnAnOpenTableKeepsThePropertyNotTheCursor) {
  struct Case {
    const char* what;
    TableOperation before;
    TableOperation change;
    const char* filter;
    bool filtered;
  };
  const Case cases[] = {
      {"Filter on a filtered table",
       [](TDsPdxTable& t) {
         t.SetFilter("firm=2");
         t.SetFiltered(true);
       },
       [](TDsPdxTable& t) { t.SetFilter("title+1"); }, "firm=2", true},
      {"Filtered over a stored text that does not evaluate",
       [](TDsPdxTable& t) { t.SetFilter("title+1"); }, [](TDsPdxTable& t) { t.SetFiltered(true); },
       "title+1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.SetFilter("");
    table.SetFiltered(false);
    table.Open();
    c.before(table);
    table.Next();
    const std::string from = Current();
    Record();
    log.clear();
    try {
      c.change(table);
      ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError& e) {
      ADD_FAILURE() << "a database error: " << e.what();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid filter expression.");
    }
    EXPECT_EQ(table.Filter(), c.filter);
    EXPECT_EQ(table.Filtered(), c.filtered);
    EXPECT_EQ(table.Handle()->FilterParser->GetText(), "title+1");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Current(), from);
    table.Close();
  }
}

// A table that failed to open on its filter opens again once the filter is sound, with one set
// of default fields.
TEST_F(FilterChangeTest, ATableThatFailedToOpenOnItsFilterOpensCleanlyLater) {
  table.SetFilter("title+1");
  table.SetFiltered(true);
  Record();
  EXPECT_THROW(table.Open(), Exception);
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.FieldCount(), 0);
  EXPECT_TRUE(log.empty());
  table.SetFilter("firm=3");
  table.Open();
  EXPECT_EQ(table.FieldCount(), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"AfterOpen", "AfterScroll C1"}));
}

// FindFirst, FindNext, FindLast and FindPrior see the records that pass the filter when the table
// is filtered, and every record when a filter text is only stored.
TEST_F(FilterChangeTest, FindRecordFollowsTheActiveFilter) {
  struct Case {
    const char* filter;
    bool filtered;
    std::vector<std::string> found;  // FindFirst, FindNext, FindLast, FindPrior
  };
  const Case cases[] = {
      {"firm=2", true, {"B1", "B2", "B2", "B1"}},
      {"firm=3", true, {"C1", "C1", "C1", "C1"}},
      {"firm=2", false, {"A1", "B1", "B2", "C1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + (c.filtered ? " on" : " off"));
    table.SetFilter(c.filter);
    table.SetFiltered(c.filtered);
    table.Open();
    std::vector<std::string> found;
    for (auto find :
         {&TDataSet::FindFirst, &TDataSet::FindNext, &TDataSet::FindLast, &TDataSet::FindPrior}) {
      (table.*find)();
      found.push_back(Current());
    }
    EXPECT_EQ(found, c.found);
    table.Close();
  }
}

// Searches on the phone table: the found record's neighbours, unknown field names.
class SearchTest : public dstest::PhoneTable {};

// A record found by a search becomes the active one with its neighbours read around it: moving
// on from it sees the table's order, whatever the size of the ring.
TEST_F(SearchTest, MovesFromARecordFoundBySearchSeeItsNeighbours) {
  struct Case {
    const char* what;
    TableOperation find;
  };
  const Case cases[] = {
      {"Locate", [](TDsPdxTable& t) { ASSERT_TRUE(t.Locate("title", Variant("A2"), 0)); }},
      {"SetRecNo", [](TDsPdxTable& t) { t.SetRecNo(3); }},
      {"FindNext",
       [](TDsPdxTable& t) {
         t.MoveBy(1);
         ASSERT_TRUE(t.FindNext());
       }},
      {"FindPrior",
       [](TDsPdxTable& t) {
         t.Last();
         t.MoveBy(-1);
         ASSERT_TRUE(t.FindPrior());
       }},
      {"Lookup", [](TDsPdxTable& t) { t.Lookup("id", Variant(3), "id"); }},
      {"GotoBookmark",
       [](TDsPdxTable& t) {
         t.MoveBy(2);
         const TBookmark mark = t.GetBookmark();
         t.Last();
         t.GotoBookmark(mark);
       }},
  };
  for (int ring : {1, 2, 3, 4, 9}) {
    table.SetBufferCount(ring);
    table.Open();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", ring " + std::to_string(ring));
      table.First();
      c.find(table);
      EXPECT_EQ(Current(), "A2");
      table.Prior();
      EXPECT_EQ(Current(), "B1");
      table.Prior();
      EXPECT_EQ(Current(), "A1");
      table.Prior();
      EXPECT_TRUE(table.Bof());
      EXPECT_EQ(table.MoveBy(4), 4);
      EXPECT_EQ(Current(), "B2");
      table.Next();
      EXPECT_TRUE(table.Eof());
      EXPECT_EQ(Current(), "B2");
    }
    table.Close();
  }
}

// Key fields that name no field of the table find nothing; result fields that name none raise
// the framework's error, and the table is back in browse on the record that was found.
TEST_F(SearchTest, LocateAndLookupWithUnknownFieldNames) {
  table.Open();
  table.Next();
  Record();
  EXPECT_FALSE(table.Locate("nope", Variant(1), 0));
  EXPECT_EQ(Count("AfterScroll"), 0);
  EXPECT_EQ(Current(), "B1");
  try {
    table.Lookup("id", Variant(4), "title;nope");
    ADD_FAILURE() << "accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "tTel: Field 'nope' not found");
  }
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Current(), "C1");
  table.Next();
  EXPECT_EQ(Current(), "B2");
}

// The catalogue's purchase page asks whether a game runs on a phone with "game;tel".
TEST(LocateOnTwoKeysTest, LocateOnTwoKeysFindsThePairOnly) {
  testsupport::TempDir dir;
  dstest::MakeTable(dir.file("link.db"),
                    {{"Id", ftAutoInc, 0}, {"Tel", ftInteger, 0}, {"Game", ftInteger, 0}},
                    {{Variant(), Variant(1), Variant(10)},
                     {Variant(), Variant(2), Variant(10)},
                     {Variant(), Variant(1), Variant(11)},
                     {Variant(), Variant(3), Variant(12)}});
  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  TDsPdxTable tLinkAll;
  tLinkAll.SetDatabase(&db);
  tLinkAll.SetTableName("link");
  tLinkAll.SetReadOnly(true);
  tLinkAll.Open();
  struct Case {
    const char* fields;
    Variant values;
    int foundId;  // 0: not found, the current record stays
  };
  const Case cases[] = {
      {"game;tel", Variant::FromArray({Variant(10), Variant(2)}), 2},
      {"GAME;Tel", Variant::FromArray({Variant(11), Variant(1)}), 3},
      {"game;tel", Variant::FromArray({Variant(12), Variant(1)}), 0},
      {"tel;game", Variant::FromArray({Variant(3), Variant(12)}), 4},
      {"game;tel", Variant::FromArray({Variant(10), Variant(3)}), 0},
      {"game", Variant(10), 1},
      {"game", Variant(13), 0},
  };
  dstest::EventCounter events(tLinkAll);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " " + std::to_string(c.foundId));
    tLinkAll.Last();
    const int scrolls = events.AfterScroll;
    EXPECT_EQ(tLinkAll.Locate(c.fields, c.values, 0), c.foundId != 0);
    EXPECT_EQ(tLinkAll.FieldByName("id").AsInteger(), c.foundId != 0 ? c.foundId : 4);
    EXPECT_EQ(events.AfterScroll - scrolls, c.foundId != 0 ? 1 : 0);
    EXPECT_EQ(tLinkAll.Eof(), c.foundId == 0);
  }
}

}  // namespace
