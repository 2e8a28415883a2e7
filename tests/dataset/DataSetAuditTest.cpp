// The dataset components checked against what the catalogue and the screens rely on: how often
// the scroll events fire for every kind of move, the flags and the current record after it, the
// ring of buffers around a record found by a search or changed by an edit, filters that change
// or fail, operations on a closed, empty or damaged table, the database's connect and disconnect
// sequences, and the blob cache of each record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

#include "dataset/BlobStream.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/StringField.h"
#include "filter/DsDbParser.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TableOperation = std::function<void(TDsPdxTable&)>;

// A file's extension in lower case (the corpus spells ".DB" and ".db").
std::string LowerExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return extension;
}

// Five phones: ids 1 to 5, makers 1, 2, 1, 3, 2.
class AuditTable : public ::testing::Test {
 protected:
  void SetUp() override {
    dstest::MakeCatalogueTable(dir.file("tel.db"),
                               {{"A1", 1}, {"B1", 2}, {"A2", 1}, {"C1", 3}, {"B2", 2}});
    db.SetName("DsDatabase1");
    db.SetDatabaseName(dir.path().string());
    table.SetName("tTel");
    table.SetDatabase(&db);
    table.SetTableName("tel");
  }
  std::string Current() { return table.FieldByName("Title").AsString(); }
  // Every event that reaches a handler, in order, with the record current at that moment.
  void Record() {
    table.AfterOpen = [this](TDataSet&) { log.push_back("AfterOpen"); };
    table.BeforeScroll = [this](TDataSet&) { log.push_back("BeforeScroll"); };
    table.AfterScroll = [this](TDataSet&) { log.push_back("AfterScroll " + Current()); };
  }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
  testsupport::TempDir dir;
  TDsDatabase db;
  TDsPdxTable table;
  std::vector<std::string> log;
};

TEST_F(AuditTable, OpeningFiresAfterOpenThenOneAfterScrollOnTheFirstRecord) {
  Record();
  table.Open();
  EXPECT_EQ(log, (std::vector<std::string>{"AfterOpen", "AfterScroll A1"}));
}

// One walk through the table by every kind of move, in this order, with the ring of buffers at
// several sizes: the record each move leaves current, the flags, and how many times each scroll
// event fired.
TEST_F(AuditTable, EveryMoveFiresTheScrollEventsAsOftenAsItMoves) {
  struct Step {
    const char* what;
    TableOperation move;
    const char* current;
    int recNo;
    bool bof, eof;
    int beforeScroll, afterScroll;
  };
  auto locate = [](const char* fields, Variant values) {
    return [=](TDsPdxTable& t) { t.Locate(fields, values, 0); };
  };
  const Step steps[] = {
      {"First", [](TDsPdxTable& t) { t.First(); }, "A1", 1, true, false, 1, 1},
      {"Next", [](TDsPdxTable& t) { t.Next(); }, "B1", 2, false, false, 1, 1},
      {"Locate found", locate("id", Variant(4)), "C1", 4, false, false, 1, 1},
      {"Locate not found", locate("title", Variant("Z9")), "C1", 4, false, false, 1, 0},
      {"Next to the last", [](TDsPdxTable& t) { t.Next(); }, "B2", 5, false, false, 1, 1},
      {"Next past the end", [](TDsPdxTable& t) { t.Next(); }, "B2", 5, false, true, 1, 1},
      {"Next at the end", [](TDsPdxTable& t) { t.Next(); }, "B2", 5, false, true, 1, 0},
      {"Locate not found at the end", locate("id", Variant(9)), "B2", 5, false, true, 1, 0},
      {"Locate the first record", locate("ID", Variant(1)), "A1", 1, false, false, 1, 1},
      {"Prior before the first", [](TDsPdxTable& t) { t.Prior(); }, "A1", 1, true, false, 1, 1},
      {"SetRecNo", [](TDsPdxTable& t) { t.SetRecNo(4); }, "C1", 4, false, false, 1, 1},
      {"SetRecNo to itself", [](TDsPdxTable& t) { t.SetRecNo(4); }, "C1", 4, false, false, 0, 0},
      {"SetRecNo out of range", [](TDsPdxTable& t) { t.SetRecNo(99); }, "C1", 4, false, false, 1,
       0},
      {"FindNext", [](TDsPdxTable& t) { EXPECT_TRUE(t.FindNext()); }, "B2", 5, false, false, 1, 1},
      {"FindNext at the last", [](TDsPdxTable& t) { EXPECT_FALSE(t.FindNext()); }, "B2", 5, false,
       false, 1, 0},
      {"FindPrior", [](TDsPdxTable& t) { EXPECT_TRUE(t.FindPrior()); }, "C1", 4, false, false, 1,
       1},
      {"FindFirst", [](TDsPdxTable& t) { EXPECT_TRUE(t.FindFirst()); }, "A1", 1, false, false, 1,
       1},
      {"FindLast", [](TDsPdxTable& t) { EXPECT_TRUE(t.FindLast()); }, "B2", 5, false, false, 1, 1},
      {"Last", [](TDsPdxTable& t) { t.Last(); }, "B2", 5, false, true, 1, 1},
      {"Lookup", [](TDsPdxTable& t) { t.Lookup("id", Variant(2), "title"); }, "B1", 2, false, false,
       1, 1},
      {"Lookup not found", [](TDsPdxTable& t) { t.Lookup("id", Variant(0), "title"); }, "B1", 2,
       false, false, 1, 0},
  };
  for (int ring : {1, 2, 3, 7}) {
    SCOPED_TRACE("ring " + std::to_string(ring));
    table.SetBufferCount(ring);
    table.Open();
    Record();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      log.clear();
      step.move(table);
      EXPECT_EQ(Current(), step.current);
      EXPECT_EQ(table.RecNo(), step.recNo);
      EXPECT_EQ(table.Bof(), step.bof);
      EXPECT_EQ(table.Eof(), step.eof);
      EXPECT_EQ(Count("BeforeScroll"), step.beforeScroll);
      EXPECT_EQ(Count("AfterScroll"), step.afterScroll);
      // AfterScroll handlers already see the record the move leaves current.
      if (step.afterScroll > 0) {
        EXPECT_EQ(log.back(), std::string("AfterScroll ") + step.current);
      }
    }
    table.Close();
  }
}

// A record found by a search becomes the active one with its neighbours read around it: moving
// on from it sees the table's order, whatever the size of the ring.
TEST_F(AuditTable, MovesFromARecordFoundBySearchSeeItsNeighbours) {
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

// Each effective change of Filter, Filtered or FilterOptions on an open table moves it to its
// first record through First, also when the records that pass do not change.
TEST_F(AuditTable, EveryEffectiveFilterChangeMovesToTheFirstRecord) {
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
TEST_F(AuditTable, TablesOverOneFileKeepTheirOwnFilterAndRecord) {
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
TEST_F(AuditTable, FilterOptionsReachTheCursor) {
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
TEST_F(AuditTable, AFilterThatDoesNotEvaluateOnAnOpenTableKeepsThePropertyNotTheCursor) {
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
TEST_F(AuditTable, ATableThatFailedToOpenOnItsFilterOpensCleanlyLater) {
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

// The catalogue's purchase page asks whether a game runs on a phone with "game;tel".
TEST(AuditLocateTest, LocateOnTwoKeysFindsThePairOnly) {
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

// Operations that move or search leave a pending edit first: a changed record is posted, not
// lost under the move.
TEST_F(AuditTable, MovesAndSearchesPostAPendingEditFirst) {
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
TEST_F(AuditTable, EditsThroughAWideRingLeaveItAsTheFileHasIt) {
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
TEST_F(AuditTable, ARecordBeingInsertedHasNoRecordNumber) {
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

// FindFirst, FindNext, FindLast and FindPrior see the records that pass the filter when the table
// is filtered, and every record when a filter text is only stored.
TEST_F(AuditTable, FindRecordFollowsTheActiveFilter) {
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

// Key fields that name no field of the table find nothing; result fields that name none raise
// the framework's error, and the table is back in browse on the record that was found.
TEST_F(AuditTable, LocateAndLookupWithUnknownFieldNames) {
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

// A calculated field is computed for each record as it is read into the ring, from that record's
// own values and number, not from the active record's.
TEST_F(AuditTable, CalculatedFieldsBelongToTheRecordTheyWereComputedFor) {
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

// Without a cursor every move, search and count is refused with the framework's message naming
// the table; nothing reaches the engine.
TEST_F(AuditTable, OperationsOnAClosedTableAreRefused) {
  const std::pair<const char*, TableOperation> operations[] = {
      {"First", [](TDsPdxTable& t) { t.First(); }},
      {"Last", [](TDsPdxTable& t) { t.Last(); }},
      {"Next", [](TDsPdxTable& t) { t.Next(); }},
      {"Prior", [](TDsPdxTable& t) { t.Prior(); }},
      {"Locate", [](TDsPdxTable& t) { t.Locate("id", Variant(1), 0); }},
      {"Lookup", [](TDsPdxTable& t) { t.Lookup("id", Variant(1), "title"); }},
      {"FindFirst", [](TDsPdxTable& t) { t.FindFirst(); }},
      {"SetRecNo", [](TDsPdxTable& t) { t.SetRecNo(2); }},
      {"RecNo", [](TDsPdxTable& t) { t.RecNo(); }},
      {"RecordCount", [](TDsPdxTable& t) { t.RecordCount(); }},
      {"Edit", [](TDsPdxTable& t) { t.Edit(); }},
      {"Append", [](TDsPdxTable& t) { t.Append(); }},
      {"Delete", [](TDsPdxTable& t) { t.Delete(); }},
      {"Refresh", [](TDsPdxTable& t) { t.Refresh(); }},
  };
  for (const auto& [what, operation] : operations) {
    SCOPED_TRACE(what);
    try {
      operation(table);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "tTel: Cannot perform this operation on a closed dataset");
    }
    EXPECT_FALSE(table.Active());
  }
}

// An empty table (here: a filter that no record passes) has no current record: the moves fire
// only where they say they do, and searches find nothing.
TEST_F(AuditTable, AnEmptyTableMovesNowhere) {
  table.SetFilter("firm=9");
  table.SetFiltered(true);
  Record();
  table.Open();
  EXPECT_EQ(log, std::vector<std::string>{"AfterOpen"});
  struct Step {
    const char* what;
    TableOperation move;
    int afterScroll;
  };
  const Step steps[] = {
      {"First", [](TDsPdxTable& t) { t.First(); }, 1},
      {"Last", [](TDsPdxTable& t) { t.Last(); }, 1},
      {"Next", [](TDsPdxTable& t) { t.Next(); }, 0},
      {"Prior", [](TDsPdxTable& t) { t.Prior(); }, 0},
      {"Locate", [](TDsPdxTable& t) { EXPECT_FALSE(t.Locate("id", Variant(1), 0)); }, 0},
      {"Lookup", [](TDsPdxTable& t) { EXPECT_TRUE(t.Lookup("id", Variant(1), "id").IsNull()); }, 0},
      {"FindFirst", [](TDsPdxTable& t) { EXPECT_FALSE(t.FindFirst()); }, 0},
      {"FindLast", [](TDsPdxTable& t) { EXPECT_FALSE(t.FindLast()); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    log.clear();
    step.move(table);
    EXPECT_EQ(Count("AfterScroll"), step.afterScroll);
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(table.FieldByName("Title").AsString(), "");
    EXPECT_EQ(table.FieldByName("Firm").AsInteger(), 0);
    EXPECT_FALSE(table.FieldByName("Free").AsBoolean());
    EXPECT_TRUE(table.FieldByName("id").AsVariant().IsNull());
  }
  // The count is the table's, whatever the filter.
  EXPECT_EQ(table.RecordCount(), 5);
}

// A table whose second block is cut short: the moves that reach it raise the engine's error and
// leave the table open on what it could read; nothing reads past the file.
TEST_F(AuditTable, ADamagedBlockGivesAnErrorAndTheTableStaysUsable) {
  std::vector<dstest::Row> rows;
  for (int i = 0; i < 40; ++i) rows.push_back({"T" + std::to_string(i), i});
  dstest::MakeCatalogueTable(dir.file("big.db"), rows);  // 35 records fill the first block
  table.SetTableName("big");
  table.Open();
  // The file is cut inside its second block under the open table (cut before, it is refused).
  std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(dir.file("big.db"));
  bytes.resize(bytes.size() - 1024 + 40);
  testsupport::WriteFileBytes(dir.file("big.db"), bytes);
  int walked = 0;
  EXPECT_THROW(
      {
        for (; !table.Eof(); table.Next()) ++walked;
      },
      EDatabaseError);
  EXPECT_EQ(walked, 35);
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(Current(), "T34");
  EXPECT_THROW(table.Last(), EDatabaseError);
  EXPECT_TRUE(table.Active());
  table.First();
  EXPECT_EQ(Current(), "T0");
  EXPECT_TRUE(table.Locate("title", Variant("T20"), 0));
  EXPECT_EQ(table.RecNo(), 21);
  table.Close();
}

// A code page chosen on an open table applies at once: the records are read again through it,
// the current record stays, and a memo cached under the old code page is not served.
TEST_F(AuditTable, ChangingTheCodePageOfAnOpenTableRereadsItsRecords) {
  // 0x80 0x81 0xE0 are "Абр" in cp866; ascii_ANSI passes the bytes unchanged.
  dstest::MakeCatalogueTable(dir.file("tel.db"), {{"one"}, {"\x80\x81\xE0"}, {"three"}});
  table.Open();
  table.Next();
  EXPECT_EQ(Current(), "\x80\x81\xE0");
  Record();
  table.SetCodePage(Paradox_Cyrr_866);
  EXPECT_EQ(Current(), "\xC0\xC1\xF0");
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(Count("AfterScroll"), 0);
  table.SetCodePage(ascii_ANSI);
  EXPECT_EQ(Current(), "\x80\x81\xE0");
  // Chosen while closed, it reaches the cursor when the table opens.
  table.Close();
  table.SetCodePage(Paradox_Cyrr_866);
  table.Open();
  table.Next();
  EXPECT_EQ(Current(), "\xC0\xC1\xF0");
}

// Reading the definitions of a closed table checks the same properties as opening it.
TEST_F(AuditTable, DefinitionsOfAClosedTableNeedItsDatabaseAndName) {
  struct Case {
    TableOperation setUp;
    const char* message;
  };
  const Case cases[] = {
      {[](TDsPdxTable& t) { t.SetTableName(""); }, "tTel: Missing TableName property"},
      {[](TDsPdxTable& t) { t.SetDatabase(nullptr); }, "tTel: Missing Database property"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    c.setUp(table);
    try {
      table.InitFieldDefs();
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    table.SetDatabase(&db);
    table.SetTableName("tel");
  }
  EXPECT_FALSE(db.Connected());
}

// Every table of the corpus through the table component, read-only: each opens and every field
// of every record reads as text and as a value, or an engine error says why not; no file changes.
TEST(AuditCorpusTest, EveryCorpusTableReadsThroughTheComponentOrGivesAnError) {
  REQUIRE_CORPUS();
  int opened = 0;
  for (const auto& folder : fs::directory_iterator(testsupport::CorpusDir())) {
    if (!folder.is_directory()) continue;
    TDsDatabase db;
    db.SetDatabaseName(folder.path().string());
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (LowerExtension(entry.path()) != ".db") continue;
      SCOPED_TRACE(entry.path().string());
      std::vector<std::vector<std::uint8_t>> before;
      std::vector<fs::path> files;
      for (const auto& other : fs::directory_iterator(folder.path()))
        if (other.path().stem() == entry.path().stem()) {
          files.push_back(other.path());
          before.push_back(testsupport::ReadFileBytes(other.path().string()));
        }
      TDsPdxTable table;
      table.SetDatabase(&db);
      table.SetTableName(entry.path().filename().string());
      table.SetReadOnly(true);
      try {
        table.Open();
        ++opened;
        int records = 0;
        for (; !table.Eof(); table.Next(), ++records)
          for (int i = 0; i < table.FieldCount(); ++i) {
            TField* field = table.Fields(i);
            try {
              field->AsString();
              field->AsVariant();
            } catch (const EDatabaseError&) {
              // A value that does not read (a blob of an encrypted table, for instance) is the
              // engine's error, not a crash.
            }
          }
        EXPECT_EQ(records, table.RecordCount());
      } catch (const EDatabaseError& e) {
        EXPECT_FALSE(table.Active()) << e.what();
      }
      table.Close();
      for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(testsupport::ReadFileBytes(files[i].string()), before[i]) << files[i];
    }
  }
  EXPECT_GT(opened, 40);
}

// Every byte of a small table's header and first block spoilt in turn: the component opens the
// table or refuses it with an engine error, and every move ends, with a record or with an error.
TEST(AuditDamagedFileTest, EverySpoiltByteGivesAnErrorOrARecordNeverACrashOrAHang) {
  testsupport::TempDir dir;
  std::vector<dstest::Row> rows;
  for (int i = 0; i < 40; ++i) rows.push_back({"T" + std::to_string(i), i % 3});
  dstest::MakeCatalogueTable(dir.file("good.db"), rows);
  const std::vector<std::uint8_t> good = testsupport::ReadFileBytes(dir.file("good.db"));
  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  // The header's fixed part and field area, and the first block's link words and records.
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < 0x100; ++i) offsets.push_back(i);
  for (std::size_t i = 2048; i < 2048 + 48; ++i) offsets.push_back(i);
  int refused = 0;
  for (std::size_t offset : offsets) {
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
      if (good[offset] == value) continue;
      SCOPED_TRACE("offset " + std::to_string(offset) + " value " + std::to_string(value));
      std::vector<std::uint8_t> bytes = good;
      bytes[offset] = value;
      testsupport::WriteFileBytes(dir.file("bad.db"), bytes);
      TDsPdxTable table;
      table.SetDatabase(&db);
      table.SetTableName("bad");
      table.SetReadOnly(true);
      const auto bounded = [&](const TableOperation& operation) {
        try {
          operation(table);
        } catch (const EDatabaseError&) {
        } catch (const Exception&) {
        }
      };
      try {
        table.Open();
      } catch (const EDatabaseError&) {
        ++refused;
        EXPECT_FALSE(table.Active());
        continue;
      }
      bounded([](TDsPdxTable& t) {
        int steps = 0;
        for (t.First(); !t.Eof() && steps < 1000; t.Next()) {
          t.FieldByName("Title").AsString();
          ++steps;
        }
        EXPECT_LT(steps, 1000);
      });
      bounded([](TDsPdxTable& t) {
        int steps = 0;
        for (t.Last(); !t.Bof() && steps < 1000; t.Prior()) ++steps;
        EXPECT_LT(steps, 1000);
      });
      bounded([](TDsPdxTable& t) { t.Locate("title", Variant("T39"), 0); });
      bounded([](TDsPdxTable& t) { t.SetRecNo(30); });
      bounded([](TDsPdxTable& t) {
        t.SetFilter("firm=1");
        t.SetFiltered(true);
      });
      bounded([](TDsPdxTable& t) { t.RecordCount(); });
      table.Close();
    }
  }
  EXPECT_GT(refused, 0);
}

// --- the database ---

class AuditDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetName("DsDatabase1");
    db.SetDatabaseName(dir.path().string());
    for (const char* name : {"game", "firm", "tel"}) {
      dstest::MakeCatalogueTable(dir.file(std::string(name) + ".db"), {{name, 1}});
      tables.push_back(std::make_unique<TDsPdxTable>());
      TDsPdxTable& t = *tables.back();
      t.SetName(name);
      t.SetDatabase(&db);
      t.SetTableName(name);
      t.BeforeClose = [this, name](TDataSet&) { log.push_back(std::string("close ") + name); };
    }
    db.BeforeConnect = [this](TComponent&) { log.push_back("BeforeConnect"); };
    db.AfterConnect = [this](TComponent&) { log.push_back("AfterConnect"); };
    db.BeforeDisconnect = [this](TComponent&) {
      log.push_back("BeforeDisconnect, " + std::to_string(OpenTables()) + " open");
    };
    db.AfterDisconnect = [this](TComponent&) {
      log.push_back("AfterDisconnect, " + std::to_string(OpenTables()) + " open");
    };
  }
  int OpenTables() const {
    return static_cast<int>(
        std::count_if(tables.begin(), tables.end(), [](const auto& t) { return t->Active(); }));
  }
  testsupport::TempDir dir;
  std::vector<std::string> log;
  // The database goes first: its handlers read the tables, which it closes and releases.
  std::vector<std::unique_ptr<TDsPdxTable>> tables;
  TDsDatabase db;
};

// Disconnecting tells BeforeDisconnect while the tables are still open, closes them in the order
// they registered, then fires AfterDisconnect; tables that are closed already are left alone.
TEST_F(AuditDatabase, DisconnectingClosesTheTablesInRegistrationOrderBetweenItsEvents) {
  tables[2]->Open();
  tables[0]->Open();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeConnect", "AfterConnect"}));
  log.clear();
  db.Close();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeDisconnect, 2 open", "close game", "close tel",
                                           "AfterDisconnect, 0 open"}));
  EXPECT_FALSE(db.Connected());
  EXPECT_EQ(db.Handle(), nullptr);
}

TEST_F(AuditDatabase, AFailedConnectFiresNoAfterConnectAndOpensNoTable) {
  db.SetDatabaseName("");
  EXPECT_THROW(tables[0]->Open(), EDatabaseError);
  EXPECT_THROW(db.Open(), EDatabaseError);
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeConnect", "BeforeConnect"}));
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(tables[0]->Active());
  // A handler that fails stops the connect before the name is checked.
  db.BeforeConnect = [](TComponent&) { throw EDatabaseError("no folder today"); };
  db.SetDatabaseName(dir.path().string());
  EXPECT_THROW(tables[0]->Open(), EDatabaseError);
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(tables[0]->Active());
}

// A table's own flag is its value or the database's True, at the moment it is set; the four
// properties of the file are refused on an open table with the framework's message.
TEST_F(AuditDatabase, TableFlagsAndTheirInheritance) {
  struct Case {
    const char* what;
    std::function<void(TDsDatabase&, bool)> setDatabase;
    std::function<void(TDsPdxTable&, bool)> setTable;
    std::function<bool(const TDsPdxTable&)> get;
  };
  const Case cases[] = {
      {"ReadOnly", [](TDsDatabase& d, bool v) { d.SetReadOnly(v); },
       [](TDsPdxTable& t, bool v) { t.SetReadOnly(v); },
       [](const TDsPdxTable& t) { return t.ReadOnly(); }},
      {"Exclusive", [](TDsDatabase& d, bool v) { d.SetExclusive(v); },
       [](TDsPdxTable& t, bool v) { t.SetExclusive(v); },
       [](const TDsPdxTable& t) { return t.Exclusive(); }},
  };
  TDsPdxTable& t = *tables[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::tuple<bool, bool, bool> settings[] = {
        // database, table, result
        {false, false, false},
        {false, true, true},
        {true, false, true},
        {true, true, true},
    };
    for (const auto& [database, value, result] : settings) {
      c.setDatabase(db, database);
      c.setTable(t, value);
      EXPECT_EQ(c.get(t), result) << database << value;
      c.setDatabase(db, !database);
      EXPECT_EQ(c.get(t), result) << "changed by the database later";
    }
    c.setDatabase(db, false);
    c.setTable(t, false);
  }
  t.Open();
  const std::pair<const char*, TableOperation> setters[] = {
      {"ReadOnly", [](TDsPdxTable& x) { x.SetReadOnly(true); }},
      {"Exclusive", [](TDsPdxTable& x) { x.SetExclusive(true); }},
      {"TableName", [](TDsPdxTable& x) { x.SetTableName("firm"); }},
      {"Database", [](TDsPdxTable& x) { x.SetDatabase(nullptr); }},
  };
  for (const auto& [what, set] : setters) {
    SCOPED_TRACE(what);
    try {
      set(t);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "game: Cannot perform this operation on an open dataset");
    }
    EXPECT_TRUE(t.Active());
  }
  EXPECT_EQ(t.Database(), &db);
  EXPECT_EQ(t.TableName(), "game");
  EXPECT_FALSE(t.ReadOnly() || t.Exclusive());
}

// An exclusive table, by its own flag or by its database's, keeps every other table off its file
// while it is open, and a table open on the file keeps an exclusive one out.
TEST_F(AuditDatabase, AnExclusiveTableKeepsOthersOffItsFile) {
  TDsPdxTable shared;
  shared.SetName("shared");
  shared.SetDatabase(&db);
  shared.SetTableName("game");
  for (bool byDatabase : {false, true}) {
    SCOPED_TRACE(byDatabase ? "by the database" : "by the table");
    TDsPdxTable& exclusive = *tables[0];
    db.SetExclusive(byDatabase);
    exclusive.SetExclusive(!byDatabase);
    ASSERT_TRUE(exclusive.Exclusive());
    exclusive.Open();
    EXPECT_THROW(shared.Open(), EDatabaseError);
    EXPECT_FALSE(shared.Active());
    exclusive.Close();
    shared.Open();
    EXPECT_THROW(exclusive.Open(), EDatabaseError);
    EXPECT_FALSE(exclusive.Active());
    shared.Close();
    exclusive.Open();
    EXPECT_TRUE(exclusive.Active());
    exclusive.Close();
    db.SetExclusive(false);
    exclusive.SetExclusive(false);
  }
}

// Destroying the database closes the tables that point to it and empties their Database,
// whether they were open or not; they can be destroyed or pointed elsewhere afterwards.
TEST_F(AuditDatabase, DestroyingTheDatabaseReleasesOpenAndClosedTables) {
  auto owned = std::make_unique<TDsDatabase>();
  owned->SetDatabaseName(dir.path().string());
  for (auto& t : tables) t->SetDatabase(owned.get());
  tables[0]->Open();
  tables[1]->Open();
  owned.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"close game", "close firm"}));
  for (auto& t : tables) {
    SCOPED_TRACE(t->Name());
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(t->Database(), nullptr);
  }
  tables[0]->SetDatabase(&db);
  tables[0]->Open();
  EXPECT_EQ(tables[0]->FieldByName("Title").AsString(), "game");
  EXPECT_EQ(db.DataSetCount(), 1);
  tables.clear();
  EXPECT_EQ(db.DataSetCount(), 0);
}

// A stored form applies its properties in their published order: Connected before ReadOnly.
// The flag's change disconnects a database that is not connected yet, which does nothing, so the
// recorded wish to connect survives it and is carried out when loading completes.
TEST(AuditModuleLoadingTest, TheWishToConnectSurvivesTheFlagsThatFollowIt) {
  testsupport::TempDir dir;
  TComponent module;
  TDsDatabase db(&module);
  int connects = 0;
  db.BeforeConnect = [&](TComponent&) { ++connects; };
  module.BeginLoading();
  db.SetConnected(true);
  db.SetDatabaseName(dir.path().string());
  db.SetExclusive(true);
  db.SetReadOnly(true);
  EXPECT_FALSE(db.Connected());
  module.EndLoading();
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(db.ReadOnly() && db.Exclusive());
}

// --- blobs ---

// A memo table whose one record's memo is blank: no blob file is needed to read it.
TEST(AuditBlobTest, ABlankMemoIsServedWithoutTheBlobFile) {
  testsupport::TempDir dir;
  testsupport::PdxTableSpec layout;
  layout.fields = {{pxfLong, 4, "Id"}, {pxfMemoBlob, 20, "Note"}};
  layout.blocks.emplace_back();
  layout.blocks.back().records.push_back(
      testsupport::PdxRecord(layout, {testsupport::PdxLong(1), std::vector<std::uint8_t>(20, 0)}));
  testsupport::WriteFileBytes(dir.file("notes.db"), testsupport::PdxBuildTable(layout));
  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("notes");
  table.SetReadOnly(true);
  table.Open();
  TField& note = table.FieldByName("note");
  EXPECT_TRUE(note.IsNull());
  auto stream = table.CreateBlobStream(&note, TBlobStreamMode::bmRead);
  EXPECT_TRUE(static_cast<TBlobStream&>(*stream).Cached());
  EXPECT_EQ(stream->Size(), 0);
  char buffer[4];
  EXPECT_EQ(stream->Read(buffer, 4), 0);
  EXPECT_EQ(note.AsString(), "");
  EXPECT_TRUE(note.AsVariant().IsNull());
}

constexpr char kUntouched = '\x5A';

class AuditBlob : public ::testing::Test {
 protected:
  void Open(const std::string& folder, const std::string& stem, int ring = 1) {
    for (const auto& entry : fs::directory_iterator(testsupport::CorpusDir() / folder)) {
      if (entry.path().stem() != stem) continue;
      fs::copy_file(entry.path(), dir.path() / entry.path().filename());
      if (LowerExtension(entry.path()) == ".mb") blobFile = dir.path() / entry.path().filename();
    }
    db.SetDatabaseName(dir.path().string());
    table.SetDatabase(&db);
    table.SetTableName(stem);
    table.SetReadOnly(true);
    table.SetBufferCount(ring);
    table.Open();
  }
  std::string Whole(TField& field) {
    std::vector<std::uint8_t> bytes;
    const int size = table.GetBlobFieldData(field.FieldNo(), bytes);
    return std::string(bytes.begin(), bytes.begin() + size);
  }
  bool CachedStream(TField& field) {
    return static_cast<TBlobStream&>(*table.CreateBlobStream(&field, TBlobStreamMode::bmRead))
        .Cached();
  }
  testsupport::TempDir dir;
  fs::path blobFile;
  TDsDatabase db;
  TDsPdxTable table;
};

// Reads at chosen positions: the copy is gathered only while each read starts where the copy
// ends, and once complete it is the blob itself, served afterwards without the blob file.
TEST_F(AuditBlob, ReadsInAnyOrderGatherTheCacheOnlyFromWhereTheCopyEnds) {
  REQUIRE_CORPUS();
  Open("fields", "memo");
  TField& memo = table.FieldByName("memo");
  const std::string text = Whole(memo);
  ASSERT_EQ(text.size(), 555u);
  struct Read {
    int position, count, got;
  };
  struct Case {
    const char* what;
    std::vector<Read> reads;
    bool cached;
  };
  const Case cases[] = {
      {"at once", {{0, 555, 555}}, true},
      {"more than there is", {{0, 4096, 555}}, true},
      {"two halves", {{0, 300, 300}, {300, 300, 255}}, true},
      {"the second half first", {{300, 300, 255}}, false},
      {"second half, first half, second half",
       {{300, 300, 255}, {0, 300, 300}, {300, 300, 255}},
       true},
      {"an overlap, then on from the copy", {{0, 100, 100}, {50, 100, 100}, {100, 500, 455}}, true},
      {"a gap", {{0, 100, 100}, {200, 400, 355}}, false},
      {"nothing", {{0, 0, 0}}, false},
      {"past the end", {{555, 10, 0}, {1000, 10, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table.Refresh();  // a fresh buffer, no cached copy
    ASSERT_FALSE(CachedStream(memo));
    {
      auto stream = table.CreateBlobStream(&memo, TBlobStreamMode::bmRead);
      for (const Read& r : c.reads) {
        // Bytes past those read stay as they were.
        std::string bytes(static_cast<std::size_t>(r.count) + 16, kUntouched);
        EXPECT_EQ(stream->Seek(r.position, soBeginning), r.position);
        ASSERT_EQ(stream->Read(bytes.data(), r.count), r.got) << r.position;
        const std::size_t got = static_cast<std::size_t>(r.got);
        EXPECT_EQ(bytes.substr(0, got),
                  text.substr(static_cast<std::size_t>(std::min(r.position, 555)), got));
        EXPECT_EQ(bytes.find_first_not_of(kUntouched, got), std::string::npos);
      }
      EXPECT_EQ(static_cast<TBlobStream&>(*stream).Cached(), c.cached);
    }
    EXPECT_EQ(CachedStream(memo), c.cached);
    if (c.cached) {
      EXPECT_EQ(memo.AsString(), text);
    }
  }
}

// A stream that would write where it may not names the table before its message: a read-only
// field, a table that is not editing.
TEST_F(AuditBlob, WritingStreamsAreRefusedWithTheTablesName) {
  REQUIRE_CORPUS();
  Open("fields", "memo");
  table.Close();
  table.SetName("tMemo");
  table.SetReadOnly(false);
  table.Open();
  TField& memo = table.FieldByName("memo");
  struct Case {
    const char* what;
    TBlobStreamMode mode;
    bool readOnlyField;
    bool editing;
    const char* message;
  };
  const Case cases[] = {
      {"browsing", TBlobStreamMode::bmWrite, false, false,
       "tMemo: Dataset not in edit or insert mode"},
      {"a read-only field", TBlobStreamMode::bmReadWrite, true, true,
       "tMemo: Field 'MEMO' cannot be modified"},
  };
  const std::vector<std::uint8_t> before = testsupport::ReadFileBytes(blobFile.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memo.SetReadOnly(c.readOnlyField);
    if (c.editing) table.Edit();
    try {
      table.CreateBlobStream(&memo, c.mode);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    table.Cancel();
    memo.SetReadOnly(false);
  }
  EXPECT_EQ(memo.AsString().size(), 555u);
  EXPECT_EQ(testsupport::ReadFileBytes(blobFile.string()), before);
}

// With a ring of several buffers, each record keeps its own cached blob while its buffer holds
// it; with the blob file gone only the caches can answer, and each answers for its own record.
TEST_F(AuditBlob, EachBufferedRecordKeepsItsOwnCachedBlob) {
  REQUIRE_CORPUS();
  Open("db", "NOTE1251", 3);
  TField& note = table.FieldByName("Note");
  const std::string first = note.AsString();
  table.Next();
  const std::string second = note.AsString();
  ASSERT_EQ(first.size(), 430u);
  ASSERT_EQ(second.size(), 56u);
  fs::resize_file(blobFile, 0);
  for (int pass = 0; pass < 2; ++pass) {
    table.Prior();
    EXPECT_TRUE(CachedStream(note));
    EXPECT_EQ(note.AsString(), first);
    table.Next();
    EXPECT_TRUE(CachedStream(note));
    EXPECT_EQ(note.AsString(), second);
  }
  // Rereading the records drops the copies: the emptied file then answers with an error.
  table.Refresh();
  EXPECT_FALSE(CachedStream(note));
  EXPECT_THROW(note.AsString(), EDatabaseError);
}

// A graphic of two megabytes read in two unequal parts becomes its cache like a short memo.
TEST_F(AuditBlob, ALargeGraphicReadInPartsIsCachedWhole) {
  REQUIRE_CORPUS();
  Open("fields", "graphic");
  TField& graphic = table.FieldByName("graphic");
  table.MoveBy(2);
  const std::string whole = Whole(graphic);
  ASSERT_EQ(whole.size(), 2074686u);
  auto stream = table.CreateBlobStream(&graphic, TBlobStreamMode::bmRead);
  // Room for the count asked for; what lies past the blob's end stays untouched.
  std::string bytes(1000001 + 2000000, kUntouched);
  EXPECT_EQ(stream->Read(bytes.data(), 1000001), 1000001);
  EXPECT_FALSE(static_cast<TBlobStream&>(*stream).Cached());
  EXPECT_EQ(stream->Read(bytes.data() + 1000001, 2000000), 1074685);
  EXPECT_TRUE(static_cast<TBlobStream&>(*stream).Cached());
  EXPECT_EQ(bytes.find_first_not_of(kUntouched, whole.size()), std::string::npos);
  bytes.resize(whole.size());
  EXPECT_EQ(bytes, whole);
  EXPECT_EQ(stream->Seek(0, soEnd), 2074686);
  EXPECT_EQ(stream->Read(bytes.data(), 1), 0);
  EXPECT_EQ(stream->Seek(-1, soCurrent), 2074685);
  EXPECT_EQ(stream->Read(bytes.data(), 8), 1);
  EXPECT_EQ(bytes[0], whole.back());
}

// Memo text is translated from the table's code page as it is read; a copy cached under one code
// page is not served under another.
TEST_F(AuditBlob, AMemoCachedUnderOneCodePageIsReadAgainUnderAnother) {
  REQUIRE_CORPUS();
  Open("db", "NOTE1251");
  TField& note = table.FieldByName("note");
  const std::string plain = note.AsString();
  ASSERT_TRUE(CachedStream(note));
  table.SetCodePage(Paradox_Cyrr_866);
  EXPECT_FALSE(CachedStream(note));
  const std::string translated = note.AsString();
  ASSERT_EQ(translated.size(), plain.size());
  // Plain ASCII passes; cp866's "А" to "п" (0x80 to 0xAF) and "р" to "я" (0xE0 to 0xEF) become
  // Windows-1251's.
  int letters = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(plain[i]);
    const auto t = static_cast<std::uint8_t>(translated[i]);
    int expected = -1;
    if (b < 0x7F) expected = b;
    if (b >= 0x80 && b <= 0xAF) expected = b + 0x40;
    if (b >= 0xE0 && b <= 0xEF) expected = b + 0x10;
    if (expected < 0) continue;
    EXPECT_EQ(t, expected) << i;
    letters += b >= 0x80;
  }
  EXPECT_GT(letters, 0);
}

}  // namespace
