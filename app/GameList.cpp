// The game list: the cards of the games GenreGames chooses for the selected genre, in two
// columns.
#include "app/KioskMode.h"
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"
#include "catalogue/ContentFiles.h"
#include "catalogue/GenreGames.h"
#include "catalogue/dmUnit.h"

namespace {

// The game's own card picture, else the empty one.
std::string CardPicture(const std::string& appPath, std::int32_t id) {
  const std::string own = CardPictureFile(appPath, id);
  return own.empty() ? EmptyCardPictureFile(appPath) : own;
}

}  // namespace

void TfrmMain::ClearGames() {
  GameCards.Clear();
}

void TfrmMain::ShowGamesByGenre() {
  ClearGames();
  ShowPage(TPage::Games);
  const THiddenWhileBuilt building(sbGames->Content());
  QString title = Ui(dm->tGenreTitle.AsString());
  if (SelTelId != -1) {
    const TPhoneName phone = ChosenPhone(*dm);
    title += QStringLiteral(" ") + QChar(13) + QStringLiteral("для ") + Ui(phone.Maker) + ' ' +
             Ui(phone.Model);
  }
  lbMainTitle->SetCaption(title);
  if (SelGenreId == -1) {
    dm->tGenre.First();
    SelGenreId = dm->tGenreId.AsInteger();
  }

  const std::vector<std::int32_t> games = GenreGames(*dm, SelGenreId, SelTelId != -1);
  for (std::size_t i = 0; i < games.size(); ++i) ShowGameCard(static_cast<int>(i), games[i]);

  Label1->setParent(sbGames->Content());
  Label1->move(24, 16);
  Label1->setVisible(games.empty());
}

void TfrmMain::ShowGameCard(int i, std::int32_t g) {
  const TGameCard game = GameCard(*dm, g);
  QWidget* box = sbGames->Content();
  const int left = i % 2 == 0 ? 0 : 400;
  const int top = (i / 2) * 110;

  auto* base = new TImage(box);
  base->hide();
  base->SetPicture(frmRes->imBase->Picture());
  PlaceAndShow(base, left, top);

  auto* buy = new TImage(box);
  buy->hide();
  if (!game.Free) buy->SetPicture(frmRes->imBuy->Picture());
  buy->setCursor(Qt::PointingHandCursor);
  connect(buy, &TImage::Click, this, [this](TImage* s) { BuyClick(s); });
  PlaceAndShow(buy, left + 295, top + 20);

  auto* detail = new TImage(box);
  detail->hide();
  detail->SetPicture(frmRes->imDetail->Picture());
  detail->setCursor(Qt::PointingHandCursor);
  connect(detail, &TImage::Click, this, [this](TImage* s) { DetailClick(s); });
  PlaceAndShow(detail, left + 295, top + 55);

  auto* picture = new TImage(box, /*autoSize=*/false);
  picture->hide();
  picture->setCursor(Qt::PointingHandCursor);
  picture->resize(82, 82);
  picture->SetStretch(true);
  try {
    // In kiosk mode a picture that cannot be read is logged and the card shows the stock one.
    if (!LoadOrLog([&] { picture->LoadFromFile(CardPicture(AppPath, game.Id)); })) {
      QPixmap empty(1, 1);
      empty.fill(Qt::transparent);
      picture->SetPicture(empty);
    }
  } catch (...) {
    // The build stops at this card; what was made of it goes, so that the lists stay parallel
    // and the next build leaves nothing behind.
    for (QWidget* control : {static_cast<QWidget*>(base), static_cast<QWidget*>(buy),
                             static_cast<QWidget*>(detail), static_cast<QWidget*>(picture)})
      DestroyControl(control);
    throw;
  }
  connect(picture, &TImage::Click, this, [this](TImage* s) { DetailClick(s); });
  PlaceAndShow(picture, left + 10, top + 10);

  auto* title = new TLabel(box);
  title->hide();
  title->SetLabelFont(lbGenre->font());
  title->SetFontColor(clBlack);
  title->SetCaption(Ui(game.Title));
  PlaceAndShow(title, left + 100, top + 10);

  auto* descript = new TMemo(box, clPanelColor);
  descript->hide();
  descript->resize(190, 70);
  descript->setPlainText(Ui(game.ShortDescript));
  PlaceAndShow(descript, left + 100, top + 25);

  GameBases.push_back(base);
  GameBuyButtons.push_back(buy);
  GameDetailButtons.push_back(detail);
  GamePictures.push_back(picture);
  GameTitles.push_back(title);
  GameDescripts.push_back(descript);
  GameIds.push_back(std::to_string(game.Id));
}
