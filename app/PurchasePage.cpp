// The purchase page: asks for a phone when none is chosen (the purchase then waits for one), else
// checks that the game runs on the phone and shows the SMS order, the free download or the
// refusal. Opened by a card's purchase button, the game page's imBuyGame or imResiveGame, and by
// a model chosen while the purchase waits.
#include "app/RichEdit.h"
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"
#include "catalogue/Purchase.h"
#include "catalogue/dmUnit.h"

namespace {

void ShowPurchaseText(TRichEdit& box, const TPurchaseText& text) {
  box.SetText(Ui(text.Text));
  // One widget character per Windows-1251 character, so the ranges carry over.
  for (const TBoldRange& r : text.Bold) box.SetBold(r.Start, r.Length);
}

}  // namespace

void TfrmMain::BuyClick(QObject* Sender) {
  if (Sender != imBuyGame && Sender != imResiveGame) {
    const int index = IndexOfSender(GameBuyButtons, Sender);
    if (index < 0) return;
    SelGameId = IdAt(GameIds, index);
  }
  dm->tGameAll.Locate("id", SelGameId, 0);

  ShowPage(TPage::Purchase);
  ClearRolics();
  lbMainTitle->SetCaption(QStringLiteral("КУПИТЬ ИГРУ"));
  lbGameTitle->SetCaption(Ui(dm->tGameAllTitle.AsString()));
  dm->tGameFirm.Locate("id", dm->tGameAllGameFirm.AsInteger(), 0);
  lbGameFirm->SetCaption(Ui(dm->tGameFirmTitle.AsString()));

  mDescript->clear();

  const TPurchase purchase = DecidePurchase(*dm, SelGameId, SelFirmId, SelTelId);
  ShowPurchaseText(*mDescript, purchase.Text);
  if (purchase.Kind == TPurchaseKind::ChoosePhone) {
    imLeft->SetPicture(frmRes->imTel->Picture());
    lbGenre->SetFontColor(clBlack);
    MenuMode = mmMakers;
    ShowLeftButtons(0);
    // The model click comes back here with imBuyGame once a phone is chosen.
    BuyPending = true;
  } else {
    BuyPending = false;
  }
  // Last, so that a clip that cannot be read does not keep the instructions from the visitor.
  ShowRolicButton(dm->tGameAllId.AsInteger());
}
