#include "app/resUnit.h"

#include <QFile>

TfrmRes* frmRes = nullptr;

void LoadStockResources() {
  Q_INIT_RESOURCE(stock);
}

QPixmap StockPicture(const char* name) {
  return QPixmap(QStringLiteral(":/stock/") + QLatin1String(name));
}

namespace {

TImage* StockImage(QWidget* form, const char* name) {
  auto* image = new TImage(form);
  image->setObjectName(QString::fromLatin1(name));
  image->SetPicture(StockPicture((std::string(name) + ".png").c_str()));
  return image;
}

}  // namespace

TfrmRes::TfrmRes(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmRes"));
  imGenre = StockImage(this, "imGenre");
  imTel = StockImage(this, "imTel");
  imGameBar = StockImage(this, "imGameBar");
  imHelpBar = StockImage(this, "imHelpBar");
  imContactBar = StockImage(this, "imContactBar");
  imButton = StockImage(this, "imButton");
  imSelButton = StockImage(this, "imSelButton");
  imSelFirm = StockImage(this, "imSelFirm");
  imBase = StockImage(this, "imBase");
  imBuy = StockImage(this, "imBuy");
  imDetail = StockImage(this, "imDetail");
}
