// The database component: the connect sequence, the tables registered with it, and the
// deferred connect of a module that is being loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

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

}  // namespace
