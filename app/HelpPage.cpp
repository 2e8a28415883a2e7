// The help and contacts tabs and the brand picture. The topic list is built once; a topic's
// page is help/<id>.rtf and the contacts page help/contact.rtf, both in the kiosk's folder
// whatever the working directory.
#include "app/KioskMode.h"
#include "app/RichEdit.h"
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/glimvex.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"
#include "catalogue/ContentFiles.h"
#include "catalogue/dmUnit.h"

void TfrmMain::ShowHelp() {
  TDsPdxTable& help = dm->tHelp;
  int k = 0;
  for (help.First(); !help.Eof(); help.Next(), ++k) {
    auto* label = new TLabel(sbHelpList->Content());
    label->hide();
    label->SetLabelFont(lbGenre->font());
    label->SetFontColor(clBlack);
    label->SetCaption(Ui(dm->tHelpTitle.AsString()));
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &TLabel::Click, this, [this](TLabel* s) { HelpClick(s); });
    PlaceAndShow(label, 10, k * 15 + 15);
    HelpLabels.push_back(label);
    HelpIds.push_back(std::to_string(dm->tHelpId.AsInteger()));
  }
}

void TfrmMain::HelpClick(QObject* Sender) {
  const int index = IndexOfSender(HelpLabels, Sender);
  if (index < 0) return;
  dm->tHelp.Locate("id", IdAt(HelpIds, index), 0);
  lbHelpTitle->SetCaption(Ui(dm->tHelpTitle.AsString()));
  mHelpText->clear();
  const std::string page = HelpPageFile(AppPath, dm->tHelpId.AsInteger());
  if (!page.empty()) LoadOrLog([&] { mHelpText->LoadFromFile(page); });
  ShowPage(TPage::HelpTopic);
}

void TfrmMain::lbHelpBackClick(QObject* Sender) {
  shHelpMouseDown(Sender);
}

void TfrmMain::shHelpMouseDown(QObject*) {
  BuyPending = false;
  lbGames->show();
  lbHelp->show();
  lbContact->show();
  lbGames->SetFontColor(clBlack);
  lbContact->SetFontColor(clBlack);
  lbMainTitle->SetCaption(QStringLiteral("ПОМОЩЬ"));
  ShowPage(TPage::HelpList);
}

// The contacts text is read on every visit; a missing file is the exception handler's to
// report, and the page keeps its previous text.
void TfrmMain::shContactMouseDown(QObject*) {
  BuyPending = false;
  lbGames->show();
  lbHelp->show();
  lbContact->show();
  lbGames->SetFontColor(clBlack);
  lbHelp->SetFontColor(clBlack);
  lbMainTitle->SetCaption(QStringLiteral("КОНТАКТЫ"));
  ShowPage(TPage::Contacts);
  LoadOrLog([&] { mContact->LoadFromFile(ContactFile(AppPath)); });
}

void TfrmMain::Image5MouseDown(QObject*) {
  if (!Form1) return;
  Form1->show();
  Form1->raise();
  Form1->activateWindow();
}
