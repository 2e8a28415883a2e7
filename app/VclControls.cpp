#include "app/VclControls.h"

#include <QChildEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>

#include "app/KioskApplication.h"
#include "app/KioskMode.h"
#include "app/UiText.h"

namespace {

QByteArray FormatOfExtension(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "jpeg";
  if (ext == QLatin1String("gif") || ext == QLatin1String("bmp") || ext == QLatin1String("png"))
    return ext.toLatin1();
  return {};
}

}  // namespace

TImage::TImage(QWidget* parent, bool autoSize) : QWidget(parent), autoSize_(autoSize) {
  if (autoSize_) resize(0, 0);
}

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture.copy();
  if (autoSize_) resize(picture_.size());
  update();
}

void TImage::LoadFromFile(const std::string& path) {
  const QString name = QString::fromStdString(path);
  const QByteArray format = FormatOfExtension(name);
  if (format.isEmpty()) throw EInvalidGraphic(path + ": Unknown picture file extension");
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw EInvalidGraphic(path + ": Cannot open file (" + file.errorString().toStdString() + ")");
  QImageReader reader(&file, format);
  reader.setDecideFormatFromContent(false);
  const QImage image = reader.read();
  if (image.isNull())
    throw EInvalidGraphic(path + ": Cannot read the picture (" +
                          reader.errorString().toStdString() + ")");
  SetPicture(QPixmap::fromImage(image));
}

void TImage::SetStretch(bool value) {
  stretch_ = value;
  update();
}

void TImage::SetCenter(bool value) {
  center_ = value;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_)
    painter.drawPixmap(rect(), picture_);
  else if (center_)
    painter.drawPixmap((width() - picture_.width()) / 2, (height() - picture_.height()) / 2,
                       picture_);
  else
    painter.drawPixmap(0, 0, picture_);
}

void TImage::mousePressEvent(QMouseEvent*) {
  RunHandler([this] { emit MouseDown(this); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    RunHandler([this] { emit Click(this); });
}

TLabel::TLabel(QWidget* parent, bool autoSize) : QLabel(parent), autoSize_(autoSize) {
  setFont(SansFont(11));
  SetFontColor(clBlack);
}

void TLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  QString shown = caption;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QChar(13), QChar(10));
  setText(shown);
  Fit();
}

void TLabel::SetFontColor(std::uint32_t color) {
  fontColor_ = color;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, VclColor(color));
  setPalette(p);
}

void TLabel::SetLabelFont(const QFont& font) {
  setFont(font);
  Fit();
}

void TLabel::Fit() {
  if (autoSize_) resize(sizeHint());
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    RunHandler([this] { emit Click(this); });
}

TShape::TShape(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
}

void TShape::mousePressEvent(QMouseEvent*) {
  RunHandler([this] { emit MouseDown(this); });
}

TPanel::TPanel(QWidget* parent, std::uint32_t color) : QWidget(parent) {
  QPalette p = palette();
  p.setColor(QPalette::Window, VclColor(color));
  setPalette(p);
  setAutoFillBackground(true);
}

TMemo::TMemo(QWidget* parent, std::uint32_t color) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::ArrowCursor);
  setFont(SansFont(11));
  QPalette p = palette();
  p.setColor(QPalette::Base, VclColor(color));
  p.setColor(QPalette::Text, VclColor(clBlack));
  setPalette(p);
  document()->setDocumentMargin(1);
}

TScrollBox::TScrollBox(QWidget* parent, std::uint32_t color) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  QPalette p = palette();
  p.setColor(QPalette::Window, VclColor(color));
  setPalette(p);
  viewport()->setAutoFillBackground(true);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  content->installEventFilter(this);
  setWidget(content);
  // A finger dragged over the box scrolls it, with Qt's kinetic scrolling.
  QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  FingerWide(verticalScrollBar());
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget()) {
    if (event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) child->installEventFilter(this);
    } else if (event->type() == QEvent::ChildRemoved) {
      UpdateRange();
    }
    // The scroll area follows the size of its widget through its own filter.
    return QScrollArea::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      UpdateRange();
      break;
    default:
      break;
  }
  return QScrollArea::eventFilter(watched, event);
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  UpdateRange();
}

void TScrollBox::UpdateRange() {
  QWidget* content = widget();
  if (!content) return;
  int right = viewport()->width(), bottom = viewport()->height();
  for (QObject* child : content->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isHidden()) continue;
    right = std::max(right, w->geometry().right() + 1);
    bottom = std::max(bottom, w->geometry().bottom() + 1);
  }
  if (content->size() != QSize(right, bottom)) content->resize(right, bottom);
}

void PlaceAndShow(QWidget* control, int left, int top) {
  control->move(left, top);
  control->show();
}
