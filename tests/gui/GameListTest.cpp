// The game list: which games become cards, in which order and where, and what each card shows.
#include <QTest>
#include <fstream>

#include "app/UiText.h"
#include "app/resUnit.h"
#include "catalogue/dmUnit.h"
#include "tests/gui/KioskFixture.h"

namespace kiosktest {
namespace {

// Genre 1: twelve games with ties and negatives, and a link to a game that does not exist;
// genre 2: four games around zero; genre 3: none.
TDemoCatalogue RangesCatalogue() {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}, {"Головоломки"}, {"Пусто"}};
  AddGames(cat, 1, {5, 9, 5, -3, 0, 9, 12, -1, 5, 7, 2, 1});
  cat.GenreLinks.insert(cat.GenreLinks.begin() + 3, {1, 99});
  AddGames(cat, 2, {-2, 0, 3, -1});
  return cat;
}

void ClickGenre(int index) {
  frmMain->GenreMouseDown(frmMain->MenuShapes.at(static_cast<std::size_t>(index)));
}

TEST_F(KioskTest, CardsAreTheTenLargestRangesWithTiesInLinkOrderAndNegativesLast) {
  Start(RangesCatalogue());
  struct TCase {
    int Genre;
    std::vector<int> Cards;
  };
  const TCase cases[] = {
      {0, {7, 2, 6, 10, 1, 3, 9, 11, 12, 5}},
      {1, {15, 14, 16, 13}},
      {2, {}},
  };
  for (const TCase& c : cases) {
    ClickGenre(c.Genre);
    EXPECT_EQ(CardIds(), c.Cards) << "genre " << c.Genre;
    EXPECT_EQ(frmMain->Label1->isVisible(), c.Cards.empty()) << "genre " << c.Genre;
    EXPECT_EQ(frmMain->lbMainTitle->Caption(), frmMain->MenuLabels[c.Genre]->Caption());
    EXPECT_EQ(frmMain->MenuLabels[c.Genre]->FontColor(), clYellow);
  }
}

TEST_F(KioskTest, CardsStandInTwoColumnsWithTheirControlsInPlace) {
  Start(RangesCatalogue());
  std::vector<QPoint> expected;
  for (int i = 0; i < 10; ++i) expected.emplace_back(i % 2 == 0 ? 0 : 400, (i / 2) * 110);
  EXPECT_EQ(CardOrigins(), expected);

  const QPoint origin(400, 110);  // card 3
  EXPECT_EQ(frmMain->GameBases[3]->size(), QSize(380, 102));
  EXPECT_EQ(frmMain->GameBuyButtons[3]->geometry(), QRect(origin + QPoint(295, 20), QSize(82, 39)));
  EXPECT_EQ(frmMain->GameDetailButtons[3]->geometry(),
            QRect(origin + QPoint(295, 55), QSize(82, 39)));
  EXPECT_EQ(frmMain->GamePictures[3]->geometry(), QRect(origin + QPoint(10, 10), QSize(82, 82)));
  EXPECT_TRUE(frmMain->GamePictures[3]->Stretch());
  EXPECT_EQ(frmMain->GameTitles[3]->pos(), origin + QPoint(100, 10));
  EXPECT_EQ(frmMain->GameTitles[3]->Caption(), QStringLiteral("Game 10"));
  const TMemo* memo = frmMain->GameDescripts[3];
  EXPECT_EQ(memo->geometry(), QRect(origin + QPoint(100, 25), QSize(190, 70)));
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("About game 10"));
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(255, 232, 162));
}

TEST_F(KioskTest, FreeGameHasNoPurchaseButton) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  AddGames(cat, 1, {2, 1});
  cat.Games[1].Free = true;
  Start(cat);
  ASSERT_EQ(CardIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(frmMain->GameBuyButtons[0]->size(), QSize(82, 39));
  EXPECT_TRUE(frmMain->GameBuyButtons[1]->Picture().isNull());
  EXPECT_EQ(frmMain->GameBuyButtons[1]->size(), QSize(0, 0));
  EXPECT_EQ(frmMain->GameDetailButtons[1]->size(), QSize(82, 39));
}

TEST_F(KioskTest, CardPictureIsTheFirstFileFoundInGifJpegBmpPngOrder) {
  struct TCase {
    std::vector<std::pair<std::string, int>> Files;  // file name, picture size
    int Shown;                                       // size of the picture shown
  };
  const TCase cases[] = {
      {{{"1.jpg", 20}, {"1.gif", 30}}, 30},
      {{{"1.png", 40}, {"1.jpg", 20}}, 20},
      {{{"1.png", 40}, {"1.bmp", 50}}, 50},
      {{{"1.png", 40}}, 40},
      {{{"1.GIF", 30}}, 30},
      {{}, 1},  // picturies/1px.gif
  };
  for (const TCase& c : cases) {
    TDemoCatalogue cat = EmptyCatalogue();
    cat.Genres = {{"Аркады"}};
    AddGames(cat, 1, {1});
    Make(cat);
    for (const auto& [name, size] : c.Files) WritePicture("picturies/" + name, size);
    Create();
    Show();
    ASSERT_EQ(frmMain->GamePictures.size(), 1u);
    EXPECT_EQ(frmMain->GamePictures[0]->Picture().size(), QSize(c.Shown, c.Shown))
        << (c.Files.empty() ? "none" : c.Files.back().first);
    EXPECT_EQ(frmMain->GamePictures[0]->size(), QSize(82, 82));
    TearDown();
  }
}

TEST_F(KioskTest, UndecodablePictureIsReportedAndTheCardsBeforeItStay) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}, {"Гонки"}};
  AddGames(cat, 1, {1});
  AddGames(cat, 2, {3, 2, 1});
  Make(cat);
  std::ofstream(Path("picturies/3.gif"), std::ios::binary) << "GIF89a broken";
  Create();
  Show();
  ASSERT_EQ(CardIds(), (std::vector<int>{1}));

  // A real click, so that the exception leaves the handler into the application's handler.
  QTest::mousePress(frmMain->MenuShapes[1], Qt::LeftButton);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("3.gif"), std::string::npos) << errors_[0];
  EXPECT_EQ(CardIds(), (std::vector<int>{2}));
  for (std::size_t n : {frmMain->GameBases.size(), frmMain->GameBuyButtons.size(),
                        frmMain->GameDetailButtons.size(), frmMain->GamePictures.size(),
                        frmMain->GameTitles.size(), frmMain->GameDescripts.size()})
    EXPECT_EQ(n, 1u);
  // Nothing of the failed card is left on screen.
  int shownPictures = 0;
  for (QObject* child : frmMain->sbGames->Content()->children())
    if (auto* image = qobject_cast<TImage*>(child); image && image->isVisible()) ++shownPictures;
  EXPECT_EQ(shownPictures, 4);  // background, purchase, details and picture of card 0

  // The kiosk goes on: the next genre builds its cards.
  QTest::mousePress(frmMain->MenuShapes[0], Qt::LeftButton);
  EXPECT_EQ(CardIds(), (std::vector<int>{1}));
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(KioskTest, MissingEmptyPictureIsReportedLikeAnUndecodableOne) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  AddGames(cat, 1, {1});
  Make(cat);
  std::filesystem::remove(Path("picturies/1px.gif"));
  Create();
  Show();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("1px.gif"), std::string::npos) << errors_[0];
  EXPECT_TRUE(CardIds().empty());
}

}  // namespace
}  // namespace kiosktest
