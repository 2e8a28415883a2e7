#include "tools/demo/DemoWriter.h"

#include <fstream>
#include <system_error>

#include "tools/demo/DemoPages.h"
#include "tools/demo/GameArt.h"
#include "tools/demo/GifWriter.h"
#include "tools/demo/StockArt.h"

namespace fs = std::filesystem;

namespace {

bool Fail(std::string& error, const fs::path& path, const std::string& what) {
  error = path.string() + ": " + what;
  return false;
}

bool SaveImage(const QImage& image, const fs::path& path, std::string& error) {
  const std::string ext = path.extension().string();
  const bool ok = ext == ".gif" ? WriteGif(path.string(), {image})
                                : image.save(QString::fromStdString(path.string()), nullptr,
                                             ext == ".jpg" ? 90 : -1);
  return ok || Fail(error, path, "cannot write the picture");
}

bool SaveText(const std::string& text, const fs::path& path, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return out.good() || Fail(error, path, "cannot write the file");
}

bool FreshFolder(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!ec) fs::create_directories(dir, ec);
  return !ec || Fail(error, dir, ec.message());
}

// The genre a game is listed under first.
int GenreOf(const TDemoCatalogue& cat, int id) {
  for (const TDemoPair& link : cat.GenreLinks)
    if (link.Second == id) return link.First;
  return 1;
}

bool WriteGame(const TDemoCatalogue& cat, int id, const fs::path& out, std::string& error) {
  const TDemoGame& g = cat.Games[id - 1];
  const TGameLook look{id, GenreOf(cat, id), QString::fromStdString(g.Title)};
  const std::string base = std::to_string(id);
  for (std::size_t i = 0; i < g.Pictures.size(); ++i)
    if (!SaveImage(CardPicture(look, i > 0), out / "picturies" / (base + g.Pictures[i]), error))
      return false;
  for (const TDemoShot& shot : g.Shots) {
    const fs::path path = out / "rolics" / (base + "_" + std::to_string(shot.Number) + shot.Ext);
    if (!SaveImage(Screenshot(look, shot.Number), path, error)) return false;
  }
  if (g.Clip) {
    const fs::path path = out / "rolics" / (base + ".gif");
    if (!WriteGif(path.string(), ClipFrames(look), 8))
      return Fail(error, path, "cannot write the clip");
  }
  return !g.Description ||
         SaveText(DescriptionRtf(cat, id), out / "descript" / (base + ".rtf"), error);
}

}  // namespace

bool WriteContent(const TDemoCatalogue& cat, const fs::path& out, std::string& error) {
  for (const char* folder : {"picturies", "rolics", "descript", "help"})
    if (!FreshFolder(out / folder, error)) return false;
  // Shown on a card whose game has no picture: one transparent pixel.
  QImage pixel(1, 1, QImage::Format_ARGB32);
  pixel.fill(Qt::transparent);
  if (!SaveImage(pixel, out / "picturies" / "1px.gif", error)) return false;
  for (int id = 1; id <= static_cast<int>(cat.Games.size()); ++id)
    if (!WriteGame(cat, id, out, error)) return false;
  for (std::size_t i = 0; i < cat.Help.size(); ++i)
    if (!cat.Help[i].Paragraphs.empty() &&
        !SaveText(HelpRtf(cat.Help[i]), out / "help" / (std::to_string(i + 1) + ".rtf"), error))
      return false;
  return SaveText(ContactRtf(), out / "help" / "contact.rtf", error);
}

bool WriteStock(const fs::path& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Fail(error, dir, ec.message());
  const std::vector<TStockPicture> pictures = DrawStockPictures();
  for (const TStockPicture& picture : pictures)
    if (!SaveImage(picture.Image, dir / picture.Name.toStdString(), error)) return false;
  return SaveText(StockQrc(pictures).toStdString(), dir / "stock.qrc", error);
}
