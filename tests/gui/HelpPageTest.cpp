// Help topics and their pages, the ways back to the list, the contacts page, and the brand's
// splash window with its link.
#include <QDesktopServices>
#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>

#include "app/RichEdit.h"
#include "app/UiText.h"
#include "app/glimvex.h"
#include "tests/gui/KioskFixture.h"
#include "tests/gui/PageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace kiosktest {
namespace {

TDemoCatalogue HelpCatalogue() {
  TDemoCatalogue cat = EmptyCatalogue();
  cat.Genres = {{"Аркады"}};
  AddGames(cat, 1, {1});
  cat.Help = {{"Как купить", {}}, {"Оплата", {}}, {"О нас", {}}};
  return cat;
}

TEST_F(KioskTest, HelpTopicsAreListedDownTheList) {
  Start(HelpCatalogue());
  ASSERT_EQ(frmMain->HelpLabels.size(), 3u);
  const QString titles[] = {"Как купить", "Оплата", "О нас"};
  for (int k = 0; k < 3; ++k) {
    const TLabel* label = frmMain->HelpLabels[k];
    EXPECT_EQ(label->pos(), QPoint(10, k * 15 + 15));
    EXPECT_EQ(label->Caption(), titles[k]);
    EXPECT_EQ(frmMain->HelpIds[k], std::to_string(k + 1));
  }
}

TEST_F(KioskTest, TopicShowsItsPageOrAnEmptyOne) {
  Make(HelpCatalogue());
  WriteRtf(Path("help/1.rtf"), "How to {\\b buy}");
  WriteRtf(Path("help/3.rtf"), "About us");
  Create();
  Show();
  QTest::mousePress(frmMain->shHelp, Qt::LeftButton);
  struct TCase {
    int Topic;
    QString Title, Text;
  };
  // Topic 2 has no page: its title stands over an empty page, not over the one before.
  const TCase cases[] = {
      {0, "Как купить", "How to buy"}, {1, "Оплата", ""}, {2, "О нас", "About us"}};
  for (const TCase& c : cases) {
    QTest::mouseClick(frmMain->HelpLabels[c.Topic], Qt::LeftButton);
    EXPECT_FALSE(frmMain->sbHelpList->isVisible()) << c.Topic;
    EXPECT_TRUE(frmMain->sbHelp->isVisible()) << c.Topic;
    EXPECT_EQ(frmMain->lbHelpTitle->Caption(), c.Title) << c.Topic;
    EXPECT_EQ(PlainText(frmMain->mHelpText), c.Text) << c.Topic;
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(KioskTest, HelpPagesComeFromTheKiosksFolderWhateverTheWorkingFolder) {
  Make(HelpCatalogue());
  WriteRtf(Path("help/1.rtf"), "Kiosk help");
  Create();
  Show();
  testsupport::TempDir elsewhere;
  WriteRtf(elsewhere.path() / "help" / "1.rtf", "Other help");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.path().string())));
  frmMain->HelpClick(frmMain->HelpLabels[0]);
  QDir::setCurrent(previous);
  EXPECT_EQ(PlainText(frmMain->mHelpText), QStringLiteral("Kiosk help"));
}

TEST_F(KioskTest, EachWayBackShowsTheSameTopicList) {
  Start(HelpCatalogue());
  QTest::mousePress(frmMain->shHelp, Qt::LeftButton);
  const std::vector<TLabel*> labels = frmMain->HelpLabels;
  struct TCase {
    const char* Name;
    std::function<void()> Back;
  };
  const TCase cases[] = {
      {"Назад label", [] { QTest::mouseClick(frmMain->lbHelpBack, Qt::LeftButton); }},
      {"back button", [] { QTest::mouseClick(frmMain->btnBack, Qt::LeftButton); }},
      {"help tab", [] { QTest::mousePress(frmMain->shHelp, Qt::RightButton); }},
  };
  for (const TCase& c : cases) {
    QTest::mouseClick(frmMain->HelpLabels[1], Qt::LeftButton);
    ASSERT_TRUE(frmMain->sbHelp->isVisible()) << c.Name;
    c.Back();
    EXPECT_TRUE(frmMain->sbHelpList->isVisible()) << c.Name;
    EXPECT_FALSE(frmMain->sbHelp->isVisible()) << c.Name;
    EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("ПОМОЩЬ")) << c.Name;
    EXPECT_EQ(frmMain->HelpLabels, labels) << c.Name;
  }
  // The back button shows its picture inside the page, which does not scroll down to it.
  EXPECT_FALSE(frmMain->btnBack->Picture().isNull());
  EXPECT_LE(frmMain->btnBack->geometry().bottom(), frmMain->sbHelp->viewport()->height());
}

TEST_F(KioskTest, ContactsPageIsReadOnEveryVisitAndAMissingFileIsReported) {
  Make(HelpCatalogue());
  const std::filesystem::path contact = Path("help/contact.rtf");
  WriteRtf(contact, "Phone 1");
  Create();
  Show();
  auto visit = [] { QTest::mousePress(frmMain->shContact, Qt::LeftButton); };
  visit();
  EXPECT_EQ(PlainText(frmMain->mContact), QStringLiteral("Phone 1"));
  EXPECT_EQ(frmMain->mContact->geometry(), QRect(0, 0, 545, 449));
  WriteRtf(contact, "Phone 2");
  visit();
  EXPECT_EQ(PlainText(frmMain->mContact), QStringLiteral("Phone 2"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();

  std::filesystem::remove(contact);
  visit();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("contact.rtf"), std::string::npos) << errors_[0];
  // The page is shown with what it held.
  EXPECT_TRUE(frmMain->sbContact->isVisible());
  EXPECT_EQ(frmMain->lbMainTitle->Caption(), QStringLiteral("КОНТАКТЫ"));
  EXPECT_EQ(PlainText(frmMain->mContact), QStringLiteral("Phone 2"));
}

// The contacts page of the demo catalogue as the page shows it: each label is followed by a
// tab, and every value starts at the same stop, none of the lines wrapping.
TEST(DemoContacts, ValuesStandInOneColumn) {
  const std::string page =
      std::filesystem::path(VANTIR_PATH).parent_path().string() + "/help/contact.rtf";
  TRichEdit box(nullptr, clPanelColor);
  box.resize(545, 449);
  box.show();
  box.LoadFromFile(page);
  QCoreApplication::processEvents();
  std::vector<int> valueStarts;
  for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    if (!text.contains(QChar('\t'))) continue;
    const QTextLayout* layout = block.layout();
    const QStringList lines = text.split(QChar::LineSeparator);
    EXPECT_EQ(layout->lineCount(), lines.size()) << "a line wraps";
    for (int at = text.indexOf(QChar('\t')); at >= 0; at = text.indexOf(QChar('\t'), at + 1))
      valueStarts.push_back(qRound(layout->lineForTextPosition(at + 1).cursorToX(at + 1)));
  }
  ASSERT_EQ(valueStarts.size(), 4u);
  for (int x : valueStarts) EXPECT_EQ(x, valueStarts[0]);
}

TEST_F(KioskTest, BrandPictureOpensTheSplashBesideTheMainWindow) {
  Start(HelpCatalogue());
  QTest::mousePress(frmMain->Image5, Qt::LeftButton);
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_FALSE(Form1->isModal());
  EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Glimvex"));
  EXPECT_EQ(Form1->size(), QSize(598, 398));
  EXPECT_FALSE(Form1->Image1->Picture().isNull());
  // The main window goes on taking clicks.
  QTest::mousePress(frmMain->shHelp, Qt::LeftButton);
  EXPECT_TRUE(frmMain->sbHelpList->isVisible());
}

TEST_F(KioskTest, SplashClickOpensTheBrandsSiteAndAFailedOpenIsIgnored) {
  Start(HelpCatalogue());
  frmMain->Image5MouseDown(frmMain->Image5);
  const QUrl site(QString::fromLatin1(kGlimvexSite));
  ASSERT_TRUE(site.isValid());
  // The desktop's "open" action, caught by a handler that keeps the address.
  QTextBrowser opened;
  QDesktopServices::setUrlHandler(site.scheme(), &opened, "setSource");
  QTest::mouseClick(Form1->Image1, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(site.scheme());
  EXPECT_EQ(opened.source(), site);
  EXPECT_TRUE(Form1->isVisible());
  // With no handler the offscreen platform cannot open it: nothing is reported.
  QTest::mouseClick(Form1->Image1, Qt::LeftButton);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_TRUE(Form1->isVisible());
}

}  // namespace
}  // namespace kiosktest
