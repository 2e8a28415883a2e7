#include "app/rolic.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include "app/KioskMode.h"
#include "app/VclControls.h"
#include "app/resUnit.h"

TfrmRolic* frmRolic = nullptr;

namespace {

constexpr int kDesignWidth = 176, kDesignHeight = 208;

}  // namespace

TGifAnimator::TGifAnimator(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QPixmap placeholder = StockPicture("clipPlaceholder.png");
  setPixmap(placeholder);
  pictureSize_ = placeholder.isNull() ? QSize(kDesignWidth, kDesignHeight) : placeholder.size();
}

void TGifAnimator::LoadFromFile(const std::string& path) {
  const QString name = QString::fromStdString(path);
  {
    // QMovie reads lazily and says nothing about a broken file; check it first.
    QImageReader probe(name, "gif");
    probe.setDecideFormatFromContent(false);
    if (!probe.canRead() || probe.read().isNull())
      throw EInvalidGraphic(path + ": Cannot read the clip as a GIF picture");
  }
  auto movie = std::make_unique<QMovie>(name, QByteArray("gif"));
  movie->setCacheMode(QMovie::CacheAll);
  // A clip plays continuously: when the file's own loops are done it starts again.
  QMovie* raw = movie.get();
  QObject::connect(raw, &QMovie::finished, raw, [raw] { raw->start(); });
  if (!movie->jumpToFrame(0))
    throw EInvalidGraphic(path + ": Cannot read the clip as a GIF picture");
  pictureSize_ = movie->currentImage().size();
  setMovie(raw);
  movie_ = std::move(movie);
  movie_->start();
  resize(pictureSize_);
}

TfrmRolic::TfrmRolic(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmRolic"));
  // No caption: an empty one would show the program's name instead, so a blank.
  setWindowTitle(QStringLiteral(" "));
  setWindowModality(Qt::ApplicationModal);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Button));
  setPalette(p);
  setAutoFillBackground(true);
  imRolic = new TGifAnimator(this);
  imRolic->setObjectName(QStringLiteral("imRolic"));
  imRolic->setGeometry(0, 0, kDesignWidth, kDesignHeight);
  setFixedSize(kDesignWidth, kDesignHeight);
}

void TfrmRolic::LoadClip(const std::string& path) {
  imRolic->LoadFromFile(path);
  setFixedSize(imRolic->PictureSize());
}

void TfrmRolic::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(desk.center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
}

void TfrmRolic::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  if (InKioskMode()) hide();
}
