#include "tools/demo/GifWriter.h"

#include <gif_lib.h>

#include <QPainter>
#include <array>
#include <memory>

namespace {

// The frames one above the other in one image, so that a single conversion gives them one
// shared palette.
QImage Stack(const std::vector<QImage>& frames, int w, int h) {
  QImage strip(w, h * static_cast<int>(frames.size()), QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (std::size_t i = 0; i < frames.size(); ++i)
    p.drawImage(QRect(0, static_cast<int>(i) * h, w, h), frames[i]);
  return strip;
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    EGifCloseFile(gif, &err);
  }
};

bool PutLoopExtension(GifFileType* gif) {
  static const char kApp[] = "NETSCAPE2.0";
  const std::array<GifByteType, 3> kLoopForever = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kApp) == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, kLoopForever.data()) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

bool WriteGif(const std::string& path, const std::vector<QImage>& frames, int delayCs) {
  if (frames.empty() || frames[0].isNull()) return false;
  const int w = frames[0].width(), h = frames[0].height();
  const QImage indexed = Stack(frames, w, h).convertToFormat(QImage::Format_Indexed8);
  const QList<QRgb> table = indexed.colorTable();
  if (table.isEmpty() || table.size() > 256) return false;

  int transparent = NO_TRANSPARENT_COLOR;
  const int bits = GifBitSize(static_cast<int>(table.size()));
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(1 << bits, nullptr), &GifFreeMapObject);
  if (!map) return false;
  for (int i = 0; i < (1 << bits); ++i) {
    const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
    map->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                      static_cast<GifByteType>(qBlue(c))};
    if (i < table.size() && qAlpha(c) == 0 && transparent == NO_TRANSPARENT_COLOR) transparent = i;
  }

  int err = 0;
  std::unique_ptr<GifFileType, TGifCloser> gif(EGifOpenFileName(path.c_str(), false, &err));
  if (!gif) return false;
  EGifSetGifVersion(gif.get(), true);
  if (EGifPutScreenDesc(gif.get(), w, h, bits, 0, map.get()) != GIF_OK) return false;
  if (frames.size() > 1 && !PutLoopExtension(gif.get())) return false;

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = frames.size() > 1 ? delayCs : 0;
  gcb.TransparentColor = transparent;
  GifByteType ext[4];
  const auto extLen = static_cast<int>(EGifGCBToExtension(&gcb, ext));
  for (std::size_t f = 0; f < frames.size(); ++f) {
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, extLen, ext) != GIF_OK ||
        EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) != GIF_OK)
      return false;
    for (int y = 0; y < h; ++y) {
      // giflib takes the line as non-const but only reads it.
      auto* line = const_cast<GifPixelType*>(indexed.constScanLine(static_cast<int>(f) * h + y));
      if (EGifPutLine(gif.get(), line, w) != GIF_OK) return false;
    }
  }
  GifFileType* raw = gif.release();
  return EGifCloseFile(raw, &err) == GIF_OK;
}
