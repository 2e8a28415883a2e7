// vantir --check: a catalogue with faults of each kind reports each of them once, naming its
// file; a sound catalogue reports nothing. The program itself is run for the exit status and
// the catalogue folder it is pointed at.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CatalogueCheck.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kiosktest::AddGames;
using kiosktest::EmptyCatalogue;
using kiosktest::TCatalogueFolder;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> Check(const std::string& folder) {
  std::ostringstream out;
  const int problems = CheckCatalogue(folder, out);
  const std::vector<std::string> lines = Lines(out.str());
  EXPECT_EQ(problems, static_cast<int>(lines.size()));
  return lines;
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void WritePng(const fs::path& path) {
  fs::create_directories(path.parent_path());
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

TDemoCatalogue SoundCatalogue() {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  AddGames(cat, 1, {5, 3, 1});
  cat.GameFirms = {{"Студия"}};
  for (TDemoGame& g : cat.Games) g.GameFirm = 1;
  cat.Firms = {{"Альфа"}};
  cat.Models = {{"А1", 1}};
  cat.Links = {{1, 1}, {1, 2}};
  cat.Help = {{"Как купить", {}}};
  return cat;
}

TEST(CatalogueCheck, ASoundCatalogueHasNoProblem) {
  TDemoCatalogue cat = SoundCatalogue();
  cat.Games[0].PictureNum = 3;  // screenshots 1 and 3 only: the missing one is skipped
  TCatalogueFolder folder(cat);
  WritePng(folder.Path("picturies/1.png"));
  WritePng(folder.Path("rolics/1_1.png"));
  WritePng(folder.Path("Rolics/1_3.PNG"));
  WriteText(folder.Path("descript/2.rtf"), "{\\rtf1 About}");
  WriteText(folder.Path("help/1.rtf"), "{\\rtf1 Help}");
  EXPECT_EQ(Check(folder.Folder()), std::vector<std::string>{});
}

TEST(CatalogueCheck, ReportsEachBrokenFileAndLink) {
  TDemoCatalogue cat = SoundCatalogue();
  cat.Games[1].PictureNum = 1;
  cat.Games[2].GameFirm = 7;
  cat.Models.push_back({"Б2", 4});
  cat.Links.push_back({9, 2});
  cat.Links.push_back({1, 30});
  cat.GenreLinks.push_back({2, 1});
  TCatalogueFolder folder(cat);
  const std::string f = folder.Folder();
  WriteText(folder.Path("picturies/1.jpg"), "not a picture");
  WriteText(folder.Path("rolics/2_1.bmp"), "not a picture");
  WriteText(folder.Path("rolics/3.gif"), "not a clip");
  WriteText(folder.Path("descript/1.rtf"), "plain text");
  WriteText(folder.Path("help/1.rtf"), "plain text");
  fs::remove(folder.Path("help/contact.rtf"));
  fs::remove(folder.Path("db/firm.db"));
  EXPECT_EQ(Check(f), (std::vector<std::string>{
                          f + "db/firm.db: Cannot open file",
                          f + "db/game.DB: record 3: GameFirm 7 is not in gamefirm.db",
                          f + "db/glink.db: record 4: Genre 2 is not in genre.db",
                          f + "db/link.db: record 3: Tel 9 is not in tel.db",
                          f + "db/link.db: record 4: Game 30 is not in game.DB",
                          f + "descript/1.rtf: Invalid RTF file",
                          f + "help/1.rtf: Invalid RTF file",
                          f + "help/contact.rtf: Cannot open file (No such file or directory)",
                          f + "picturies/1.jpg: Cannot read the picture (Unable to read image data)",
                          f + "rolics/2_1.bmp: Cannot read the picture (Unable to read image data)",
                          f + "rolics/3.gif: Cannot read the clip as a GIF picture",
                      }));
}

TEST(CatalogueCheck, AGameWithoutPictureNeedsTheEmptyOne) {
  TCatalogueFolder folder(SoundCatalogue());
  fs::remove(folder.Path("picturies/1px.gif"));
  WritePng(folder.Path("picturies/2.png"));
  // Games 1 and 3 fall back on it: one line for the file.
  const auto lines = Check(folder.Folder());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(folder.Folder() + "picturies/1px.gif: is missing", 0), 0u) << lines[0];
}

TEST(CatalogueCheck, TablesThatDisagreeWithTheKiosk) {
  TCatalogueFolder folder(SoundCatalogue());
  const std::string f = folder.Folder();
  // game.DB's header counts five records more than its blocks hold (the count is the four
  // bytes at offset 6); genre.db is a copy of link.db, which has no Title.
  const std::string game = folder.Path("db/game.DB").string();
  std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(game);
  bytes.at(6) = static_cast<std::uint8_t>(bytes.at(6) + 5);
  testsupport::WriteFileBytes(game, bytes);
  fs::copy_file(folder.Path("db/link.db"), folder.Path("db/genre.db"),
                fs::copy_options::overwrite_existing);
  const auto lines = Check(f);
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  // Whether the engine refuses the table at open or the walk finds fewer records, the line
  // names the table.
  EXPECT_EQ(lines[0].rfind(f + "db/game.DB: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], f + "db/genre.db: has no field Title");
}

// The program: the demo catalogue beside it checks clean, and the folder comes from the option
// or from VANTIR_CATALOGUE.
TEST(CatalogueCheck, TheProgramChecksTheFolderItIsGiven) {
  const auto demo = testsupport::Run({VANTIR_PATH, "--check"});
  EXPECT_EQ(demo.status, 0) << demo.out << demo.err;
  EXPECT_EQ(demo.out, "");

  TCatalogueFolder folder(SoundCatalogue());
  fs::remove(folder.Path("help/contact.rtf"));
  const std::string contact = folder.Folder() + "help/contact.rtf: Cannot open file";
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{VANTIR_PATH, "--check", "--catalogue", folder.Folder()},
        std::vector<std::string>{"/usr/bin/env", "VANTIR_CATALOGUE=" + folder.Folder(),
                                 VANTIR_PATH, "--check"}}) {
    const auto r = testsupport::Run(argv);
    EXPECT_EQ(r.status, 2) << argv.back();
    EXPECT_EQ(r.out.rfind(contact, 0), 0u) << r.out;
  }
  const auto wrong = testsupport::Run({VANTIR_PATH, "--idle", "soon"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("usage: vantir"), std::string::npos) << wrong.err;
}

}  // namespace
