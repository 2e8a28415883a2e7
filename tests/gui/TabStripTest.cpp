// The tab strip: each tab's pictures, pages and state, with any mouse button.
#include <QTest>

#include "app/UiText.h"
#include "app/resUnit.h"
#include "tests/gui/KioskFixture.h"

namespace kiosktest {
namespace {

TDemoCatalogue TabsCatalogue() {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}, {"Гонки"}};
  AddGames(cat, 1, {2, 1});
  AddGames(cat, 2, {1});
  cat.Firms = {{"Альфа"}, {"Бета"}};
  cat.Models = {{"А1", 1}};
  cat.Help = {{"Как купить", {}}};
  return cat;
}

bool Shows(const TImage* image, const TImage* stock) {
  return image->Picture().toImage() == stock->Picture().toImage();
}

TEST_F(KioskTest, EachTabTakesAnyMouseButton) {
  Start(TabsCatalogue());
  struct TCase {
    const char* Name;
    TShape* Shape;
    Qt::MouseButton Button;
    const TImage* Strip;  // the strip picture the tab puts in front
    const TImage* Shown;  // where it goes: imLeft or imRight
    QWidget* Page;        // the page shown on the right
    QString Title;
    int MenuMode;
  };
  const TCase cases[] = {
      {"phones", frmMain->shTel, Qt::RightButton, frmRes->imTel, frmMain->imLeft, frmMain->sbGames,
       "Аркады", 1},
      {"help", frmMain->shHelp, Qt::MiddleButton, frmRes->imHelpBar, frmMain->imRight,
       frmMain->sbHelpList, "ПОМОЩЬ", 1},
      {"contacts", frmMain->shContact, Qt::RightButton, frmRes->imContactBar, frmMain->imRight,
       frmMain->sbContact, "КОНТАКТЫ", 1},
      {"games", frmMain->shGames, Qt::LeftButton, frmRes->imGameBar, frmMain->imRight,
       frmMain->sbGames, "Аркады", 1},
      {"genres", frmMain->shGanre, Qt::RightButton, frmRes->imGenre, frmMain->imLeft,
       frmMain->sbGames, "Аркады", 0},
  };
  QWidget* pages[] = {frmMain->sbGames, frmMain->sbHelpList, frmMain->sbContact};
  for (const TCase& c : cases) {
    frmMain->BuyPending = 1;
    QTest::mousePress(c.Shape, c.Button);
    EXPECT_TRUE(Shows(c.Shown, c.Strip)) << c.Name;
    for (QWidget* page : pages) EXPECT_EQ(page->isVisible(), page == c.Page) << c.Name;
    EXPECT_EQ(frmMain->lbMainTitle->Caption(), c.Title) << c.Name;
    EXPECT_EQ(frmMain->MenuMode, c.MenuMode) << c.Name;
    // Only the games tab leaves a waiting purchase waiting.
    EXPECT_EQ(frmMain->BuyPending, c.Shape == frmMain->shGames ? 1 : 0) << c.Name;
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(KioskTest, GenresAndPhonesTabsRebuildTheMenuOnly) {
  Start(TabsCatalogue());
  frmMain->GenreMouseDown(frmMain->MenuShapes[1]);
  frmMain->shTelMouseDown(frmMain->shTel);
  EXPECT_EQ(MenuCaptions(), (QStringList{"Альфа", "Бета"}));
  EXPECT_FALSE(frmMain->pModels->isVisible());
  frmMain->SelGameId = 1;
  frmMain->pGame->show();
  frmMain->shGanreMouseDown(frmMain->shGanre);
  EXPECT_EQ(MenuCaptions(), (QStringList{"Аркады", "Гонки"}));
  EXPECT_EQ(frmMain->MenuLabels[1]->FontColor(), clYellow);
  EXPECT_EQ(frmMain->SelGameId, -1);
  // The game page stays on the right, and the list under it was not rebuilt.
  EXPECT_TRUE(frmMain->pGame->isVisible());
  EXPECT_EQ(CardIds(), (std::vector<int>{3}));
}

}  // namespace
}  // namespace kiosktest
