// The left menu in maker mode: the open maker's models panel, the items around it, choosing a
// phone, and "Изменить телефон".
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <fstream>

#include "app/UiText.h"
#include "app/resUnit.h"
#include "catalogue/dmUnit.h"
#include "tests/gui/KioskFixture.h"

namespace kiosktest {
namespace {

// Альфа: seven models (ids 1-7); Бета: the titles of the name rules (ids 8-13); Гамма: none;
// Дзета: a title holding "|" (ids 14, 15). Phone 3 runs games 2 and 4, phone 1 nothing.
TDemoCatalogue PhonesCatalogue() {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}, {"Гонки"}};
  AddGames(cat, 1, {5, 4, 3, 2});
  AddGames(cat, 2, {1});
  cat.Firms = {{"Альфа"}, {"Бета"}, {"Гамма"}, {"Дзета"}};
  for (int i = 1; i <= 7; ++i) cat.Models.push_back({"А" + std::to_string(i), 1});
  for (const char* title : {"zeta", "Zeta", "ABCDEFGHIJ", "ABCDEFGHI", "ABCDEFGHXY", "Дельта"})
    cat.Models.push_back({title, 2});
  cat.Models.push_back({"Д1", 4});
  cat.Models.push_back({"A|B", 4});
  cat.Links = {{3, 2}, {2, 1}, {3, 4}, {3, 5}};
  return cat;
}

void OpenMaker(const QString& maker) {
  frmMain->shTelMouseDown(frmMain->shTel);
  const int index = static_cast<int>(KioskTest::MenuCaptions().indexOf(maker));
  ASSERT_GE(index, 0);
  frmMain->FirmMouseDown(frmMain->MenuShapes[index]);
}

std::vector<int> ButtonTops() {
  std::vector<int> tops;
  for (const TImage* button : frmMain->MenuButtons) tops.push_back(button->y());
  return tops;
}

TEST_F(KioskTest, OpenMakerShowsItsModelsInThreeSortedColumns) {
  Start(PhonesCatalogue());
  struct TCase {
    QString Maker;
    QStringList Captions;
    TIdList Ids;
    int Height;
  };
  const TCase cases[] = {
      {"Альфа",
       {"А1", "А2", "А3", "А4", "А5", "А6", "А7"},
       {"1", "2", "3", "4", "5", "6", "7"},
       81},
      // Shortened names, equal shown names by id as text, case ignored in the sort.
      {"Бета",
       {"ABCDEFGH..", "ABCDEFGH..", "ABCDEFGHI", "zeta", "Zeta", "Дельта"},
       {"10", "12", "11", "8", "9", "13"},
       63},
      {"Гамма", {}, {}, 27},
      {"Дзета", {"A|B", "Д1"}, {"15", "14"}, 45},
  };
  for (const TCase& c : cases) {
    OpenMaker(c.Maker);
    const std::string name = c.Maker.toStdString();
    EXPECT_EQ(ModelCaptions(), c.Captions) << name;
    EXPECT_EQ(frmMain->TelIds, c.Ids) << name;
    EXPECT_EQ(frmMain->pModels->height(), c.Height) << name;
    EXPECT_EQ(frmMain->pModels->width(), 175) << name;
    EXPECT_TRUE(frmMain->pModels->isVisible()) << name;
    for (std::size_t k = 0; k < frmMain->TelLabels.size(); ++k) {
      const int lefts[] = {10, 70, 122};
      EXPECT_EQ(frmMain->TelLabels[k]->pos(),
                QPoint(lefts[k % 3], 18 * static_cast<int>(k / 3) + 6))
          << name << " model " << k;
    }
    EXPECT_TRUE(frmMain->LinksEnabled);
  }
}

// The columns are 60, 52 and 53 pixels wide; shortened names and names of nine letters, as
// the catalogue's models have them, must not run into the next column or past the panel.
TEST_F(KioskTest, ModelNamesStayInsideTheirColumns) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  cat.Firms = {{"Альфа"}};
  for (const char* title : {"Аврора Лайт", "Аврора Лайт Про", "Аврора Макс", "Вираж Слайдер",
                            "Мини Плюс", "С500 Клик", "Импульс 8 Про", "Полюс Мини", "Нота Музыка"})
    cat.Models.push_back({title, 1});
  Start(cat);
  OpenMaker("Альфа");
  ASSERT_EQ(frmMain->TelLabels.size(), 9u);
  const int rights[] = {70, 122, frmMain->pModels->width()};
  for (std::size_t k = 0; k < frmMain->TelLabels.size(); ++k) {
    const TLabel* label = frmMain->TelLabels[k];
    EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(label->text()), rights[k % 3])
        << label->text().toStdString();
  }
}

TEST_F(KioskTest, ItemsAfterTheOpenMakerMoveDownByThePanel) {
  Start(PhonesCatalogue());
  OpenMaker("Альфа");
  // The open maker: 30 high at left 2; its panel of 81 under it; then 5 more.
  EXPECT_EQ(ButtonTops(), (std::vector<int>{0, 118, 141, 164}));
  EXPECT_EQ(frmMain->pModels->pos(), QPoint(2, 30));
  EXPECT_EQ(frmMain->MenuButtons[0]->x(), 2);
  EXPECT_EQ(frmMain->MenuButtons[0]->Picture().toImage(), frmRes->imSelFirm->Picture().toImage());
  EXPECT_EQ(frmMain->MenuLabels[0]->pos(), QPoint(70, 9));
  EXPECT_EQ(frmMain->MenuButtons[1]->x(), 40);
  EXPECT_EQ(frmMain->MenuLabels[1]->pos(), QPoint(60, 121));
  EXPECT_EQ(frmMain->MenuShapes[1]->geometry(), frmMain->MenuButtons[1]->geometry());

  OpenMaker("Бета");  // panel 63 high
  EXPECT_EQ(ButtonTops(), (std::vector<int>{0, 23, 23 + 30 + 2 + 63 + 5, 146}));

  OpenMaker("Дзета");  // the last: nothing after it to move
  EXPECT_EQ(ButtonTops(), (std::vector<int>{0, 23, 46, 69}));
  EXPECT_EQ(frmMain->pModels->y(), 99);
}

TEST_F(KioskTest, WhileAGameIsCurrentMakersWithoutPhonesAreLeftOut) {
  Start(PhonesCatalogue());
  frmMain->shTelMouseDown(frmMain->shTel);
  EXPECT_EQ(MenuCaptions(), (QStringList{"Альфа", "Бета", "Гамма", "Дзета"}));
  frmMain->SelGameId = 1;
  frmMain->ShowLeftButtons(0);
  EXPECT_EQ(MenuCaptions(), (QStringList{"Альфа", "Бета", "Дзета"}));
  EXPECT_EQ(frmMain->FirmIds, (TIdList{"1", "2", "4"}));
  EXPECT_FALSE(dm->tTelAll.Filtered());
}

TEST_F(KioskTest, ChosenPhoneNarrowsTheGamesAndReplacesTheMakers) {
  Start(PhonesCatalogue());
  ChoosePhone("Альфа", "А3");
  EXPECT_EQ(frmMain->SelTelId, 3);
  EXPECT_EQ(frmMain->SelFirmId, 1);
  EXPECT_TRUE(frmMain->MenuButtons.empty());
  const QString phone = QStringLiteral("Альфа А3");
  EXPECT_EQ(frmMain->lbTelMenu->Caption(), QStringLiteral("Ваш телефон ") + QChar(13) + phone);
  EXPECT_EQ(frmMain->lbGamesForPhone->Caption(), QStringLiteral("Игры для ") + QChar(13) + phone);
  for (const TLabel* label : {frmMain->lbTelMenu, frmMain->lbTelChoose, frmMain->lbGamesForPhone})
    EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(frmMain->lbTelChoose->Caption(), QStringLiteral("Изменить телефон"));
  EXPECT_EQ(CardIds(), (std::vector<int>{2, 4}));
  EXPECT_EQ(frmMain->lbMainTitle->Caption(),
            QStringLiteral("Аркады ") + QChar(13) + QStringLiteral("для ") + phone);

  // The other genre through the genre tab: only its linked game.
  frmMain->lbGamesForPhoneClick(frmMain->lbGamesForPhone);
  EXPECT_EQ(frmMain->MenuMode, 0);
  frmMain->GenreMouseDown(frmMain->MenuShapes[1]);
  EXPECT_EQ(CardIds(), (std::vector<int>{5}));

  // A phone without links: no game qualifies anywhere.
  ChoosePhone("Альфа", "А1");
  for (int genre : {0, 1}) {
    frmMain->shGanreMouseDown(frmMain->shGanre);
    frmMain->GenreMouseDown(frmMain->MenuShapes[genre]);
    EXPECT_TRUE(CardIds().empty());
    EXPECT_TRUE(frmMain->Label1->isVisible());
  }
}

TEST_F(KioskTest, ChangePhoneForgetsThePhoneAndListsEveryMaker) {
  Start(PhonesCatalogue());
  ChoosePhone("Альфа", "А3");
  frmMain->SelGameId = 2;
  frmMain->BuyPending = 1;
  frmMain->lbTelChooseClick(frmMain->lbTelChoose);
  EXPECT_EQ(frmMain->SelTelId, -1);
  EXPECT_EQ(frmMain->SelFirmId, -1);
  EXPECT_EQ(frmMain->SelGameId, -1);
  EXPECT_EQ(frmMain->MenuMode, 1);
  EXPECT_EQ(frmMain->BuyPending, 1);
  EXPECT_EQ(MenuCaptions(), (QStringList{"Альфа", "Бета", "Гамма", "Дзета"}));
  EXPECT_FALSE(frmMain->lbTelMenu->isVisible());
  EXPECT_FALSE(frmMain->pModels->isVisible());
  EXPECT_EQ(CardIds(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("Аркады"));
}

TEST_F(KioskTest, ModelsAreChosenByAClickOnTheirLabel) {
  Start(PhonesCatalogue());
  OpenMaker("Альфа");
  QTest::mouseClick(frmMain->TelLabels[2], Qt::LeftButton);
  EXPECT_EQ(frmMain->SelTelId, 3);
  EXPECT_EQ(CardIds(), (std::vector<int>{2, 4}));
}

TEST_F(KioskTest, MenuLongerThanTheColumnScrollsInStepsOf41) {
  TDemoCatalogue cat = EmptyCatalogue();
  for (int i = 1; i <= 25; ++i) cat.Genres.push_back({"Жанр " + std::to_string(i)});
  Start(cat);
  QCoreApplication::processEvents();
  const QScrollBar* bar = frmMain->sbMenu->verticalScrollBar();
  EXPECT_EQ(frmMain->MenuButtons.back()->y(), 24 * 23);
  // The last item's bottom, 24 x 23 + 21, less the column's 449.
  EXPECT_EQ(bar->maximum(), 24 * 23 + 21 - 449);
  EXPECT_EQ(bar->singleStep(), 41);
  EXPECT_EQ(frmMain->sbMenu->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(KioskTest, DamagedPhoneTableIsReportedAndTheScrollLinksStayOn) {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  cat.Firms = {{"Альфа"}, {"Бета"}};
  // Each maker's first phone lies in the first block; walking on needs the second.
  cat.Models.push_back({"Б1", 2});
  for (int i = 1; i <= 12; ++i) cat.Models.push_back({"А" + std::to_string(i), 1});
  Make(cat);
  Create();
  {
    // The first data block comes to name a next block far beyond the file's end (damaged
    // before the start, the table is refused at open).
    std::fstream tel(Path("db/tel.db"), std::ios::in | std::ios::out | std::ios::binary);
    tel.seekp(2048);
    tel.put('\x00').put('\x7F');
  }
  Show();
  frmMain->shTelMouseDown(frmMain->shTel);
  QTest::mousePress(frmMain->MenuShapes[0], Qt::LeftButton);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Invalid block");
  EXPECT_TRUE(frmMain->LinksEnabled);
  // The menu stopped at the open maker, and nothing of its item is left behind.
  EXPECT_TRUE(frmMain->MenuShapes.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmMain->sbMenu->Content()->findChildren<TImage*>(), QList<TImage*>{frmMain->Image2});
  // A move to the other maker still narrows the phones.
  ASSERT_TRUE(dm->tFirm.Locate("id", 2, 0));
  EXPECT_EQ(dm->tTel.Filter(), "firm=2");
  EXPECT_EQ(dm->tTelTitle.AsString(),
            "\xC1"
            "1");
}

}  // namespace
}  // namespace kiosktest
