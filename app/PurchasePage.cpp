// Entry point of the purchase page: a card's purchase button, the game page's purchase button
// (imBuyGame) and a model chosen while a purchase waits for a phone open it.
#include "app/ScreenHelpers.h"
#include "app/mainUnit.h"

// Composes the purchase instructions for SelGameId on the chosen phone, or asks for a phone.
void TfrmMain::BuyClick(QObject* Sender) {
  const int index = IndexOfSender(GameBuyButtons, Sender);
  if (index >= 0) SelGameId = IdAt(GameIds, index);
}
