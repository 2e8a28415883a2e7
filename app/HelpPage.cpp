// The help and contacts tabs and the brand picture. The topic list is built here once; the
// topic pages, the contacts text and the splash window's content belong to the help and
// contacts pages, which fill in HelpClick and the contacts text below.
#include "app/ScreenHelpers.h"
#include "app/UiText.h"
#include "app/glimvex.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"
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

// Entry point of the help page: shows the clicked topic's page.
void TfrmMain::HelpClick(QObject*) {}

void TfrmMain::shHelpMouseDown(QObject*) {
  BuyPending = 0;
  pGame->hide();
  sbContact->hide();
  sbGames->hide();
  sbHelp->hide();
  lbGames->show();
  lbHelp->show();
  lbContact->show();
  imRight->SetPicture(frmRes->imHelpBar->Picture());
  lbGames->SetFontColor(clBlack);
  lbContact->SetFontColor(clBlack);
  lbMainTitle->SetCaption(QStringLiteral("ПОМОЩЬ"));
  sbHelpList->show();
}

// Entry point of the contacts page: the tab strip's part is done here; the page loads
// AppPath + "help/contact.rtf" into its text box on every visit.
void TfrmMain::shContactMouseDown(QObject*) {
  BuyPending = 0;
  pGame->hide();
  sbGames->hide();
  sbHelp->hide();
  sbHelpList->hide();
  lbGames->show();
  lbHelp->show();
  lbContact->show();
  imRight->SetPicture(frmRes->imContactBar->Picture());
  lbGames->SetFontColor(clBlack);
  lbHelp->SetFontColor(clBlack);
  lbMainTitle->SetCaption(QStringLiteral("КОНТАКТЫ"));
  sbContact->show();
}

void TfrmMain::Image5MouseDown(QObject*) {
  if (!Form1) return;
  Form1->show();
  Form1->raise();
}
