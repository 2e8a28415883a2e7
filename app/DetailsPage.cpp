// The game page: title, maker, the column of screenshots, the long description and the demo
// clip's button; opened from a card's picture or details button, or from the purchase page's
// btnDetails for the same game.
#include "app/RichEdit.h"
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/rolic.h"
#include "catalogue/AppFiles.h"
#include "catalogue/dmUnit.h"

namespace {

constexpr int kShotSize = 128, kShotStep = 138, kShotLeft = 10, kShotTop = 10;

}  // namespace

void TfrmMain::DetailClick(QObject* Sender) {
  int index = -1;
  if (Sender != btnDetails) {
    index = IndexOfSender(GameDetailButtons, Sender);
    if (index < 0) index = IndexOfSender(GamePictures, Sender);
    if (index < 0) return;
  }
  btnDetails->hide();
  BuyPending = 0;
  if (index >= 0) SelGameId = IdAt(GameIds, index);

  sbGames->hide();
  ClearRolics();
  pGame->show();
  lbMainTitle->SetCaption(QStringLiteral("ОБ ИГРЕ"));
  dm->tGameAll.Locate("id", SelGameId, 0);
  lbGameTitle->SetCaption(Ui(dm->tGameAllTitle.AsString()));
  lbGameFirm->show();
  dm->tGameFirm.Locate("id", dm->tGameAllGameFirm.AsInteger(), 0);
  lbGameFirm->SetCaption(Ui(dm->tGameFirmTitle.AsString()));

  // What cannot fail comes first, so that a file that cannot be read leaves this game's page
  // with nothing of the page before it.
  mDescript->hide();
  mSummaText->hide();
  dbDescript->show();
  dbDescript->clear();
  const bool free = dm->tGameAllFree.AsBoolean();
  imBuyGame->setVisible(!free);
  imResiveGame->setVisible(free);
  btnRolic->hide();

  const std::string id = std::to_string(dm->tGameAllId.AsInteger());
  ShowScreenshots(id, dm->tGameAllPictureNum.AsInteger());
  const std::string descript = FindContentFile(AppPath, AppPath + "descript/" + id + ".rtf");
  if (!descript.empty()) dbDescript->LoadFromFile(descript);
  ShowRolicButton(id);
}

void TfrmMain::ShowRolicButton(const std::string& id) {
  // Hidden until the clip has loaded, so that a clip that fails leaves no button to the
  // previous game's clip.
  btnRolic->hide();
  const std::string clip = FindContentFile(AppPath, AppPath + "rolics/" + id + ".gif");
  if (clip.empty()) {
    frmRolic->hide();
    return;
  }
  frmRolic->LoadClip(clip);
  btnRolic->show();
}

void TfrmMain::ShowScreenshots(const std::string& id, int count) {
  for (int n = 1; n <= count; ++n) {
    const std::string base = AppPath + "rolics/" + id + "_" + std::to_string(n);
    // The last of the extensions that exists wins.
    std::string file;
    for (const char* ext : {".gif", ".jpg", ".png", ".bmp"}) {
      const std::string found = FindContentFile(AppPath, base + ext);
      if (!found.empty()) file = found;
    }
    if (file.empty()) continue;
    auto* shot = new TImage(pGame->Content(), /*autoSize=*/false);
    shot->hide();
    shot->resize(kShotSize, kShotSize);
    shot->SetStretch(true);
    try {
      shot->LoadFromFile(file);
    } catch (...) {
      DestroyControl(shot);
      throw;
    }
    PlaceAndShow(shot, kShotLeft, (n - 1) * kShotStep + kShotTop);
    RolicImages.push_back(shot);
  }
}

void TfrmMain::ClearRolics() {
  for (TImage* image : RolicImages) DestroyControl(image);
  RolicImages.clear();
}

void TfrmMain::btnDetailsClick(QObject*) {
  DetailClick(btnDetails);
}

void TfrmMain::btnRolicClick(QObject*) {
  // Modal: the main window takes no input until the visitor closes the clip.
  frmRolic->show();
  frmRolic->raise();
  frmRolic->activateWindow();
}
