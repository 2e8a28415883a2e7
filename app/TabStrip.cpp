// The genres, phones and games tabs. Any mouse button works. The help and contacts tabs are in
// HelpPage.cpp.
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"

void TfrmMain::shGanreMouseDown(QObject*) {
  BuyPending = 0;
  imLeft->SetPicture(frmRes->imGenre->Picture());
  lbTel->SetFontColor(clBlack);
  lbGenre->show();
  lbTel->show();
  pModels->hide();
  MenuMode = 0;
  ShowLeftButtons(0);
  HideTels();
  SelGameId = -1;
}

void TfrmMain::shTelMouseDown(QObject*) {
  BuyPending = 0;
  imLeft->SetPicture(frmRes->imTel->Picture());
  lbGenre->SetFontColor(clBlack);
  lbGenre->show();
  lbTel->show();
  MenuMode = 1;
  pModels->hide();
  ClearLeftButtons();
  ShowLeftButtons(0);
  HideTels();
}

void TfrmMain::shGamesMouseDown(QObject*) {
  sbContact->hide();
  sbHelp->hide();
  sbHelpList->hide();
  imRight->SetPicture(frmRes->imGameBar->Picture());
  pGame->hide();
  sbGames->show();
  ShowGamesByGenre();
}
