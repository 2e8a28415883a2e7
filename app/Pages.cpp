// Which page of the right-hand side is shown, and what each shows and hides. The game page and
// the purchase page share pGame and differ in its controls; the handlers that open a page fill it
// in after switching to it.
#include "app/RichEdit.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"

namespace {

// The picture above the pages that goes with each; none: the one shown stays.
const TImage* PageBar(TPage page) {
  switch (page) {
    case TPage::Games:
      return frmRes->imGameBar;
    case TPage::HelpList:
    case TPage::HelpTopic:
      return frmRes->imHelpBar;
    case TPage::Contacts:
      return frmRes->imContactBar;
    case TPage::GamePage:
    case TPage::Purchase:
      break;
  }
  return nullptr;
}

}  // namespace

void TfrmMain::ShowPage(TPage page) {
  const bool onGame = page == TPage::GamePage || page == TPage::Purchase;
  const std::pair<QWidget*, bool> boxes[] = {
      {sbGames, page == TPage::Games},         {pGame, onGame},
      {sbHelpList, page == TPage::HelpList},   {sbHelp, page == TPage::HelpTopic},
      {sbContact, page == TPage::Contacts},
  };
  // The others go first, so that two pages are never shown at once.
  for (const auto& [box, shown] : boxes)
    if (!shown) box->hide();
  for (const auto& [box, shown] : boxes)
    if (shown) box->show();
  if (const TImage* bar = PageBar(page)) imRight->SetPicture(bar->Picture());

  if (onGame) {
    const bool purchase = page == TPage::Purchase;
    // The game page: the long description; its purchase buttons are the game's to choose. The
    // purchase page: the instructions and the way back to the game page.
    dbDescript->setVisible(!purchase);
    mDescript->setVisible(purchase);
    mSummaText->setVisible(purchase);
    btnDetails->setVisible(purchase);
    if (purchase) {
      imBuyGame->hide();
      imResiveGame->hide();
    }
  }
  page_ = page;
}
