// Embedded pictures: PNG and JPEG data shown as document images at their stated sizes, other
// kinds and damaged data skipped, and nothing outside the file ever loaded.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>
#include <string>
#include <vector>

#include "app/rtf/RtfReader.h"
#include "tests/rtf/RtfTestSupport.h"
#include "tests/support/TestSupport.h"

using rtftest::Load;
using rtftest::Text;

namespace {

QByteArray Encoded(QSize size, QColor colour, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Hex digits in lines of 64, as word processors write them.
std::string Hex(const QByteArray& bytes) {
  const QByteArray hex = bytes.toHex();
  std::string out;
  for (qsizetype i = 0; i < hex.size(); i += 64) {
    out += "\r\n";
    out.append(hex.constData() + i,
               static_cast<std::size_t>(std::min<qsizetype>(64, hex.size() - i)));
  }
  return out;
}

std::string Png(QSize size = {4, 3}, QColor colour = Qt::red) {
  return Hex(Encoded(size, colour, "PNG"));
}

struct Shown {
  QString name;
  QSizeF size;
  QImage image;
};

// Every image of the document, in order, with the picture it names.
std::vector<Shown> Images(const QTextDocument& doc) {
  std::vector<Shown> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      const QTextImageFormat img = f.toImageFormat();
      // Only names the reader made are asked for: an unknown name could make the document
      // look for a file.
      EXPECT_TRUE(img.name().startsWith("rtfpict:")) << img.name().toStdString();
      if (!img.name().startsWith("rtfpict:")) continue;
      out.push_back({img.name(),
                     {img.width(), img.height()},
                     doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>()});
    }
  }
  return out;
}

TEST(RtfPicture, PngShowsWhereItStands) {
  auto doc = Load("{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3" + Png() + "}b}");
  EXPECT_EQ(Text(*doc), "a\uFFFCb");
  const auto images = Images(*doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].size, QSizeF(4, 3));  // no goal size: the picture's own
  ASSERT_FALSE(images[0].image.isNull());
  EXPECT_EQ(images[0].image.size(), QSize(4, 3));
  EXPECT_EQ(images[0].image.pixelColor(2, 1), QColor(Qt::red));
}

TEST(RtfPicture, JpegShows) {
  const std::string jpeg = Hex(Encoded({16, 8}, Qt::blue, "JPEG"));
  auto doc = Load("{\\rtf1{\\pict\\jpegblip\\picwgoal480\\pichgoal240" + jpeg + "}}");
  const auto images = Images(*doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].image.size(), QSize(16, 8));
  EXPECT_EQ(images[0].size, QSizeF(32, 16));
}

TEST(RtfPicture, ShownSizeFromGoalsAndScales) {
  const struct {
    const char* words;
    QSizeF size;
  } cases[] = {
      {"\\picwgoal1500\\pichgoal600", {100, 40}},
      {"\\picwgoal120\\pichgoal60\\picscalex1000\\picscaley1000", {80, 40}},
      {"\\picscalex50\\picscaley200", {2, 6}},
      {"\\picwgoal600", {40, 30}},  // one goal keeps the proportions
      {"\\pichgoal450", {40, 30}},
      {"\\picwgoal2147483647\\pichgoal15", {16384, 1}},  // never past the limits
  };
  for (const auto& c : cases) {
    auto doc = Load(std::string("{\\rtf1{\\pict\\pngblip") + c.words + Png() + "}}");
    const auto images = Images(*doc);
    ASSERT_EQ(images.size(), 1u) << c.words;
    EXPECT_EQ(images[0].size, c.size) << c.words;
  }
}

TEST(RtfPicture, OnlyTheShapePictureOfAPairShows) {
  // Word processors write a picture twice: for readers of shapes and, in \nonshppict, for
  // older ones. One image shows.
  auto doc =
      Load("{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn n}{\\sv v}}}\\pngblip" +
           Png({2, 2}, Qt::green) + "}}{\\nonshppict{\\pict\\pngblip" + Png({5, 5}) + "}}b}");
  EXPECT_EQ(Text(*doc), "a\uFFFCb");
  const auto images = Images(*doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].image.pixelColor(0, 0), QColor(Qt::green));
}

TEST(RtfPicture, SeveralPicturesEachKeepTheirOwn) {
  auto doc = Load("{\\rtf1{\\pict\\pngblip" + Png({1, 1}, Qt::red) + "}{\\pict\\pngblip" +
                  Png({1, 1}, Qt::blue) + "}}");
  const auto images = Images(*doc);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_NE(images[0].name, images[1].name);
  EXPECT_EQ(images[0].image.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(images[1].image.pixelColor(0, 0), QColor(Qt::blue));
}

TEST(RtfPicture, BinaryData) {
  const QByteArray png = Encoded({3, 3}, Qt::red, "PNG");
  const std::string rtf = "{\\rtf1 a{\\pict\\pngblip\\bin" + std::to_string(png.size()) + " " +
                          png.toStdString() + "}b}";
  auto doc = Load(rtf);
  EXPECT_EQ(Text(*doc), "a\uFFFCb");
  const auto images = Images(*doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].image.size(), QSize(3, 3));
}

TEST(RtfPicture, NothingShownForOtherKindsOrDamagedData) {
  const std::string png = Png();
  const std::string cases[] = {
      "{\\pict\\wmetafile8\\picw4\\pich3 0100090000}",
      "{\\pict\\emfblip 01000000}",
      "{\\pict\\dibitmap0 28000000}",
      "{\\pict" + png + "}",                         // no kind given
      "{\\pict\\pngblip 89504e470d0a1a0a00000000}",  // cut short
      "{\\pict\\pngblip " + png.substr(0, png.size() / 2) + "}",
      "{\\pict\\jpegblip" + png + "}",      // PNG data said to be JPEG
      "{\\v{\\pict\\pngblip" + png + "}}",  // hidden
      "{\\*\\blipstore{\\pict\\pngblip" + png + "}}",
  };
  for (const std::string& pict : cases) {
    auto doc = Load("{\\rtf1 a" + pict + "b}");
    EXPECT_EQ(Text(*doc), "ab") << pict.substr(0, 40);
    EXPECT_TRUE(Images(*doc).empty()) << pict.substr(0, 40);
  }
}

TEST(RtfPicture, NothingOutsideTheFileIsOpened) {
  // A picture file beside the text, named by a field and a link the way word processors refer
  // to outside pictures: none of it shows, and the text reads as written.
  testsupport::TempDir dir;
  const QByteArray png = Encoded({2, 2}, Qt::red, "PNG");
  const std::string path = dir.file("outside.png");
  testsupport::WriteFileBytes(path, std::vector<std::uint8_t>(png.begin(), png.end()));
  const std::string url =
      QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
  const std::string rtf = "{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"" + path +
                          "\" \\\\d}{\\fldrslt }}{\\field{\\*\\fldinst HYPERLINK \"" + url +
                          "\"}{\\fldrslt link}}{\\field{\\fldinst INCLUDETEXT \"" + path +
                          "\"}{\\fldrslt }}b}";
  auto doc = Load(rtf);
  EXPECT_EQ(Text(*doc), "alinkb");
  EXPECT_TRUE(Images(*doc).empty());
  const QTextCharFormat link = rtftest::CharAt(*doc, rtftest::Find(*doc, "link"));
  EXPECT_FALSE(link.isAnchor());
  EXPECT_TRUE(link.anchorHref().isEmpty());
}

TEST(RtfPicture, ReloadingReplacesThePictures) {
  // A box that shows one description after another keeps only the pictures it shows.
  QTextDocument doc;
  LoadRtf(doc, QByteArray::fromStdString("{\\rtf1{\\pict\\pngblip" + Png({1, 1}, Qt::red) +
                                         "}{\\pict\\pngblip" + Png({1, 1}, Qt::red) + "}}"));
  ASSERT_EQ(Images(doc).size(), 2u);
  LoadRtf(doc, QByteArray::fromStdString("{\\rtf1{\\pict\\pngblip" + Png({1, 1}, Qt::blue) + "}}"));
  const auto images = Images(doc);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].image.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl("rtfpict:2")).isValid());
}

}  // namespace
