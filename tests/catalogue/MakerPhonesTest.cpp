// Which phones a maker shows: its models by shown name in the user's collation without regard to
// case, long titles cut, and whether a maker has models at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/MakerPhones.h"
#include "catalogue/dmUnit.h"
#include "engine/Win1251.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

using kiosktest::TCatalogueFolder;

TDemoCatalogue Makers() {
  TDemoCatalogue cat = kiosktest::EmptyCatalogue();
  cat.Genres = {{"One"}};
  cat.Firms = {{"Альфа"}, {"Бета"}, {"Гамма"}};
  cat.Models = {{"Zeta", 1},           {"alpha", 1}, {"Бета 2", 1}, {"Mini Plus Long", 1},
                {"Other", 2},          {"A|B", 1},   {"бета 1", 1}, {"123456789", 1},
                {"1234567890", 1}};
  kiosktest::AddGames(cat, 1, {1});
  return cat;
}

TEST(MakerPhones, TheOpenMakersModelsSortedByShownName) {
  TCatalogueFolder folder(Makers());
  bool links = true;
  Tdm module(links);
  // tFirm's scroll handler narrows tTel to the maker the menu opens.
  ASSERT_TRUE(module.tFirm.Locate("id", 1, 0));
  std::vector<std::string> names;
  std::vector<std::int32_t> ids;
  for (const TPhoneEntry& p : MakerPhones(module)) {
    names.push_back(Win1251ToUtf8(p.Name));
    ids.push_back(p.Id);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"12345678..", "123456789", "A|B", "alpha",
                                             "Mini Plu..", "Zeta", "бета 1", "Бета 2"}));
  EXPECT_EQ(ids, (std::vector<std::int32_t>{9, 8, 6, 2, 4, 1, 7, 3}));

  ASSERT_TRUE(module.tFirm.Locate("id", 3, 0));
  EXPECT_TRUE(MakerPhones(module).empty());
}

TEST(MakerPhones, WhetherAMakerHasModelsLeavesTheTableUnfiltered) {
  TCatalogueFolder folder(Makers());
  bool links = true;
  Tdm module(links);
  for (const auto& [firm, has] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false},
                                  std::pair{4, false}}) {
    EXPECT_EQ(MakerHasPhones(module, firm), has) << "maker " << firm;
    EXPECT_FALSE(module.tTelAll.Filtered());
  }
}

}  // namespace
