// The genres, phones and games tabs. Any mouse button works. The help and contacts tabs are in
// HelpPage.cpp.
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"

void TfrmMain::shGanreMouseDown(QObject*) {
  BuyPending = false;
  imLeft->SetPicture(frmRes->imGenre->Picture());
  lbTel->SetFontColor(clBlack);
  lbGenre->show();
  lbTel->show();
  pModels->hide();
  MenuMode = mmGenres;
  ShowLeftButtons(0);
  HideTels();
  SelGameId = -1;
}

void TfrmMain::shTelMouseDown(QObject*) {
  BuyPending = false;
  imLeft->SetPicture(frmRes->imTel->Picture());
  lbGenre->SetFontColor(clBlack);
  lbGenre->show();
  lbTel->show();
  MenuMode = mmMakers;
  pModels->hide();
  ClearLeftButtons();
  ShowLeftButtons(0);
  HideTels();
}

void TfrmMain::shGamesMouseDown(QObject*) {
  ShowGamesByGenre();
}
