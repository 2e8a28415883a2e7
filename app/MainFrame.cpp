// The main window's stored layout: the panel over the whole client area, the background, the
// tab strip, the page title, the brand pictures and the page containers, bottom of the stacking
// order first.
#include <QIcon>
#include <QScrollBar>

#include "app/KioskMode.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"

namespace {

constexpr int kClientWidth = 1026, kClientHeight = 710;

TLabel* Caption(QWidget* parent, int left, int top, const char* text, int pixelHeight = 11) {
  auto* label = new TLabel(parent);
  label->setFont(SansFont(pixelHeight, true));
  label->SetCaption(QString::fromUtf8(text));
  label->move(left, top);
  return label;
}

TShape* ClickArea(QWidget* parent, int left, int top, int width, int height) {
  auto* shape = new TShape(parent);
  shape->setGeometry(left, top, width, height);
  return shape;
}

TImage* Picture(QWidget* parent, int left, int top, const char* stockName) {
  auto* image = new TImage(parent);
  if (stockName) image->SetPicture(StockPicture(stockName));
  image->move(left, top);
  return image;
}

enum TScrollBars { sbBoth, sbVerticalOnly, sbHorizontalOnly };

TScrollBox* Page(QWidget* parent, int left, int top, int width, int height, TScrollBars bars,
                 bool visible, std::uint32_t color = clPanelColor) {
  auto* box = new TScrollBox(parent, color);
  box->setGeometry(left, top, width, height);
  if (bars == sbVerticalOnly) box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (bars == sbHorizontalOnly) box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setVisible(visible);
  return box;
}

}  // namespace

void TfrmMain::BuildFrame() {
  setWindowTitle(QStringLiteral("Игры для мобильных телефонов"));
  setWindowIcon(QIcon(StockPicture("icon.png")));
  // A single fixed border: no resizing, no maximise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  QPalette p = palette();
  p.setColor(QPalette::Window, VclColor(clWindowColor));
  setPalette(p);
  setAutoFillBackground(true);
  setFont(SansFont(11));

  Panel1 = new TPanel(this, clPanelColor);
  Panel1->setGeometry(0, 0, 1026, 713);

  Image1 = Picture(Panel1, 2, 0, "background.png");
  imLeft = Picture(Panel1, 0, 109, nullptr);
  imRight = Picture(Panel1, 664, 109, nullptr);
  lbGenre = Caption(Panel1, 27, 119, "ЖАНРЫ");
  lbTel = Caption(Panel1, 112, 119, "ТЕЛЕФОНЫ");
  lbHelp = Caption(Panel1, 704, 119, "ПОМОЩЬ");
  lbContact = Caption(Panel1, 801, 118, "КОНТАКТЫ");
  lbGames = Caption(Panel1, 930, 119, "ИГРЫ");
  shGanre = ClickArea(Panel1, 8, 112, 89, 25);
  shTel = ClickArea(Panel1, 104, 112, 89, 25);
  shHelp = ClickArea(Panel1, 672, 112, 105, 25);
  shContact = ClickArea(Panel1, 784, 114, 105, 25);
  shGames = ClickArea(Panel1, 896, 112, 105, 25);
  // Each caption centred over its tab, whatever the width of the font that draws it.
  const std::pair<TLabel*, TShape*> tabs[] = {
      {lbGenre, shGanre}, {lbTel, shTel}, {lbHelp, shHelp}, {lbContact, shContact}, {lbGames, shGames}};
  for (const auto& [caption, area] : tabs)
    caption->move(area->x() + (area->width() - caption->width()) / 2, caption->y());

  lbMainTitle = new TLabel(Panel1, /*autoSize=*/false);
  lbMainTitle->setGeometry(258, 117, 361, 44);
  lbMainTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lbMainTitle->setWordWrap(true);
  lbMainTitle->setFont(SansFont(15, true));
  lbMainTitle->SetCaption(QStringLiteral("10 ЛУЧШИХ"));

  Image5 = Picture(Panel1, 45, 602, "brand.png");
  Image5->setCursor(Qt::PointingHandCursor);
  Image7 = Picture(Panel1, 64, 672, "decoration.png");
  Label2 = Caption(Panel1, 518, 695,
                   "Цены указаны без НДС. Стоимость SMS уточняйте у оператора.", 7);

  sbHelpList = Page(Panel1, 216, 184, 793, 465, sbBoth, false);
  sbGames = Page(Panel1, 216, 152, 793, 545, sbVerticalOnly, true);
  sbHelp = Page(Panel1, 216, 160, 793, 500, sbHorizontalOnly, false);
  sbMenu = Page(Panel1, 1, 144, 195, 449, sbVerticalOnly, true, clWindowColor);
  sbMenu->verticalScrollBar()->setSingleStep(41);
  // The menu's bar in the window's colour, hot-tracked (lighter under the pointer).
  sbMenu->verticalScrollBar()->setStyleSheet(ScrollBarSheet(
      clWindowColor, clPanelColor, InKioskMode() ? kFingerWidth : kDesktopBarWidth));
  pGame = Page(Panel1, 216, 158, 801, 531, sbVerticalOnly, false);
  sbContact = Page(Panel1, 447, 184, 545, 449, sbBoth, false);

  QWidget* menu = sbMenu->Content();
  Image2 = Picture(menu, 0, -8, "menuColumn.png");
  lbTelMenu = Caption(menu, 15, 3, "", 13);
  lbTelMenu->setAlignment(Qt::AlignHCenter);
  lbTelMenu->hide();
  lbTelChoose = Caption(menu, 16, 96, "Изменить телефон", 13);
  lbTelChoose->setCursor(Qt::PointingHandCursor);
  lbTelChoose->hide();
  lbGamesForPhone = Caption(menu, 16, 136, "", 13);
  lbGamesForPhone->setCursor(Qt::PointingHandCursor);
  lbGamesForPhone->hide();
  pModels = new TPanel(menu, clModelsColor);
  pModels->move(2, 0);
  pModels->hide();

  Label1 = Caption(Panel1, 24, 16, "Нет игр в данной категории для выбранной модели телефона.", 13);
  Label1->hide();

  imBuyGame = new TImage(pGame->Content());
  imBuyGame->setCursor(Qt::PointingHandCursor);
  imBuyGame->hide();

  connect(shGanre, &TShape::MouseDown, this, [this](TShape* s) { shGanreMouseDown(s); });
  connect(shTel, &TShape::MouseDown, this, [this](TShape* s) { shTelMouseDown(s); });
  connect(shHelp, &TShape::MouseDown, this, [this](TShape* s) { shHelpMouseDown(s); });
  connect(shContact, &TShape::MouseDown, this, [this](TShape* s) { shContactMouseDown(s); });
  connect(shGames, &TShape::MouseDown, this, [this](TShape* s) { shGamesMouseDown(s); });
  connect(Image5, &TImage::MouseDown, this, [this](TImage* s) { Image5MouseDown(s); });
  connect(lbTelChoose, &TLabel::Click, this, [this](TLabel* s) { lbTelChooseClick(s); });
  connect(lbGamesForPhone, &TLabel::Click, this, [this](TLabel* s) { lbGamesForPhoneClick(s); });
}
