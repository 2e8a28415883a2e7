// Which games a genre click shows, read from a catalogue made by the test: the genre's games
// largest Range first with ties in glink.db order, at most ten, only the chosen phone's games
// when a phone is chosen, links to missing games passed over.
#include <gtest/gtest.h>

#include <vector>

#include "catalogue/GenreGames.h"
#include "catalogue/dmUnit.h"
#include "engine/Win1251.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

using kiosktest::AddGames;
using kiosktest::TCatalogueFolder;

TEST(GenreGames, LargestRangeFirstTiesInLinkOrderAtMostTen) {
  struct TCase {
    const char* Name;
    std::initializer_list<int> Ranges;  // of games 1, 2, ... in genre 1, linked in this order
    std::vector<std::int32_t> Shown;
  };
  const TCase cases[] = {
      {"ties keep the order of glink.db", {3, 7, 3, 9, 7}, {4, 2, 5, 1, 3}},
      {"ten at most, the largest ranges", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {12, 11, 10, 9, 8, 7, 6, 5, 4, 3}},
      {"negative ranges after zero", {-5, 0, -1}, {2, 3, 1}},
      {"a genre without games", {}, {}},
  };
  for (const TCase& c : cases) {
    TDemoCatalogue cat = kiosktest::EmptyCatalogue();
    cat.Genres = {{"One"}, {"Two"}};
    AddGames(cat, 1, c.Ranges);
    AddGames(cat, 2, {100});
    TCatalogueFolder folder(cat);
    bool links = true;
    Tdm module(links);
    EXPECT_EQ(GenreGames(module, 1, false), c.Shown) << c.Name;
  }
}

TEST(GenreGames, LinksToMissingGamesAndOtherGenresArePassedOver) {
  TDemoCatalogue cat = kiosktest::EmptyCatalogue();
  cat.Genres = {{"One"}, {"Two"}};
  AddGames(cat, 1, {1, 2});
  cat.GenreLinks.push_back({1, 99});
  cat.GenreLinks.push_back({2, 1});
  TCatalogueFolder folder(cat);
  bool links = true;
  Tdm module(links);
  EXPECT_EQ(GenreGames(module, 1, false), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(GenreGames(module, 2, false), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(GenreGames(module, 3, false), (std::vector<std::int32_t>{}));
}

TEST(GenreGames, WithAPhoneOnlyTheGamesLinkedToThatPhone) {
  TDemoCatalogue cat = kiosktest::EmptyCatalogue();
  cat.Genres = {{"One"}};
  cat.Firms = {{"Maker"}};
  cat.Models = {{"A", 1}, {"B", 1}, {"C", 1}};
  AddGames(cat, 1, {1, 2, 3, 4});
  // Phone 1 runs games 1, 3 and 4; phone 2 game 2; phone 3 nothing.
  cat.Links = {{1, 1}, {2, 2}, {1, 3}, {1, 4}};
  TCatalogueFolder folder(cat);
  bool links = true;
  Tdm module(links);
  struct TCase {
    int Tel;
    std::vector<std::int32_t> Shown;
  };
  for (const TCase& c : {TCase{1, {4, 3, 1}}, TCase{2, {2}}, TCase{3, {}}, TCase{1, {4, 3, 1}}}) {
    // The model click puts tTelGame on the phone; its scroll handler narrows tLink.
    ASSERT_TRUE(module.tTelGame.Locate("id", c.Tel, 0));
    EXPECT_EQ(GenreGames(module, 1, true), c.Shown) << "phone " << c.Tel;
  }
  EXPECT_EQ(GenreGames(module, 1, false), (std::vector<std::int32_t>{4, 3, 2, 1}));
}

TEST(GenreGames, CardAndChosenPhoneReadTheirRecords) {
  TDemoCatalogue cat = kiosktest::EmptyCatalogue();
  cat.Genres = {{"One"}};
  cat.Firms = {{"Альфа"}, {"Бета"}};
  cat.Models = {{"А1", 1}, {"Б1", 2}};
  AddGames(cat, 1, {1, 2});
  cat.Games[1].Free = true;
  TCatalogueFolder folder(cat);
  bool links = true;
  Tdm module(links);
  const TGameCard second = GameCard(module, 2);
  EXPECT_EQ(second.Id, 2);
  EXPECT_EQ(second.Title, "Game 2");
  EXPECT_EQ(second.ShortDescript, "About game 2");
  EXPECT_TRUE(second.Free);
  EXPECT_FALSE(GameCard(module, 1).Free);

  ASSERT_TRUE(module.tFirmAll.Locate("id", 2, 0));
  ASSERT_TRUE(module.tTelGame.Locate("id", 2, 0));
  const TPhoneName phone = ChosenPhone(module);
  EXPECT_EQ(Win1251ToUtf8(phone.Maker), "Бета");
  EXPECT_EQ(Win1251ToUtf8(phone.Model), "Б1");
}

}  // namespace
