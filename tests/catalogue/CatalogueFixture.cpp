#include "tests/catalogue/CatalogueFixture.h"

#include <fstream>

#include "catalogue/AppFiles.h"
#include "tools/demo/DemoTables.h"

namespace kiosktest {

// A GIF of one transparent pixel.
const unsigned char kOnePixelGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

TDemoCatalogue EmptyCatalogue() {
  TDemoCatalogue cat;
  cat.Config = {"4455", "60 руб.", "wap.example"};
  return cat;
}

int AddGames(TDemoCatalogue& cat, int genre, std::initializer_list<int> ranges) {
  const int first = static_cast<int>(cat.Games.size()) + 1;
  for (int range : ranges) {
    TDemoGame g;
    const int id = static_cast<int>(cat.Games.size()) + 1;
    g.Title = "Game " + std::to_string(id);
    g.ShortDescript = "About game " + std::to_string(id);
    g.Range = range;
    g.Code = std::to_string(100 + id);
    cat.Games.push_back(g);
    cat.GenreLinks.push_back({genre, id});
  }
  return first;
}

TCatalogueFolder::TCatalogueFolder(const TDemoCatalogue& cat) {
  std::string error;
  if (!WriteTables(cat, dir_.path() / "db", error)) throw std::runtime_error(error);
  std::filesystem::create_directories(dir_.path() / "picturies");
  std::ofstream(dir_.path() / "picturies" / "1px.gif", std::ios::binary)
      .write(reinterpret_cast<const char*>(kOnePixelGif), sizeof kOnePixelGif);
  std::filesystem::create_directories(dir_.path() / "help");
  std::ofstream(dir_.path() / "help" / "contact.rtf", std::ios::binary) << "{\\rtf1 Contacts}";
  previousExe_ = SetAppExeName(Folder() + "vantir");
}

TCatalogueFolder::~TCatalogueFolder() {
  SetAppExeName(previousExe_);
}

}  // namespace kiosktest
