// Start-up and the first showing of the main window.
#include <QTest>

#include "app/StartUp.h"
#include "app/UiText.h"
#include "app/glimvex.h"
#include "app/resUnit.h"
#include "app/rolic.h"
#include "catalogue/dmUnit.h"
#include "tests/gui/KioskFixture.h"

namespace kiosktest {
namespace {

bool SamePicture(const TImage* a, const TImage* b) {
  return a->Picture().toImage() == b->Picture().toImage();
}

TEST_F(KioskTest, StartUpOpensTheCatalogueAndTheFirstShowBuildsHelpMenuAndCards) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}, {"Гонки"}};
  AddGames(cat, 1, {3, 7});
  AddGames(cat, 2, {1});
  cat.Firms = {{"Альфа"}};
  cat.Models = {{"А1", 1}};
  cat.Help = {{"Как купить", {}}, {"Оплата", {}}, {"Связь", {}}};
  Make(cat);
  Create();

  // Created, not yet shown: the state after FormCreate and tables opened without links.
  EXPECT_EQ(frmMain->AppPath, Folder());
  EXPECT_EQ(frmMain->MenuMode, 0);
  for (int v : {frmMain->SelGenreId, frmMain->SelFirmId, frmMain->SelTelId, frmMain->SelGameId})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(frmMain->BuyPending, 0);
  EXPECT_FALSE(frmMain->LinksEnabled);
  ASSERT_NE(dm, nullptr);
  EXPECT_TRUE(dm->tHelp.Active());
  EXPECT_FALSE(dm->tTel.Filtered());
  EXPECT_FALSE(dm->tLink.Filtered());
  EXPECT_TRUE(frmMain->HelpLabels.empty());
  EXPECT_TRUE(frmMain->MenuButtons.empty());

  Show();
  EXPECT_TRUE(frmMain->LinksEnabled);
  ASSERT_EQ(frmMain->HelpLabels.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(frmMain->HelpLabels[k]->pos(), QPoint(10, 15 * (k + 1)));
    EXPECT_EQ(frmMain->HelpIds[k], std::to_string(k + 1));
  }
  EXPECT_EQ(frmMain->HelpLabels[1]->Caption(), QStringLiteral("Оплата"));
  EXPECT_FALSE(frmMain->sbHelpList->isVisible());

  EXPECT_EQ(MenuCaptions(), (QStringList{"Аркады", "Гонки"}));
  EXPECT_EQ(frmMain->GenreIds, (TIdList{"1", "2"}));
  EXPECT_TRUE(SamePicture(frmMain->MenuButtons[0], frmRes->imSelButton));
  EXPECT_TRUE(SamePicture(frmMain->MenuButtons[1], frmRes->imButton));
  EXPECT_EQ(frmMain->MenuLabels[0]->FontColor(), clYellow);
  EXPECT_EQ(frmMain->MenuLabels[1]->FontColor(), clBlack);
  EXPECT_EQ(frmMain->SelGenreId, 1);
  EXPECT_EQ(CardIds(), (std::vector<int>{2, 1}));
  EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("Аркады"));
  EXPECT_TRUE(SamePicture(frmMain->imRight, frmRes->imGameBar));
  EXPECT_TRUE(frmMain->imLeft->Picture().isNull());
  EXPECT_FALSE(frmMain->Label1->isVisible());
  EXPECT_TRUE(frmMain->sbGames->isVisible());
  // The panel, 3 pixels taller than the client area, is centred with top -1.
  EXPECT_EQ(frmMain->size(), QSize(1026, 710));
  EXPECT_EQ(frmMain->Panel1->pos(), QPoint(0, -1));
}

TEST_F(KioskTest, EmptyGenreTableGivesAnEmptyMenuAndTheNotice) {
  TDemoCatalogue cat = EmptyCatalogue();
  AddGames(cat, 1, {3});
  Start(cat);
  EXPECT_TRUE(frmMain->MenuButtons.empty());
  EXPECT_EQ(frmMain->SelGenreId, 0);
  EXPECT_TRUE(CardIds().empty());
  EXPECT_EQ(frmMain->Label1->parentWidget(), frmMain->sbGames->Content());
  EXPECT_TRUE(frmMain->Label1->isVisible());
  EXPECT_EQ(frmMain->Label1->pos(), QPoint(24, 16));
}

// The windows and the data module go in the reverse order of their creation, so that the data
// module, which holds the main window's LinksEnabled by reference, never outlives the window.
TEST_F(KioskTest, TeardownDestroysInTheReverseOrderOfCreation) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  Start(cat);
  std::vector<std::pair<std::string, bool>> gone;  // each window, and whether dm was still there
  auto record = [&gone](QObject* window, const char* name) {
    QObject::connect(window, &QObject::destroyed,
                     [&gone, name] { gone.emplace_back(name, dm != nullptr); });
  };
  record(frmMain, "frmMain");
  record(frmRes, "frmRes");
  record(frmRolic, "frmRolic");
  record(Form1, "Form1");
  DestroyKioskForms();
  EXPECT_EQ(gone, (std::vector<std::pair<std::string, bool>>{
                      {"Form1", true}, {"frmRolic", true}, {"frmRes", false}, {"frmMain", false}}));
}

}  // namespace
}  // namespace kiosktest
