// The stored layout of the pages inside the game panel, the help page and the contacts page:
// the game and purchase pages share pGame, the help page is sbHelp, the contacts page sbContact.
#include "app/RichEdit.h"
#include "app/UiText.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"

namespace {

TLabel* PageLabel(QWidget* parent, int left, int top, int pixelHeight) {
  auto* label = new TLabel(parent);
  label->SetLabelFont(SansFont(pixelHeight, true));
  label->move(left, top);
  return label;
}

TRichEdit* RichText(QWidget* parent, int left, int top, int width, int height,
                    bool verticalBar = false) {
  auto* box = new TRichEdit(parent, clPanelColor, verticalBar);
  box->setGeometry(left, top, width, height);
  return box;
}

TImage* PageButton(TImage* button, int left, int top, const char* stockName) {
  button->SetPicture(StockPicture(stockName));
  button->setCursor(Qt::PointingHandCursor);
  button->move(left, top);
  return button;
}

}  // namespace

void TfrmMain::BuildPages() {
  QWidget* game = pGame->Content();
  lbGameTitle = PageLabel(game, 355, 0, 13);
  lbGameFirm = PageLabel(game, 48, 480, 11);
  dbDescript = RichText(game, 176, 32, 580, 441, /*verticalBar=*/true);
  mDescript = RichText(game, 187, 25, 569, 56);
  mDescript->setFont(SansFont(13));
  mDescript->hide();
  mSummaText = RichText(game, 112, 128, 628, 313);
  mSummaText->hide();
  PageButton(imBuyGame, 363, 471, "imBuy.png");
  // A free game is asked for here, which leads to the portal's instructions. The control is
  // 16 pixels wider and higher than the purchase button and 8 up and to the left of it, so
  // its picture, centred, stands exactly where the purchase button would.
  imResiveGame = PageButton(new TImage(game, /*autoSize=*/false), 355, 463, "imResiveGame.png");
  imResiveGame->resize(98, 55);
  imResiveGame->SetCenter(true);
  imResiveGame->hide();
  btnRolic = PageButton(new TImage(game), 442, 471, "btnRolic.png");
  btnRolic->hide();
  btnDetails = PageButton(new TImage(game), 522, 471, "imDetail.png");
  btnDetails->hide();
  connect(imBuyGame, &TImage::Click, this, [this](TImage* s) { BuyClick(s); });
  connect(imResiveGame, &TImage::Click, this, [this](TImage* s) { BuyClick(s); });
  connect(btnRolic, &TImage::Click, this, [this](TImage* s) { btnRolicClick(s); });
  connect(btnDetails, &TImage::Click, this, [this](TImage* s) { btnDetailsClick(s); });

  QWidget* help = sbHelp->Content();
  lbHelpTitle = PageLabel(help, 24, 16, 13);
  mHelpText = RichText(help, 16, 56, 745, 360);
  lbHelpBack = PageLabel(help, 32, 450, 11);
  lbHelpBack->SetCaption(QStringLiteral("Назад"));
  lbHelpBack->setCursor(Qt::PointingHandCursor);
  // Level with the "Назад" label: lower down it would fall below the page, which has no
  // vertical scroll bar.
  btnBack = PageButton(new TImage(help, /*autoSize=*/false), 363, 440, "btnBack.png");
  btnBack->resize(82, 39);
  connect(lbHelpBack, &TLabel::Click, this, [this](TLabel* s) { lbHelpBackClick(s); });
  connect(btnBack, &TImage::Click, this, [this](TImage* s) { shHelpMouseDown(s); });

  mContact = RichText(sbContact->Content(), 0, 0, 545, 449);
}
