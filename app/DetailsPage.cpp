// The game page: title, maker, the column of screenshots, the long description and the demo
// clip's button; opened from a card's picture or details button, or from the purchase page's
// btnDetails for the same game.
#include <algorithm>

#include "app/KioskMode.h"
#include "app/RichEdit.h"
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/rolic.h"
#include "catalogue/ContentFiles.h"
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
  BuyPending = false;
  if (index >= 0) SelGameId = IdAt(GameIds, index);

  ShowPage(TPage::GamePage);
  ClearRolics();
  lbMainTitle->SetCaption(QStringLiteral("ОБ ИГРЕ"));
  dm->tGameAll.Locate("id", SelGameId, 0);
  lbGameTitle->SetCaption(Ui(dm->tGameAllTitle.AsString()));
  lbGameFirm->show();
  dm->tGameFirm.Locate("id", dm->tGameAllGameFirm.AsInteger(), 0);
  lbGameFirm->SetCaption(Ui(dm->tGameFirmTitle.AsString()));

  // What cannot fail comes first, so that a file that cannot be read leaves this game's page
  // with nothing of the page before it.
  dbDescript->clear();
  const bool free = dm->tGameAllFree.AsBoolean();
  imBuyGame->setVisible(!free);
  imResiveGame->setVisible(free);
  btnRolic->hide();

  const std::int32_t id = dm->tGameAllId.AsInteger();
  ShowScreenshots(id, dm->tGameAllPictureNum.AsInteger());
  const std::string descript = DescriptionFile(AppPath, id);
  if (!descript.empty()) LoadOrLog([&] { dbDescript->LoadFromFile(descript); });
  ShowRolicButton(id);
}

void TfrmMain::ShowRolicButton(std::int32_t id) {
  // Hidden until the clip has loaded, so that a clip that fails leaves no button to the
  // previous game's clip.
  btnRolic->hide();
  const std::string clip = ClipFile(AppPath, id);
  if (clip.empty()) {
    frmRolic->hide();
    return;
  }
  // In kiosk mode a clip that cannot be read is logged and the page has no clip button.
  if (LoadOrLog([&] { frmRolic->LoadClip(clip); })) btnRolic->show();
}

void TfrmMain::ShowScreenshots(std::int32_t id, int count) {
  // PictureNum is the catalogue's word; the column shows no more than kMaxScreenshots, so a huge
  // number costs no search for files that cannot be shown.
  count = std::min(count, kMaxScreenshots);
  for (int n = 1; n <= count; ++n) {
    const std::string file = ScreenshotFile(AppPath, id, n);
    if (file.empty()) continue;
    auto* shot = new TImage(pGame->Content(), /*autoSize=*/false);
    shot->hide();
    shot->resize(kShotSize, kShotSize);
    shot->SetStretch(true);
    bool loaded = false;
    try {
      // In kiosk mode a screenshot that cannot be read is logged and its place stays empty.
      loaded = LoadOrLog([&] { shot->LoadFromFile(file); });
    } catch (...) {
      DestroyControl(shot);
      throw;
    }
    if (!loaded) {
      DestroyControl(shot);
      continue;
    }
    PlaceAndShow(shot, kShotLeft, (n - 1) * kShotStep + kShotTop);
    RolicImages.push_back(shot);
  }
}

void TfrmMain::ClearRolics() {
  Screenshots.Clear();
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
