// The chosen phone's maker and model stand inside the menu column for every phone of the demo
// catalogue, measured in the font the captions are drawn with.
#include <QFontMetrics>

#include "tests/gui/KioskFixture.h"

namespace kiosktest {
namespace {

int WidestLine(const TLabel* label) {
  const QFontMetrics metrics(label->font());
  int widest = 0;
  for (const QString& line : label->text().split(QChar(10)))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

TEST_F(KioskTest, ChosenPhoneFitsTheMenuColumn) {
  const TDemoCatalogue cat = DemoCatalogue();
  Start(cat);
  const int column = frmMain->sbMenu->viewport()->width();
  int shrunk = 0;
  for (const TDemoModel& m : cat.Models) {
    const QString maker = QString::fromStdString(cat.Firms.at(m.Firm - 1).Title);
    const QString title = QString::fromStdString(m.Title);
    ChoosePhone(maker, title.size() < 10 ? title : title.left(8) + "..");
    for (const TLabel* label : {frmMain->lbTelMenu, frmMain->lbGamesForPhone}) {
      ASSERT_TRUE(label->text().contains(maker + ' ')) << label->text().toStdString();
      EXPECT_LE(label->x() + WidestLine(label), column) << label->text().toStdString();
      EXPECT_GE(label->font().pixelSize(), 8);
      shrunk += label->font().pixelSize() < 13;
    }
  }
  // The short names keep the stored size; the longest ones are made smaller.
  EXPECT_GT(shrunk, 0);
  ChoosePhone("Велтар", "В10");
  EXPECT_EQ(frmMain->lbTelMenu->font().pixelSize(), 13);
}

}  // namespace
}  // namespace kiosktest
