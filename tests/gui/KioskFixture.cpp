#include "tests/gui/KioskFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <filesystem>

#include "app/KioskApplication.h"
#include "app/StartUp.h"
#include "tools/demo/GifWriter.h"

namespace kiosktest {

void KioskTest::Make(const TDemoCatalogue& cat) {
  folder_ = std::make_unique<TCatalogueFolder>(cat);
}

void KioskTest::Create() {
  previousShow_ =
      TKioskApplication::SetShowException([this](const std::string& m) { errors_.push_back(m); });
  started_ = true;
  CreateKioskForms();
}

void KioskTest::Show() {
  frmMain->show();
}

void KioskTest::TearDown() {
  if (started_) {
    DestroyKioskForms();
    TKioskApplication::SetShowException(std::move(previousShow_));
    started_ = false;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  folder_.reset();
}

void KioskTest::WritePicture(const std::string& relative, int size) const {
  const std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  if (path.extension() == ".gif" || path.extension() == ".GIF")
    ASSERT_TRUE(WriteGif(path.string(), {image}));
  else
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()),
                           path.extension().string().substr(1).c_str()));
}

std::vector<int> KioskTest::CardIds() {
  std::vector<int> ids;
  for (const std::string& id : frmMain->GameIds) ids.push_back(std::stoi(id));
  return ids;
}

std::vector<QPoint> KioskTest::CardOrigins() {
  std::vector<QPoint> origins;
  for (const TImage* base : frmMain->GameBases) origins.push_back(base->pos());
  return origins;
}

QStringList KioskTest::MenuCaptions() {
  QStringList captions;
  for (const TLabel* label : frmMain->MenuLabels) captions << label->Caption();
  return captions;
}

QStringList KioskTest::ModelCaptions() {
  QStringList captions;
  for (const TLabel* label : frmMain->TelLabels) captions << label->Caption();
  return captions;
}

int KioskTest::MenuIndex(const QString& caption) {
  return static_cast<int>(MenuCaptions().indexOf(caption));
}

void KioskTest::ChoosePhone(const QString& maker, const QString& model) {
  // With a phone chosen the phones tab shows that phone: another is chosen after
  // "Изменить телефон".
  if (frmMain->SelTelId != -1) frmMain->lbTelChooseClick(frmMain->lbTelChoose);
  frmMain->shTelMouseDown(frmMain->shTel);
  const int firm = MenuIndex(maker);
  ASSERT_GE(firm, 0) << maker.toStdString();
  frmMain->FirmMouseDown(frmMain->MenuShapes[firm]);
  const int tel = static_cast<int>(ModelCaptions().indexOf(model));
  ASSERT_GE(tel, 0) << model.toStdString();
  frmMain->ModelClick(frmMain->TelLabels[tel]);
}

}  // namespace kiosktest
