// The data module over a catalogue made by the test: every table opens read-only from db/
// beside the executable, the scroll handlers link tables only while links are enabled, and each
// component reads only the fields it declares.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/dmUnit.h"
#include "engine/DsErrors.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

using kiosktest::TCatalogueFolder;

// Two makers with phones, one without; phone 1 runs games 1 and 2, phone 3 nothing.
TDemoCatalogue PhonesCatalogue() {
  TDemoCatalogue cat = kiosktest::EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  cat.Firms = {{"Альфа"}, {"Бета"}, {"Гамма"}};
  cat.Models = {{"А1", 1}, {"Б1", 2}, {"А2", 1}, {"Б2", 2}};
  kiosktest::AddGames(cat, 1, {5, 4, 3});
  cat.Links = {{1, 1}, {2, 3}, {1, 2}};
  return cat;
}

std::vector<int> Ids(TDsPdxTable& table, const char* field) {
  std::vector<int> ids;
  for (table.First(); !table.Eof(); table.Next())
    ids.push_back(table.FieldByName(field).AsInteger());
  return ids;
}

TEST(DataModule, OpensEveryTableReadOnlyWithLinksLeftAloneWhileDisabled) {
  TCatalogueFolder folder(PhonesCatalogue());
  bool links = false;
  Tdm module(links);
  EXPECT_EQ(module.DsDatabase1.DatabaseName(), folder.Folder() + "db/");
  for (TDsPdxTable* t :
       {&module.tConfig, &module.tGenre, &module.tFirm, &module.tTel, &module.tFirmAll,
        &module.tTelAll, &module.tTelGame, &module.tLink, &module.tLinkAll, &module.tGLink,
        &module.tGame, &module.tGameAll, &module.tGameFirm, &module.tHelp}) {
    EXPECT_TRUE(t->Active()) << t->Name();
    EXPECT_FALSE(t->CanModify()) << t->Name();
  }
  EXPECT_FALSE(module.tTel.Filtered());
  EXPECT_FALSE(module.tLink.Filtered());
  module.tFirm.Locate("id", 2, 0);
  module.tTelGame.Locate("id", 3, 0);
  EXPECT_EQ(Ids(module.tTel, "id"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Ids(module.tLink, "id"), (std::vector<int>{1, 2, 3}));
}

TEST(DataModule, MakerMovesNarrowThePhonesAndPhoneMovesNarrowTheLinks) {
  TCatalogueFolder folder(PhonesCatalogue());
  bool links = true;
  Tdm module(links);
  struct TCase {
    int Firm;
    std::vector<int> Phones;
  };
  for (const TCase& c : {TCase{1, {1, 3}}, TCase{2, {2, 4}}, TCase{3, {}}}) {
    ASSERT_TRUE(module.tFirm.Locate("id", c.Firm, 0));
    EXPECT_EQ(module.tTel.Filter(), "firm=" + std::to_string(c.Firm));
    EXPECT_EQ(Ids(module.tTel, "id"), c.Phones) << "maker " << c.Firm;
  }
  struct TLinkCase {
    int Tel;
    std::vector<int> Games;
  };
  for (const TLinkCase& c : {TLinkCase{1, {1, 2}}, TLinkCase{2, {3}}, TLinkCase{3, {}}}) {
    ASSERT_TRUE(module.tTelGame.Locate("id", c.Tel, 0));
    EXPECT_EQ(Ids(module.tLink, "game"), c.Games) << "phone " << c.Tel;
  }
}

TEST(DataModule, ComponentsReadOnlyTheFieldsTheyDeclare) {
  TDemoCatalogue cat = PhonesCatalogue();
  cat.Games[0].Phone = "   ";
  cat.Games[0].Cost = "15 руб.";
  TCatalogueFolder folder(cat);
  bool links = false;
  Tdm module(links);
  EXPECT_EQ(module.tGameAllCost.AsString(), "15 \xF0\xF3\xE1.");
  EXPECT_EQ(module.tGameAllPhone.AsString(), "   ");
  EXPECT_EQ(module.tLinkTel2.FieldName(), "Tel");
  EXPECT_EQ(module.tGame.FindField("Phone"), nullptr);
  EXPECT_THROW(module.tGame.FieldByName("Cost"), EDatabaseError);
  EXPECT_EQ(module.tConfigTel.AsString(), "4455");
}

TEST(DataModule, FindsTablesWhateverTheCaseOfTheirNames) {
  TCatalogueFolder folder(PhonesCatalogue());
  namespace fs = std::filesystem;
  fs::rename(folder.Path("db/genre.db"), folder.Path("db/GENRE.DB"));
  fs::rename(folder.Path("db/game.DB"), folder.Path("db/Game.db"));
  bool links = false;
  Tdm module(links);
  EXPECT_EQ(module.tGenreTitle.AsString(), "\xC0\xF0\xEA\xE0\xE4\xFB");
  EXPECT_EQ(module.tGameRange.AsInteger(), 5);
}

TEST(DataModule, MissingTableRaisesWhileTheModuleIsMade) {
  TCatalogueFolder folder(PhonesCatalogue());
  std::filesystem::remove(folder.Path("db/help.DB"));
  bool links = false;
  EXPECT_THROW(Tdm module(links), EDatabaseError);
}

}  // namespace
