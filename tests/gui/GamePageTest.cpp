// The game page: the game of the card or of the purchase page, its screenshots with their
// extension precedence and places, the description, the purchase or ask-for button, and the
// demo clip in its own window.
#include <QImageReader>
#include <QTest>

#include "app/RichEdit.h"
#include "app/rolic.h"
#include "tests/gui/KioskFixture.h"
#include "tests/gui/PageTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/demo/GifWriter.h"

namespace kiosktest {
namespace {

// Game 1 paid, game 2 free, from two makers; ranges put card i on game i + 1.
TDemoCatalogue GamesCatalogue(int games = 2) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  cat.GameFirms = {{"Студия Север"}, {"Студия Юг"}};
  for (int i = 0; i < games; ++i) AddGames(cat, 1, {100 - i});
  for (int i = 0; i < games; ++i) cat.Games[i].GameFirm = 1 + i % 2;
  cat.Games[1].Free = true;
  return cat;
}

// A clip of the frames at rolics/<name>, making the folder.
void WriteClip(const std::filesystem::path& path, const std::vector<QImage>& frames,
               int delayCs = 10) {
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(WriteGif(path.string(), frames, delayCs));
}

void OpenCard(int index) {
  frmMain->DetailClick(frmMain->GameDetailButtons.at(static_cast<std::size_t>(index)));
}

// Where a page button's picture is drawn on the page: its opaque pixels, in the page's
// coordinates.
QRect DrawnPlace(TImage* button) {
  QImage drawn(button->size(), QImage::Format_ARGB32);
  drawn.fill(Qt::transparent);
  button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  QRect place;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (qAlpha(drawn.pixel(x, y)) > 0) place |= QRect(x, y, 1, 1);
  return place.translated(button->pos());
}

std::vector<QRect> ShotPlaces() {
  std::vector<QRect> places;
  for (const TImage* shot : frmMain->RolicImages) places.push_back(shot->geometry());
  return places;
}

TEST_F(KioskTest, GamePageShowsTheClickedCardsGame) {
  Start(GamesCatalogue());
  struct TCase {
    const char* Name;
    QObject* Sender;
    int Game;
    QString Title, Maker;
    bool Free;
  };
  const TCase cases[] = {
      {"details button", frmMain->GameDetailButtons[0], 1, "Game 1", "Студия Север", false},
      {"picture", frmMain->GamePictures[1], 2, "Game 2", "Студия Юг", true},
  };
  for (const TCase& c : cases) {
    frmMain->BuyPending = 1;
    frmMain->btnDetails->show();
    frmMain->DetailClick(c.Sender);
    EXPECT_EQ(frmMain->SelGameId, c.Game) << c.Name;
    EXPECT_EQ(frmMain->BuyPending, 0) << c.Name;
    EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("ОБ ИГРЕ")) << c.Name;
    EXPECT_EQ(frmMain->lbGameTitle->Caption(), c.Title) << c.Name;
    EXPECT_EQ(frmMain->lbGameFirm->Caption(), c.Maker) << c.Name;
    EXPECT_TRUE(frmMain->pGame->isVisible()) << c.Name;
    EXPECT_FALSE(frmMain->sbGames->isVisible()) << c.Name;
    EXPECT_TRUE(frmMain->dbDescript->isVisible()) << c.Name;
    EXPECT_FALSE(frmMain->mDescript->isVisible()) << c.Name;
    EXPECT_FALSE(frmMain->mSummaText->isVisible()) << c.Name;
    EXPECT_FALSE(frmMain->btnDetails->isVisible()) << c.Name;
    // A paid game shows the purchase button; a free one the button that asks for it.
    EXPECT_EQ(frmMain->imBuyGame->isVisible(), !c.Free) << c.Name;
    EXPECT_EQ(frmMain->imResiveGame->isVisible(), c.Free) << c.Name;
  }
  EXPECT_FALSE(frmMain->imResiveGame->Picture().isNull());
  EXPECT_TRUE(frmMain->imResiveGame->isEnabled());
  // The free game's button stands where the paid game's does, in line with the clip button.
  EXPECT_EQ(DrawnPlace(frmMain->imResiveGame), DrawnPlace(frmMain->imBuyGame));
}

TEST_F(KioskTest, ScreenshotsKeepTheirPlacesWhenNumbersAreMissing) {
  TDemoCatalogue cat = GamesCatalogue();
  cat.Games[0].PictureNum = 3;
  Make(cat);
  WritePicture("rolics/1_1.jpg", 20);
  WritePicture("rolics/1_3.png", 30);
  Create();
  Show();
  OpenCard(0);
  EXPECT_EQ(ShotPlaces(), (std::vector<QRect>{{10, 10, 128, 128}, {10, 286, 128, 128}}));
  for (const TImage* shot : frmMain->RolicImages) EXPECT_TRUE(shot->Stretch());
  // The next game's page starts without them.
  OpenCard(1);
  EXPECT_TRUE(frmMain->RolicImages.empty());
}

// A game page looks for at most 32 screenshots, however large the catalogue's number.
TEST_F(KioskTest, AHugeScreenshotNumberShowsTheFirstThirtyTwoAtMost) {
  TDemoCatalogue cat = GamesCatalogue();
  cat.Games[0].PictureNum = 2000000000;
  Make(cat);
  for (const char* shot : {"rolics/1_1.jpg", "rolics/1_32.png", "rolics/1_33.png"})
    WritePicture(shot, 20);
  Create();
  Show();
  OpenCard(0);
  EXPECT_EQ(ShotPlaces(), (std::vector<QRect>{{10, 10, 128, 128}, {10, 31 * 138 + 10, 128, 128}}));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(KioskTest, LastExistingExtensionOfAScreenshotWins) {
  // Each picture's size tells which file was loaded.
  const std::map<std::string, int> sizes = {{".gif", 11}, {".jpg", 12}, {".png", 13},
                                            {".bmp", 14}, {".PNG", 13}, {".Bmp", 14}};
  struct TCase {
    std::vector<std::string> Files;
    std::string Shown;
  };
  const TCase cases[] = {
      {{".gif", ".bmp"}, ".bmp"},
      {{".gif", ".jpg"}, ".jpg"},
      {{".jpg", ".png"}, ".png"},
      {{".png", ".bmp"}, ".bmp"},
      {{".gif"}, ".gif"},
      {{".gif", ".jpg", ".png", ".bmp"}, ".bmp"},
      // Names are found whatever their case on disk.
      {{".gif", ".PNG"}, ".PNG"},
      {{".jpg", ".Bmp"}, ".Bmp"},
  };
  const int n = static_cast<int>(std::size(cases));
  TDemoCatalogue cat = GamesCatalogue(n);
  for (TDemoGame& g : cat.Games) g.PictureNum = 1;
  Make(cat);
  for (int i = 0; i < n; ++i)
    for (const std::string& ext : cases[i].Files)
      WritePicture("rolics/" + std::to_string(i + 1) + "_1" + ext, sizes.at(ext));
  Create();
  Show();
  for (int i = 0; i < n; ++i) {
    OpenCard(i);
    ASSERT_EQ(frmMain->RolicImages.size(), 1u) << "game " << i + 1;
    const int size = sizes.at(cases[i].Shown);
    EXPECT_EQ(frmMain->RolicImages[0]->Picture().size(), QSize(size, size))
        << "game " << i + 1 << " should show " << cases[i].Shown;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KioskTest, BrokenScreenshotIsReportedAndTheShotsBeforeItStay) {
  TDemoCatalogue cat = GamesCatalogue();
  cat.Games[0].PictureNum = 3;
  Make(cat);
  WritePicture("rolics/1_1.png", 20);
  WriteTextFile(Path("rolics/1_2.png"), "not a picture");
  WritePicture("rolics/1_3.png", 20);
  Create();
  Show();
  QTest::mouseClick(frmMain->GameDetailButtons[0], Qt::LeftButton);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("1_2.png"), std::string::npos) << errors_[0];
  EXPECT_EQ(ShotPlaces(), (std::vector<QRect>{{10, 10, 128, 128}}));
  // Nothing of the failed shot is left on the page.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int images = 0;
  for (const TImage* image : frmMain->pGame->Content()->findChildren<TImage*>()) {
    if (image != frmMain->imBuyGame && image != frmMain->imResiveGame &&
        image != frmMain->btnRolic && image != frmMain->btnDetails)
      ++images;
  }
  EXPECT_EQ(images, 1);
}

TEST_F(KioskTest, UnreadableClipOrDescriptionIsReported) {
  struct TCase {
    const char* File;
    std::string Bytes;
  };
  // A description too large to lay out is refused as an unreadable one is.
  const TCase cases[] = {{"rolics/1.gif", "GIF89a broken"},
                         {"descript/1.rtf", "plain text"},
                         {"descript/1.rtf", "{\\rtf1 " + std::string(3 << 20, 'a') + "}"}};
  for (const TCase& c : cases) {
    Make(GamesCatalogue());
    WriteRtf(Path("descript/2.rtf"), "Second game");
    const std::vector<QImage> frames(2, QImage(30, 30, QImage::Format_RGB32));
    WriteClip(Path("rolics/2.gif"), frames);
    WriteTextFile(Path(c.File), c.Bytes);
    Create();
    Show();
    // The second game's page first, so that what it showed could be left behind.
    OpenCard(1);
    QTest::mouseClick(frmMain->GameDetailButtons[0], Qt::LeftButton);
    ASSERT_EQ(errors_.size(), 1u) << c.File;
    if (c.Bytes.size() > 1000) {
      EXPECT_NE(errors_[0].find("File too large"), std::string::npos) << errors_[0];
    }
    EXPECT_EQ(frmMain->lbGameTitle->Caption(), QStringLiteral("Game 1")) << c.File;
    // Neither the other game's clip nor its description stays on this game's page.
    EXPECT_FALSE(frmMain->btnRolic->isVisible()) << c.File;
    EXPECT_EQ(PlainText(frmMain->dbDescript), QString()) << c.File;
    TearDown();
    errors_.clear();
  }
}

TEST_F(KioskTest, DescriptionIsTheGamesRichTextOrNothing) {
  Make(GamesCatalogue());
  WriteRtf(Path("descript/1.rtf"), "Long {\\b story} of game one");
  Create();
  Show();
  OpenCard(0);
  EXPECT_EQ(PlainText(frmMain->dbDescript), QStringLiteral("Long story of game one"));
  EXPECT_EQ(BoldRuns(frmMain->dbDescript->document()), (std::vector<TBoldRange>{{5, 5}}));
  OpenCard(1);
  EXPECT_EQ(PlainText(frmMain->dbDescript), QString());
}

TEST_F(KioskTest, GameWithoutAClipHasNoClipButton) {
  Make(GamesCatalogue());
  const std::vector<QImage> frames(3, QImage(40, 50, QImage::Format_RGB32));
  WriteClip(Path("rolics/1.gif"), frames);
  Create();
  Show();
  OpenCard(0);
  EXPECT_TRUE(frmMain->btnRolic->isVisible());
  EXPECT_EQ(frmRolic->size(), QSize(40, 50));
  OpenCard(1);
  EXPECT_FALSE(frmMain->btnRolic->isVisible());
  EXPECT_FALSE(frmRolic->isVisible());
}

// The NETSCAPE2.0 block that makes a GIF loop; without it the file plays once.
void DropLoopBlock(const std::string& path) {
  std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(path);
  const std::string mark = "NETSCAPE2.0";
  auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
  ASSERT_NE(at, bytes.end());
  // 21 FF 0B "NETSCAPE2.0" 03 01 lo hi 00
  bytes.erase(at - 3, at + 11 + 5);
  testsupport::WriteFileBytes(path, bytes);
}

TEST_F(KioskTest, ClipWindowPlaysTheClipModallyAndOnPastItsLoops) {
  Make(GamesCatalogue());
  std::vector<QImage> frames;
  for (const QColor color : {Qt::red, Qt::green, Qt::blue}) {
    QImage frame(60, 44, QImage::Format_RGB32);
    frame.fill(color);
    frames.push_back(frame);
  }
  const std::string clip = Path("rolics/1.gif").string();
  WriteClip(clip, frames, /*delayCs=*/2);
  DropLoopBlock(clip);
  Create();
  Show();
  OpenCard(0);
  QTest::mouseClick(frmMain->btnRolic, Qt::LeftButton);
  EXPECT_TRUE(frmRolic->isVisible());
  EXPECT_TRUE(frmRolic->isModal());
  EXPECT_EQ(frmRolic->size(), QSize(60, 44));
  EXPECT_EQ(frmRolic->imRolic->PictureSize(), QSize(60, 44));
  // Three frames of 20 ms play once in 60 ms; the window still plays long after.
  QTest::qWait(300);
  EXPECT_TRUE(frmRolic->imRolic->Animate());
  frmRolic->close();
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KioskTest, DetailsButtonOfThePurchasePageKeepsTheGame) {
  Start(GamesCatalogue(3));
  frmMain->BuyClick(frmMain->GameBuyButtons[2]);
  ASSERT_TRUE(frmMain->btnDetails->isVisible());
  QTest::mouseClick(frmMain->btnDetails, Qt::LeftButton);
  EXPECT_EQ(frmMain->SelGameId, 3);
  EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("ОБ ИГРЕ"));
  EXPECT_EQ(frmMain->lbGameTitle->Caption(), QStringLiteral("Game 3"));
  EXPECT_FALSE(frmMain->btnDetails->isVisible());
  EXPECT_TRUE(frmMain->dbDescript->isVisible());
}

}  // namespace
}  // namespace kiosktest
