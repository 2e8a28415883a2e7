// What the purchase page says: a request for a phone when none is chosen, a refusal when link.db
// does not link the game to the phone, else the free download or the SMS order made of the
// chosen maker's and model's names and the game's values.
#include <gtest/gtest.h>

#include "catalogue/Purchase.h"
#include "catalogue/dmUnit.h"
#include "engine/Win1251.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

using kiosktest::TCatalogueFolder;

std::string W(const std::string& utf8) {
  return Utf8ToWin1251(utf8);
}

// Maker 1 "Альфа" with model 1 "А1", maker 2 "Бета" with model 2 "Б1". Game 1 is paid with its
// own number, game 2 free, game 3 paid with the configuration's; phone 1 runs all three, phone 2
// only game 2.
TDemoCatalogue Shop() {
  TDemoCatalogue cat = kiosktest::EmptyCatalogue();
  cat.Genres = {{"One"}};
  cat.Firms = {{"Альфа"}, {"Бета"}};
  cat.Models = {{"А1", 1}, {"Б1", 2}};
  kiosktest::AddGames(cat, 1, {3, 2, 1});
  cat.Games[0].Phone = "7777";
  cat.Games[0].Cost = "15 руб.";
  cat.Games[1].Free = true;
  cat.Links = {{1, 1}, {1, 2}, {2, 2}, {1, 3}};
  return cat;
}

TPurchaseValues Values(int game, const char* maker, const char* model) {
  const bool own = game == 1;
  return {"Game " + std::to_string(game), std::to_string(100 + game), own ? "7777" : "",
          own ? W("15 руб.") : "",        W(maker),                   W(model),
          "4455",                         W("60 руб."),               "wap.example"};
}

TEST(Purchase, TheDecisionAndItsTextForEachGameAndPhone) {
  TCatalogueFolder folder(Shop());
  bool links = true;
  Tdm module(links);
  struct TCase {
    int Game, Firm, Tel;
    TPurchaseKind Kind;
    TPurchaseText Text;
  };
  const TCase cases[] = {
      {1, -1, -1, TPurchaseKind::ChoosePhone, ChooseText()},
      {1, 1, 1, TPurchaseKind::Order, OrderText(Values(1, "Альфа", "А1"))},
      {3, 1, 1, TPurchaseKind::Order, OrderText(Values(3, "Альфа", "А1"))},
      {2, 1, 1, TPurchaseKind::Free, FreeText(Values(2, "Альфа", "А1"))},
      {2, 2, 2, TPurchaseKind::Free, FreeText(Values(2, "Бета", "Б1"))},
      {1, 2, 2, TPurchaseKind::Refusal, RefusalText(Values(1, "Бета", "Б1"))},
      {3, 2, 2, TPurchaseKind::Refusal, RefusalText(Values(3, "Бета", "Б1"))},
  };
  for (const TCase& c : cases) {
    // The page has put tGameAll on the game, or left it on another: the decision reads the game
    // asked for either way.
    const TPurchase p = DecidePurchase(module, c.Game, c.Firm, c.Tel);
    const std::string name =
        "game " + std::to_string(c.Game) + " on phone " + std::to_string(c.Tel);
    EXPECT_EQ(p.Kind, c.Kind) << name;
    EXPECT_EQ(Win1251ToUtf8(p.Text.Text), Win1251ToUtf8(c.Text.Text)) << name;
    EXPECT_EQ(p.Text.Bold, c.Text.Bold) << name;
  }
}

}  // namespace
