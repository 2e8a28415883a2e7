#include "app/glimvex.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/KioskMode.h"
#include "app/UiText.h"
#include "app/resUnit.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Glimvex"));
  QPalette p = palette();
  p.setColor(QPalette::Window, VclColor(clPanelColor));
  setPalette(p);
  setAutoFillBackground(true);
  setFixedSize(598, 398);
  move(218, 65);
  Image1 = new TImage(this, /*autoSize=*/false);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 598, 398);
  Image1->SetPicture(StockPicture("splash.png"));
  Image1->setCursor(Qt::PointingHandCursor);
  connect(Image1, &TImage::Click, this, [this](TImage* sender) { Image1Click(sender); });
}

void TForm1::Image1Click(QObject*) {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(kGlimvexSite)));
  // A kiosk screen has no window buttons: the tap that opens the site also closes the splash.
  if (InKioskMode()) hide();
}
