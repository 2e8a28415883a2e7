// The kiosk only reads its catalogue: a long run of clicks over every screen of a copy of the
// demo catalogue leaves every file of it byte for byte as it was, and adds none.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <map>

#include "app/mainUnit.h"
#include "tests/gui/KioskFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace kiosktest {
namespace {

namespace fs = std::filesystem;

// Every file under `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] =
          testsupport::ReadFileBytes(entry.path().string());
  return files;
}

// Runs every click a visitor can make on the screen that is showing, round after round.
void ClickThrough(int rounds) {
  for (int round = 0; round < rounds; ++round) {
    frmMain->shGanreMouseDown(frmMain->shGanre);
    for (std::size_t genre = 0; genre < frmMain->MenuShapes.size(); ++genre) {
      frmMain->shGanreMouseDown(frmMain->shGanre);
      frmMain->GenreMouseDown(frmMain->MenuShapes.at(genre));
      for (std::size_t card = 0; card < frmMain->GameDetailButtons.size(); card += 3) {
        frmMain->DetailClick(frmMain->GameDetailButtons.at(card));
        frmMain->btnRolicClick(frmMain->btnRolic);
        frmMain->btnDetailsClick(frmMain->btnDetails);
        frmMain->shGamesMouseDown(frmMain->shGames);
        if (card < frmMain->GameBuyButtons.size())
          frmMain->BuyClick(frmMain->GameBuyButtons.at(card));
        frmMain->shGamesMouseDown(frmMain->shGames);
        QCoreApplication::processEvents();
      }
    }
    if (frmMain->SelTelId != -1) frmMain->lbTelChooseClick(frmMain->lbTelChoose);
    frmMain->shTelMouseDown(frmMain->shTel);
    for (std::size_t firm = 0; firm < frmMain->MenuShapes.size(); ++firm) {
      frmMain->shTelMouseDown(frmMain->shTel);
      if (firm >= frmMain->MenuShapes.size()) break;
      frmMain->FirmMouseDown(frmMain->MenuShapes.at(firm));
      if (frmMain->TelLabels.empty()) continue;
      frmMain->ModelClick(frmMain->TelLabels.at(round % frmMain->TelLabels.size()));
      frmMain->lbGamesForPhoneClick(frmMain->lbGamesForPhone);
      if (!frmMain->GameBuyButtons.empty()) frmMain->BuyClick(frmMain->GameBuyButtons.at(0));
      frmMain->lbTelChooseClick(frmMain->lbTelChoose);
    }
    frmMain->shHelpMouseDown(frmMain->shHelp);
    for (std::size_t item = 0; item < frmMain->HelpLabels.size(); ++item) {
      frmMain->shHelpMouseDown(frmMain->shHelp);
      if (item >= frmMain->HelpLabels.size()) break;
      frmMain->HelpClick(frmMain->HelpLabels.at(item));
      frmMain->lbHelpBackClick(frmMain->lbHelpBack);
    }
    frmMain->shContactMouseDown(frmMain->shContact);
    frmMain->Image5MouseDown(frmMain->Image5);
    QCoreApplication::processEvents();
  }
}

TEST_F(KioskTest, ALongRunOfClicksLeavesTheCatalogueFilesAsTheyWere) {
  const TDemoCatalogue cat = DemoCatalogue();
  Make(cat);
  // The demo's content files (pictures, clips, descriptions, help) beside its tables.
  const fs::path demo = DEMO_APP_DIR;
  for (const char* folder : {"picturies", "rolics", "descript", "help"})
    if (fs::is_directory(demo / folder))
      fs::copy(demo / folder, Path(folder),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const auto before = Snapshot(Folder());
  ASSERT_GT(before.size(), 10u);
  Create();
  Show();
  ClickThrough(2);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  const auto after = Snapshot(Folder());
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name << " is gone";
    EXPECT_TRUE(it->second == bytes) << name << " changed";
  }
  for (const auto& [name, bytes] : after)
    EXPECT_TRUE(before.count(name)) << name << " was added";
}

}  // namespace
}  // namespace kiosktest
