// The database component: the connect and disconnect sequences, the tables registered with it,
// their flags and exclusive use of a file, and the deferred connect of a module being loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

using dstest::TableOperation;
namespace {

struct Log {
  std::vector<std::string> events;
  void Attach(TDsDatabase& db) {
    db.BeforeConnect = [this](TComponent&) { events.push_back("BeforeConnect"); };
    db.AfterConnect = [this](TComponent&) { events.push_back("AfterConnect"); };
    db.BeforeDisconnect = [this](TComponent&) { events.push_back("BeforeDisconnect"); };
    db.AfterDisconnect = [this](TComponent&) { events.push_back("AfterDisconnect"); };
  }
};

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetName("DsDatabase1");
    db.SetDatabaseName(dir.path().string());
    dstest::MakeCatalogueTable(dir.file("game.db"), {{"Alpha", 1}});
    dstest::MakeCatalogueTable(dir.file("firm.db"), {{"Maker", 1}});
    for (TDsPdxTable* t : {&game, &firm}) t->SetDatabase(&db);
    game.SetTableName("game");
    firm.SetTableName("firm");
  }
  testsupport::TempDir dir;
  TDsDatabase db;
  TDsPdxTable game, firm;
};

TEST_F(DatabaseTest, ConnectingRunsTheSequenceOnceAndAgainDoesNothing) {
  Log log;
  log.Attach(db);
  db.SetConnected(true);
  const TDsDbHandle* handle = db.Handle();
  db.SetConnected(true);
  db.Open();
  EXPECT_EQ(db.Handle(), handle);
  EXPECT_EQ(log.events, (std::vector<std::string>{"BeforeConnect", "AfterConnect"}));
  db.Close();
  db.Close();
  EXPECT_EQ(log.events.size(), 4u);
  EXPECT_EQ(log.events[2], "BeforeDisconnect");
  EXPECT_EQ(log.events[3], "AfterDisconnect");
  EXPECT_FALSE(db.Connected());
}

TEST_F(DatabaseTest, AnEmptyNameFailsTheConnectUnlessBeforeConnectSuppliesIt) {
  db.SetDatabaseName("");
  try {
    db.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "DsDatabase1: Database name missing");
  }
  EXPECT_FALSE(db.Connected());
  // The data module's handler replaces the stored folder at this moment.
  db.BeforeConnect = [this](TComponent&) { db.SetDatabaseName(dir.path().string() + "\\"); };
  game.Open();  // opening a table connects its database first
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(game.FieldByName("Title").AsString(), "Alpha");
}

TEST_F(DatabaseTest, ReadOnlyAndExclusiveChangesCloseTheRegisteredTables) {
  struct Case {
    const char* name;
    std::function<void(TDsDatabase&, bool)> set;
  };
  for (const Case& c : {Case{"ReadOnly", [](TDsDatabase&d, bool v) { d.SetReadOnly(v); }},
                        Case{"Exclusive", [](TDsDatabase&d, bool v) { d.SetExclusive(v); }}}) {
    game.Open();
    firm.Open();
    c.set(db, false);  // the value it has
    EXPECT_TRUE(game.Active() && firm.Active()) << c.name;
    EXPECT_TRUE(db.Connected()) << c.name;
    c.set(db, true);
    EXPECT_FALSE(game.Active() || firm.Active()) << c.name;
    EXPECT_FALSE(db.Connected()) << c.name;
    c.set(db, false);
  }
}

TEST_F(DatabaseTest, TablesTakeTheDatabaseFlagsWhenTheirOwnAreSet) {
  db.SetReadOnly(true);
  game.SetReadOnly(false);
  EXPECT_TRUE(game.ReadOnly());
  db.SetReadOnly(false);
  EXPECT_TRUE(game.ReadOnly());  // no later inheritance
  game.SetReadOnly(false);
  EXPECT_FALSE(game.ReadOnly());
  game.Open();
  EXPECT_THROW(game.SetReadOnly(true), EDatabaseError);
  EXPECT_THROW(game.SetTableName("firm"), EDatabaseError);
  EXPECT_THROW(game.SetDatabase(nullptr), EDatabaseError);
}

TEST_F(DatabaseTest, RenamingTheFolderAppliesToTablesOpenedLater) {
  game.Open();
  testsupport::TempDir other;
  dstest::MakeCatalogueTable(other.file("game.db"), {{"Other", 1}});
  db.SetDatabaseName(other.path().string());
  EXPECT_EQ(db.Handle()->DatabaseName, other.path().string());
  EXPECT_TRUE(game.Active());
  game.First();
  EXPECT_EQ(game.FieldByName("Title").AsString(), "Alpha");
  game.Close();
  game.Open();
  EXPECT_EQ(game.FieldByName("Title").AsString(), "Other");
}

TEST_F(DatabaseTest, DestroyingTheDatabaseClosesItsTablesAndEmptiesTheirDatabase) {
  auto owned = std::make_unique<TDsDatabase>();
  owned->SetDatabaseName(dir.path().string());
  TDsPdxTable table;
  table.SetDatabase(owned.get());
  table.SetTableName("game");
  table.Open();
  EXPECT_EQ(owned->DataSetCount(), 1);
  owned.reset();
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.Database(), nullptr);
  EXPECT_THROW(table.Open(), EDatabaseError);
}

TEST_F(DatabaseTest, TablesRegisterAndUnregisterInOrder) {
  EXPECT_EQ(db.DataSetCount(), 2);
  EXPECT_EQ(db.DataSets(0), &game);
  EXPECT_EQ(db.DataSets(1), &firm);
  {
    TDsPdxTable transient;
    transient.SetDatabase(&db);
    EXPECT_EQ(db.DataSetCount(), 3);
  }
  EXPECT_EQ(db.DataSetCount(), 2);
  game.SetDatabase(nullptr);
  EXPECT_EQ(db.DataSetCount(), 1);
  EXPECT_EQ(db.DataSets(0), &firm);
}

// A module applies its stored form between BeginLoading and EndLoading: the database connects
// and the tables open only then, in creation order.
TEST(ModuleLoadingTest, ConnectAndOpenWaitUntilLoadingCompletes) {
  testsupport::TempDir dir;
  dstest::MakeCatalogueTable(dir.file("game.DB"), {{"Alpha", 1}});
  TComponent module;
  TDsDatabase db(&module);
  TDsPdxTable table(&module);
  std::vector<std::string> order;
  db.BeforeConnect = [&](TComponent&) {
    order.push_back("connect");
    db.SetDatabaseName(dir.path().string());
  };
  table.AfterOpen = [&](TDataSet&) { order.push_back("open"); };
  module.BeginLoading();
  db.SetDatabaseName("db\\");
  db.SetReadOnly(true);
  db.SetConnected(true);
  table.SetDatabase(&db);
  table.SetTableName("game.DB");
  table.SetReadOnly(true);
  table.SetActive(true);
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(table.Active());
  module.EndLoading();
  EXPECT_EQ(order, (std::vector<std::string>{"connect", "open"}));
  EXPECT_TRUE(table.Active());
}

TEST(ModuleLoadingTest, AnErrorInTheDeferredConnectReachesTheLoader) {
  TComponent module;
  TDsDatabase db(&module);
  db.SetName("DsDatabase1");
  module.BeginLoading();
  db.SetConnected(true);
  EXPECT_THROW(module.EndLoading(), EDatabaseError);
}

// Three tables on one database, the database's events logged with the number of open tables.
class DatabaseTablesTest : public ::testing::Test {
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
TEST_F(DatabaseTablesTest, DisconnectingClosesTheTablesInRegistrationOrderBetweenItsEvents) {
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

TEST_F(DatabaseTablesTest, AFailedConnectFiresNoAfterConnectAndOpensNoTable) {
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
TEST_F(DatabaseTablesTest, TableFlagsAndTheirInheritance) {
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
TEST_F(DatabaseTablesTest, AnExclusiveTableKeepsOthersOffItsFile) {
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
TEST_F(DatabaseTablesTest, DestroyingTheDatabaseReleasesOpenAndClosedTables) {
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
TEST(ModuleLoadingTest, TheWishToConnectSurvivesTheFlagsThatFollowIt) {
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

}  // namespace
