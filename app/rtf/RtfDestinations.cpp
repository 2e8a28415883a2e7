#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>

#include "app/rtf/RtfDocumentBuilder.h"
#include "app/rtf/RtfUnits.h"

// The tables and pictures of a file: its font table, its colour table and embedded pictures.
namespace rtf {

void DocumentBuilder::OnWordInFontTable(const ControlWord& w, const Token& t) {
  switch (w.kw) {
    case Kw::Font:
      CommitFont();
      fontOpen_ = true;
      font_ = FontEntry{};
      font_.number = t.hasParam ? t.param : 0;
      fontName_.clear();
      break;
    case Kw::FontClass:
      font_.fontClass = static_cast<FontClass>(w.value);
      break;
    case Kw::FontCharset:
      if (t.hasParam) {
        font_.codePage = CodePageOfCharset(t.param);
        font_.symbolCharset = t.param == 2;
      }
      break;
    case Kw::CodePage:
      if (t.hasParam && t.param > 0) font_.codePage = t.param;
      break;
    default:
      break;
  }
}

void DocumentBuilder::OnWordInColorTable(const ControlWord& w, const Token& t) {
  const int v = std::clamp(t.hasParam ? t.param : 0, 0, 255);
  switch (w.kw) {
    case Kw::Red:
      red_ = v;
      break;
    case Kw::Green:
      green_ = v;
      break;
    case Kw::Blue:
      blue_ = v;
      break;
    default:
      return;
  }
  colourGiven_ = true;
}

void DocumentBuilder::OnWordInPicture(const ControlWord& w, const Token& t) {
  const int v = t.hasParam ? std::clamp(t.param, 0, kMaxTwips * 10) : 0;
  switch (w.kw) {
    case Kw::PngBlip:
      picture_.kind = PictureKind::Png;
      break;
    case Kw::JpegBlip:
      picture_.kind = PictureKind::Jpeg;
      break;
    case Kw::OtherBlip:
      picture_.kind = PictureKind::Other;
      break;
    case Kw::PicWGoal:
      picture_.widthGoal = v;
      break;
    case Kw::PicHGoal:
      picture_.heightGoal = v;
      break;
    case Kw::PicScaleX:
      picture_.scaleX = v;
      break;
    case Kw::PicScaleY:
      picture_.scaleY = v;
      break;
    default:
      break;
  }
}

void DocumentBuilder::CommitFont() {
  if (!fontOpen_) return;
  fontOpen_ = false;
  if (++fontsRead_ > kMaxFonts) {
    fontName_.clear();
    return;
  }
  QString name;
  decoder_.Append(font_.codePage != 0 ? font_.codePage : documentCodePage_, fontName_, name);
  font_.name = name.trimmed();
  font_.family = MapInstalledFontFamily(font_.name, font_.fontClass);
  if (font_.symbolCharset) font_.symbols = SymbolSetOf(font_.name);
  fonts_.Add(std::move(font_));
  fontName_.clear();
}

void DocumentBuilder::InsertPicture() {
  Picture picture = std::move(picture_);
  picture_ = Picture{};
  // The picture shows where its group stands in the text.
  auto it = groups_.rbegin() + 1;
  if (it == groups_.rend() || it->destination != Destination::Normal || it->chars.hidden) return;
  const QImage image = picture.Decode();
  if (image.isNull()) return;
  const QUrl name(QStringLiteral("rtfpict:%1").arg(++pictureCount_));
  doc_.addResource(QTextDocument::ImageResource, name, image);
  const QSizeF size = picture.DisplaySize(image.size());
  QTextImageFormat format;
  format.setName(name.toString());
  format.setWidth(size.width());
  format.setHeight(size.height());
  Place();
  cursor_.insertImage(format);
}

}  // namespace rtf
