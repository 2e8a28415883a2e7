// The left menu: the genres, or the phone makers with the open maker's models below it, or, once
// a phone is chosen, that phone and the links to choose another or to go back to the genres.
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"
#include "catalogue/GenreGames.h"
#include "catalogue/MakerPhones.h"
#include "catalogue/dmUnit.h"

namespace {

constexpr int kPhoneCaptionHeight = 13;  // the stored captions' character height
constexpr int kPhoneCaptionMargin = 4;

}  // namespace

void TfrmMain::ClearLeftButtons() {
  if (!MenuButtons.empty()) pModels->hide();
  LeftMenu.Clear();
  lbTelMenu->hide();
  lbGamesForPhone->hide();
  lbTelChoose->hide();
}

void TfrmMain::ShowLeftButtons(int FirmId) {
  ClearLeftButtons();
  const THiddenWhileBuilt building(sbMenu->Content());
  TDsPdxTable& walked = MenuMode == mmGenres ? dm->tGenre : dm->tFirm;
  if (SelGenreId == -1) {
    dm->tGenre.First();
    SelGenreId = dm->tGenreId.AsInteger();
  }
  QWidget* menu = sbMenu->Content();
  std::int32_t lastId = 0;
  for (walked.First(); !walked.Eof(); walked.Next()) {
    if (MenuMode == mmMakers && SelTelId != -1) {
      const TPhoneName chosen = ChosenPhone(*dm);
      const QString phone = Ui(chosen.Maker) + ' ' + Ui(chosen.Model);
      lbTelMenu->SetCaption(QStringLiteral("Ваш телефон ") + QChar(13) + phone);
      lbGamesForPhone->SetCaption(QStringLiteral("Игры для ") + QChar(13) + phone);
      // A long maker and model would run past the column: their captions shrink to fit it.
      for (TLabel* label : {lbTelMenu, lbGamesForPhone})
        FitCaptionWidth(label, SansFont(kPhoneCaptionHeight, true),
                        sbMenu->viewport()->width() - label->x() - kPhoneCaptionMargin);
      lbTelMenu->show();
      lbTelChoose->show();
      lbGamesForPhone->show();
      continue;
    }
    const std::string title = walked.FieldByName("title").AsString();
    const std::int32_t id = walked.FieldByName("id").AsInteger();
    if (MenuMode == mmMakers && SelGameId != -1 && !MakerHasPhones(*dm, id)) continue;

    const bool open = MenuMode == mmMakers && id == FirmId;
    auto* button = new TImage(menu);
    button->hide();
    const TImage* look = MenuMode == mmGenres ? (id == SelGenreId ? frmRes->imSelButton : frmRes->imButton)
                                       : (open ? frmRes->imSelFirm : frmRes->imButton);
    button->SetPicture(look->Picture());
    int top = MenuButtons.empty() ? 0 : MenuButtons.back()->y() + MenuButtons.back()->height() + 2;
    if (MenuMode == mmGenres) pModels->hide();
    if (open) {
      pModels->setGeometry(2, top + button->height(), 175, pModels->height());
      try {
        ShowTels();
      } catch (...) {
        // The menu stops here; the button not yet listed goes with it.
        DestroyControl(button);
        throw;
      }
    }
    if (MenuMode == mmMakers && FirmId != 0 && lastId == FirmId) top += pModels->height() + 5;
    PlaceAndShow(button, open ? 2 : 40, top);

    auto* caption = new TLabel(menu);
    caption->hide();
    caption->SetLabelFont(lbGenre->font());
    caption->SetCaption(Ui(title));
    caption->SetFontColor(MenuMode == mmGenres && id == SelGenreId ? clYellow : clBlack);
    PlaceAndShow(caption, open ? 70 : 60, top + (open ? 9 : 3));

    auto* area = new TShape(menu);
    area->hide();
    area->resize(button->size());
    PlaceAndShow(area, button->x(), button->y());
    if (MenuMode == mmGenres)
      connect(area, &TShape::MouseDown, this, [this](TShape* s) { GenreMouseDown(s); });
    else
      connect(area, &TShape::MouseDown, this, [this](TShape* s) { FirmMouseDown(s); });

    MenuButtons.push_back(button);
    MenuLabels.push_back(caption);
    MenuShapes.push_back(area);
    (MenuMode == mmGenres ? GenreIds : FirmIds).push_back(std::to_string(id));
    lastId = id;
  }
  if (MenuMode == mmGenres) dm->tGenre.Locate("id", SelGenreId, 0);
}

void TfrmMain::GenreMouseDown(QObject* Sender) {
  const int index = IndexOfSender(MenuShapes, Sender);
  if (index < 0 || index >= static_cast<int>(GenreIds.size())) return;
  SelGenreId = IdAt(GenreIds, index);
  for (TImage* button : MenuButtons) button->SetPicture(frmRes->imButton->Picture());
  for (TLabel* caption : MenuLabels) caption->SetFontColor(clBlack);
  MenuButtons[index]->SetPicture(frmRes->imSelButton->Picture());
  MenuLabels[index]->SetFontColor(clYellow);
  dm->tGenre.Locate("id", SelGenreId, 0);
  if (SelTelId != -1) BuyPending = false;
  HideTels();
  ShowGamesByGenre();
}

void TfrmMain::FirmMouseDown(QObject* Sender) {
  const int index = IndexOfSender(MenuShapes, Sender);
  if (index < 0 || index >= static_cast<int>(FirmIds.size())) return;
  SelFirmId = IdAt(FirmIds, index);
  dm->tFirm.Locate("id", SelFirmId, 0);
  ShowLeftButtons(SelFirmId);
}

void TfrmMain::ModelClick(QObject* Sender) {
  const int index = IndexOfSender(TelLabels, Sender);
  if (index < 0) return;
  SelTelId = IdAt(TelIds, index);
  dm->tFirmAll.Locate("id", SelFirmId, 0);
  dm->tTelGame.Locate("id", SelTelId, 0);
  ShowLeftButtons(0);
  if (!BuyPending) {
    HideTels();
    ShowGamesByGenre();
  } else {
    BuyClick(imBuyGame);
  }
}

void TfrmMain::lbTelChooseClick(QObject*) {
  SelTelId = -1;
  SelFirmId = -1;
  MenuMode = mmMakers;
  SelGameId = -1;
  ShowPage(TPage::Games);
  ShowLeftButtons(0);
  ShowGamesByGenre();
}

void TfrmMain::lbGamesForPhoneClick(QObject* Sender) {
  shGanreMouseDown(Sender);
}
