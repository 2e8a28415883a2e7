// Entry points of the game page: a card's picture or details button opens it.
#include "app/ScreenHelpers.h"
#include "app/mainUnit.h"

// Opens the game page of the clicked card (found in GameDetailButtons or GamePictures).
void TfrmMain::DetailClick(QObject* Sender) {
  int index = IndexOfSender(GameDetailButtons, Sender);
  if (index < 0) index = IndexOfSender(GamePictures, Sender);
  if (index < 0) return;
  BuyPending = 0;
  SelGameId = IdAt(GameIds, index);
}

void TfrmMain::ClearRolics() {
  for (TImage* image : RolicImages) DestroyControl(image);
  RolicImages.clear();
}
