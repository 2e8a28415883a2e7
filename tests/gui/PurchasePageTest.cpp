// The purchase page: asking for a phone and going on once one is chosen, and the order, free and
// refusal texts with their bold ranges as the page shows them.
#include <QTest>

#include "catalogue/PurchaseText.h"
#include "app/RichEdit.h"
#include "app/resUnit.h"
#include "engine/Win1251.h"
#include "tests/gui/KioskFixture.h"
#include "tests/gui/PageTestSupport.h"

namespace kiosktest {
namespace {

// One maker of 5 characters with one model of 3, and a maker without models. Games, card i on
// game i + 1: 1 "Тир" (code of 3, blank number and cost), 2 number and cost of blanks only,
// 3 its own number and cost, 4 free, 5 free and 6 paid, both not linked to the phone.
TDemoCatalogue ShopCatalogue() {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  cat.Firms = {{"Нокса"}, {"Пусто"}};
  cat.Models = {{"Z10", 1}};
  cat.GameFirms = {{"Студия"}};
  AddGames(cat, 1, {60, 50, 40, 30, 20, 10});
  cat.Games[0].Title = "Тир";
  cat.Games[0].Code = "777";
  cat.Games[1].Phone = "   ";
  cat.Games[1].Cost = "  ";
  cat.Games[2].Phone = "7788";
  cat.Games[2].Cost = "3 у.е.";
  cat.Games[3].Free = true;
  cat.Games[4].Free = true;
  for (int game = 1; game <= 4; ++game) cat.Links.push_back({1, game});
  return cat;
}

// The game page's purchase button for the game, as a card may not show it once a phone is chosen.
void BuyGame(int id) {
  frmMain->SelGameId = id;
  frmMain->BuyClick(frmMain->imBuyGame);
}

void BuyCard(int index) {
  frmMain->BuyClick(frmMain->GameBuyButtons.at(static_cast<std::size_t>(index)));
}

// The maker and model are picked as the visitor does while a purchase waits: the phones tab
// would cancel the wait, so the menu the purchase page built is used.
void PickModel() {
  frmMain->FirmMouseDown(frmMain->MenuShapes.at(0));
  frmMain->ModelClick(frmMain->TelLabels.at(0));
}

QString Shown() {
  return PlainText(frmMain->mDescript);
}

QString Utf(const std::string& win1251) {
  return QString::fromStdString(Win1251ToUtf8(win1251));
}

TEST_F(KioskTest, PurchaseWithoutAPhoneAsksForOneAndGoesOnOnceAModelIsPicked) {
  Start(ShopCatalogue());
  BuyCard(0);
  EXPECT_EQ(frmMain->SelGameId, 1);
  EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("КУПИТЬ ИГРУ"));
  EXPECT_EQ(frmMain->lbGameTitle->Caption(), QStringLiteral("Тир"));
  EXPECT_EQ(frmMain->lbGameFirm->Caption(), QStringLiteral("Студия"));
  EXPECT_EQ(Shown(), QStringLiteral("Убедитесь, что ваш телефон поддерживает игру. Выберите "
                                    "телефон из списка слева."));
  EXPECT_TRUE(BoldRuns(frmMain->mDescript->document()).empty());
  EXPECT_TRUE(frmMain->mDescript->isVisible());
  EXPECT_TRUE(frmMain->mSummaText->isVisible());
  EXPECT_FALSE(frmMain->dbDescript->isVisible());
  EXPECT_FALSE(frmMain->imBuyGame->isVisible());
  EXPECT_FALSE(frmMain->imResiveGame->isVisible());
  EXPECT_TRUE(frmMain->btnDetails->isVisible());
  EXPECT_EQ(frmMain->MenuMode, 1);
  // Makers without models are left out of the menu.
  EXPECT_EQ(MenuCaptions(), (QStringList{"Нокса"}));
  EXPECT_EQ(frmMain->imLeft->Picture().toImage(), frmRes->imTel->Picture().toImage());
  EXPECT_EQ(frmMain->BuyPending, 1);

  PickModel();
  EXPECT_EQ(frmMain->BuyPending, 0);
  EXPECT_EQ(frmMain->SelGameId, 1);
  EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("КУПИТЬ ИГРУ"));
  EXPECT_TRUE(frmMain->pGame->isVisible());
  EXPECT_TRUE(
      Shown().startsWith(QStringLiteral("Чтобы заказать игру  Тир  для телефона Нокса Z10")))
      << Shown().toStdString();
}

TEST_F(KioskTest, OrderTextMarksTitlePhoneCodeNumberAndCost) {
  Start(ShopCatalogue());
  ChoosePhone("Нокса", "Z10");
  BuyCard(0);
  // Title of 3, maker of 5, model of 3, code of 3; the configuration's "4455" and "60 руб.".
  EXPECT_EQ(Shown(),
            QStringLiteral("Чтобы заказать игру  Тир  для телефона Нокса Z10, отправьте "
                           "SMS с кодом 777 на номер 4455. Стоимость: 60 руб. (без НДС)."));
  EXPECT_EQ(BoldRuns(frmMain->mDescript->document()),
            (std::vector<TBoldRange>{{20, 5}, {39, 9}, {72, 3}, {85, 4}, {102, 7}}));
  EXPECT_EQ(frmMain->BuyPending, 0);
}

TEST_F(KioskTest, EachGameGetsTheTextItsPriceAndLinkCallFor) {
  Start(ShopCatalogue());
  ChoosePhone("Нокса", "Z10");
  TPurchaseValues v;
  v.PhoneMaker = Utf8ToWin1251("Нокса");
  v.PhoneModel = "Z10";
  v.ConfigTel = "4455";
  v.ConfigSumma = Utf8ToWin1251("60 руб.");
  v.ConfigDomain = "wap.example";
  auto game = [v](int id, const char* phone = "", const char* cost = "") {
    TPurchaseValues g = v;
    g.GameTitle = "Game " + std::to_string(id);
    g.GameCode = std::to_string(100 + id);
    g.GamePhone = Utf8ToWin1251(phone);
    g.GameCost = Utf8ToWin1251(cost);
    return g;
  };
  struct TCase {
    const char* Name;
    int Game;
    TPurchaseText Expected;
  };
  const TCase cases[] = {
      {"blanks only take the configuration", 2, OrderText(game(2))},
      {"own number and cost", 3, OrderText(game(3, "7788", "3 у.е."))},
      {"free and linked", 4, FreeText(game(4))},
      {"free but not linked", 5, RefusalText(game(5))},
      {"paid and not linked", 6, RefusalText(game(6))},
  };
  for (const TCase& c : cases) {
    BuyGame(c.Game);
    EXPECT_EQ(Shown(), Utf(c.Expected.Text)) << c.Name;
    EXPECT_EQ(BoldRuns(frmMain->mDescript->document()), c.Expected.Bold) << c.Name;
  }
  // The texts themselves, character for character.
  BuyGame(4);
  EXPECT_EQ(Shown(),
            QStringLiteral("Зайдите с вашего телефона на WAP-портал wap.example и скачайте "
                           "игру \"Game 4\" для телефона НоксаZ10 из раздела "
                           "\"Бесплатно\"."));
  EXPECT_EQ(BoldRuns(frmMain->mDescript->document()),
            (std::vector<TBoldRange>{{40, 11}, {68, 8}, {90, 8}}));
  BuyGame(5);
  EXPECT_EQ(Shown(),
            QStringLiteral("К сожалению, телефон НоксаZ10 не поддерживает игру \"Game 5\""));
  EXPECT_EQ(BoldRuns(frmMain->mDescript->document()), (std::vector<TBoldRange>{{21, 8}, {50, 8}}));
}

TEST_F(KioskTest, FreeGameIsAskedForFromItsPage) {
  Start(ShopCatalogue());
  ChoosePhone("Нокса", "Z10");
  frmMain->DetailClick(frmMain->GameDetailButtons[3]);
  ASSERT_TRUE(frmMain->imResiveGame->isVisible());
  QTest::mouseClick(frmMain->imResiveGame, Qt::LeftButton);
  EXPECT_EQ(frmMain->SelGameId, 4);
  EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("КУПИТЬ ИГРУ"));
  EXPECT_TRUE(Shown().startsWith(QStringLiteral("Зайдите с вашего телефона")))
      << Shown().toStdString();
  EXPECT_FALSE(frmMain->imResiveGame->isVisible());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KioskTest, PurchaseButtonOfTheGamePageBuysThatGame) {
  Start(ShopCatalogue());
  ChoosePhone("Нокса", "Z10");
  frmMain->DetailClick(frmMain->GameDetailButtons[2]);
  QTest::mouseClick(frmMain->imBuyGame, Qt::LeftButton);
  EXPECT_EQ(frmMain->SelGameId, 3);
  EXPECT_TRUE(Shown().contains(QStringLiteral("на номер 7788"))) << Shown().toStdString();
}

TEST_F(KioskTest, UnreadableClipDoesNotKeepTheInstructionsBack) {
  Make(ShopCatalogue());
  WriteTextFile(Path("rolics/1.gif"), "GIF89a broken");
  Create();
  Show();
  ChoosePhone("Нокса", "Z10");
  QTest::mouseClick(frmMain->GameBuyButtons[0], Qt::LeftButton);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("1.gif"), std::string::npos) << errors_[0];
  EXPECT_TRUE(Shown().startsWith(QStringLiteral("Чтобы заказать игру  Тир")))
      << Shown().toStdString();
  EXPECT_TRUE(frmMain->btnDetails->isVisible());
  EXPECT_FALSE(frmMain->btnRolic->isVisible());
}

TEST_F(KioskTest, HelpAndContactsTabsCancelAWaitingPurchase) {
  Make(ShopCatalogue());
  WriteRtf(Path("help/contact.rtf"), "Contacts");
  Create();
  Show();
  for (TShape* tab : {frmMain->shHelp, frmMain->shContact}) {
    frmMain->lbTelChooseClick(frmMain->lbTelChoose);
    BuyCard(0);
    ASSERT_EQ(frmMain->BuyPending, 1);
    QTest::mousePress(tab, Qt::LeftButton);
    EXPECT_EQ(frmMain->BuyPending, 0);
    PickModel();
    // The model choice lists the phone's games instead of reopening the purchase.
    EXPECT_FALSE(frmMain->pGame->isVisible());
    EXPECT_TRUE(frmMain->sbGames->isVisible());
    EXPECT_NE(frmMain->lbMainTitle->Caption(), QStringLiteral("КУПИТЬ ИГРУ"));
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace kiosktest
