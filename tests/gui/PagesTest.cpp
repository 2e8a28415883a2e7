// The pages of the right-hand side: whichever handler opens one, it is the only page shown, its
// controls are the ones it shows, and the window knows which it is.
#include <functional>

#include "app/RichEdit.h"
#include "app/resUnit.h"
#include "tests/gui/KioskFixture.h"

namespace kiosktest {
namespace {

TEST_F(KioskTest, EachHandlerLeavesExactlyItsPageShown) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}, {"Гонки"}};
  AddGames(cat, 1, {2, 1});
  AddGames(cat, 2, {1});
  cat.Help = {{"Как купить", {"Текст."}}};
  Start(cat);
  TfrmMain* w = frmMain;
  QWidget* boxes[] = {w->sbGames, w->pGame, w->sbHelpList, w->sbHelp, w->sbContact};
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    TPage Page;
    QWidget* Box;
  };
  const TStep steps[] = {
      {"first show", [] {}, TPage::Games, w->sbGames},
      {"help tab", [w] { w->shHelpMouseDown(w->shHelp); }, TPage::HelpList, w->sbHelpList},
      // The game list covers the help list; the list no longer stays shown beneath it.
      {"genre item from the help list", [w] { w->GenreMouseDown(w->MenuShapes[1]); },
       TPage::Games, w->sbGames},
      {"card details", [w] { w->DetailClick(w->GameDetailButtons[0]); }, TPage::GamePage,
       w->pGame},
      {"game page's purchase button", [w] { w->BuyClick(w->imBuyGame); }, TPage::Purchase,
       w->pGame},
      {"purchase page's details button", [w] { w->btnDetailsClick(w->btnDetails); },
       TPage::GamePage, w->pGame},
      {"contacts tab", [w] { w->shContactMouseDown(w->shContact); }, TPage::Contacts,
       w->sbContact},
      {"help topic", [w] { w->HelpClick(w->HelpLabels[0]); }, TPage::HelpTopic, w->sbHelp},
      {"change phone from a help topic", [w] { w->lbTelChooseClick(w->lbTelChoose); },
       TPage::Games, w->sbGames},
      {"games tab", [w] { w->shGamesMouseDown(w->shGames); }, TPage::Games, w->sbGames},
  };
  for (const TStep& step : steps) {
    step.Act();
    EXPECT_EQ(w->ShownPage(), step.Page) << step.Name;
    for (QWidget* box : boxes) EXPECT_EQ(box->isVisible(), box == step.Box) << step.Name;
    if (step.Box == w->pGame) {
      const bool purchase = step.Page == TPage::Purchase;
      EXPECT_EQ(w->dbDescript->isVisible(), !purchase) << step.Name;
      EXPECT_EQ(w->mDescript->isVisible(), purchase) << step.Name;
      EXPECT_EQ(w->mSummaText->isVisible(), purchase) << step.Name;
      EXPECT_EQ(w->btnDetails->isVisible(), purchase) << step.Name;
    }
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace kiosktest
