// The main window's creation, first showing and sizing.
#include "app/mainUnit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "app/KioskApplication.h"
#include "catalogue/AppFiles.h"
#include "catalogue/dmUnit.h"

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMain"));
  BuildFrame();
  BuildPages();
  FormCreate();
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::FormCreate() {
  AppPath = AppFolder();
  for (TControlGroup* group : {&LeftMenu, &GameCards, &Models, &HelpTopics, &Screenshots})
    group->Clear();
  MenuMode = mmGenres;
  BuyPending = false;
  SelFirmId = -1;
  SelGameId = -1;
  SelTelId = -1;
  SelGenreId = -1;
}

void TfrmMain::FormShow() {
  LinksEnabled = true;
  ShowHelp();
  MenuMode = mmGenres;
  ShowLeftButtons(0);
  dm->tGenre.First();
  SelGenreId = dm->tGenreId.AsInteger();
  ShowGamesByGenre();
}

void TfrmMain::FormResize() {
  // Integer division rounds towards zero, as the stored layout expects (top -1 here).
  Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window restored from the task bar is shown again spontaneously: that is no new showing.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && !isFullScreen()) {
    const QRect desk = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(desk.center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
  RunHandler([this] { FormShow(); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  QCoreApplication::quit();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}
