// Editing a keyed table through the dataset: a posted record goes to its place in key order and
// the dataset stands on it, a key another record holds is refused at Post with the engine's
// message, and an edit that changes the key moves the record.
#include <gtest/gtest.h>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsErrors.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxTableDef.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using dstest::Walk;

TEST(KeyedEditTest, PostsGoIntoKeyOrderAndDuplicatesAreRefused) {
  testsupport::TempDir dir;
  TPdxTableDef def;
  def.KeyFields = 1;
  def.Fields = {{"Title", ftString, 20}, {"Firm", ftInteger, 0}};
  std::uint8_t parameters[kOpenDescriptorSize] = {1};
  TPdxHandle* made = nullptr;
  ASSERT_EQ(PdxOpenTable(dir.file("game.db"), false, false, parameters, made, &def), ecOk);
  PdxCloseTable(made);

  TDsDatabase db;
  db.SetDatabaseName(dir.path().string());
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("game");
  table.Open();
  for (const char* title : {"Gamma", "Alpha", "Delta"}) {
    table.Append();
    table.FieldByName("Title").SetAsString(title);
    table.Post();
    EXPECT_EQ(table.FieldByName("Title").AsString(), title) << "the dataset stands on it";
  }
  EXPECT_EQ(Walk(table, "Title"), (std::vector<std::string>{"Alpha", "Delta", "Gamma"}));

  table.Append();
  table.FieldByName("Title").SetAsString("Delta");
  try {
    table.Post();
    ADD_FAILURE() << "a duplicate key was posted";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Key violation");
  }
  table.Cancel();

  ASSERT_TRUE(table.Locate("Title", Variant("Gamma"), 0));
  table.Edit();
  table.FieldByName("Title").SetAsString("Beta");
  table.Post();
  EXPECT_EQ(table.FieldByName("Title").AsString(), "Beta");
  EXPECT_EQ(Walk(table, "Title"), (std::vector<std::string>{"Alpha", "Beta", "Delta"}));
}

}  // namespace
