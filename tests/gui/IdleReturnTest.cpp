// The kiosk left untouched goes back to the state of a fresh start, whatever page and purchase
// it was left on: the same state, the same pages and the same picture on screen.
#include <QImage>
#include <QTest>
#include <functional>

#include "app/IdleWatch.h"
#include "app/KioskSession.h"
#include "app/glimvex.h"
#include "app/rolic.h"
#include "tests/gui/KioskFixture.h"

namespace kiosktest {
namespace {

// What a visitor coming to the kiosk finds.
struct TSnapshot {
  TBrowsingState State;
  QStringList Menu;
  std::vector<int> Cards;
  QString Title;
  bool Pages[5];  // sbGames, pGame, sbHelpList, sbHelp, sbContact
  bool Clip, Splash;
  QImage Screen;
};

TSnapshot Take() {
  QCoreApplication::processEvents();
  TSnapshot s{static_cast<const TBrowsingState&>(*frmMain), KioskTest::MenuCaptions(),
              KioskTest::CardIds(), frmMain->lbMainTitle->Caption(), {}, frmRolic->isVisible(),
              Form1->isVisible(), frmMain->grab().toImage()};
  const QWidget* pages[] = {frmMain->sbGames, frmMain->pGame, frmMain->sbHelpList,
                            frmMain->sbHelp, frmMain->sbContact};
  for (int i = 0; i < 5; ++i) s.Pages[i] = pages[i]->isVisible();
  return s;
}

void ExpectSame(const TSnapshot& a, const TSnapshot& b, const char* page) {
  EXPECT_EQ(a.State.MenuMode, b.State.MenuMode) << page;
  EXPECT_EQ(a.State.SelGenreId, b.State.SelGenreId) << page;
  EXPECT_EQ(a.State.SelFirmId, b.State.SelFirmId) << page;
  EXPECT_EQ(a.State.SelTelId, b.State.SelTelId) << page;
  EXPECT_EQ(a.State.SelGameId, b.State.SelGameId) << page;
  EXPECT_EQ(a.State.BuyPending, b.State.BuyPending) << page;
  EXPECT_EQ(a.Menu, b.Menu) << page;
  EXPECT_EQ(a.Cards, b.Cards) << page;
  EXPECT_EQ(a.Title, b.Title) << page;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Pages[i], b.Pages[i]) << page << " page " << i;
  EXPECT_FALSE(b.Clip) << page;
  EXPECT_FALSE(b.Splash) << page;
  EXPECT_TRUE(a.Screen == b.Screen) << page << ": the screen differs";
}

TDemoCatalogue Catalogue() {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}, {"Гонки"}};
  AddGames(cat, 1, {3, 7, 5});
  AddGames(cat, 2, {1, 2});
  cat.Firms = {{"Альфа"}, {"Бета"}};
  cat.Models = {{"А1", 1}, {"А2", 1}, {"Б1", 2}};
  cat.Links = {{1, 1}, {1, 2}, {3, 4}};
  cat.Help = {{"Как купить", {"Выберите игру."}}};
  return cat;
}

class IdleReturnTest : public KioskTest {
 protected:
  void SetUp() override {
    Make(Catalogue());
    WritePicture("rolics/2.gif", 20);
    WritePicture("rolics/2_1.png", 20);
    Create();
    Show();
    fresh_ = Take();
  }
  TSnapshot fresh_;
};

TEST_F(IdleReturnTest, FromEveryPageAndPurchaseState) {
  const auto card = [](std::vector<TImage*> TfrmMain::*list) { return (frmMain->*list)[0]; };
  const struct {
    const char* Page;
    std::function<void()> Go;
  } cases[] = {
      {"fresh", [] {}},
      {"second genre", [] { frmMain->GenreMouseDown(frmMain->MenuShapes[1]); }},
      {"game page with its clip open",
       [&] {
         frmMain->DetailClick(card(&TfrmMain::GameDetailButtons));
         frmMain->btnRolicClick(frmMain->btnRolic);
       }},
      {"purchase waiting for a phone, maker open",
       [&] {
         frmMain->BuyClick(card(&TfrmMain::GameBuyButtons));
         frmMain->FirmMouseDown(frmMain->MenuShapes[0]);
       }},
      {"phone chosen, purchase text", [&] {
         ChoosePhone("Альфа", "А1");
         frmMain->BuyClick(card(&TfrmMain::GameBuyButtons));
       }},
      {"help topic", [] {
         frmMain->shHelpMouseDown(frmMain->shHelp);
         frmMain->HelpClick(frmMain->HelpLabels[0]);
       }},
      {"contacts and the splash", [] {
         frmMain->shContactMouseDown(frmMain->shContact);
         frmMain->Image5MouseDown(frmMain->Image5);
       }},
  };
  for (const auto& c : cases) {
    c.Go();
    RestartKiosk();
    ExpectSame(fresh_, Take(), c.Page);
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(IdleReturnTest, TheWatchRestartsAfterTheQuietSpellOnly) {
  int restarts = 0;
  TIdleWatch watch(1, [&] {
    ++restarts;
    RestartKiosk();
  });
  frmMain->DetailClick(frmMain->GameDetailButtons[0]);
  // Input keeps the kiosk where the visitor is.
  for (int i = 0; i < 4; ++i) {
    QTest::qWait(400);
    QTest::mouseMove(frmMain, QPoint(100 + i, 100));
  }
  EXPECT_EQ(restarts, 0);
  EXPECT_TRUE(frmMain->pGame->isVisible());
  QTest::qWait(1500);
  EXPECT_EQ(restarts, 1);
  ExpectSame(fresh_, Take(), "after a quiet second");
}

}  // namespace
}  // namespace kiosktest
