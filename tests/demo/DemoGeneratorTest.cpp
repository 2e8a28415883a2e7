// vantir-demo run into a temporary folder: the files the kiosk looks for exist exactly where the
// content list says, decode in the format their extension names, and have the sizes the screens
// place them at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

QString Q(const fs::path& p) {
  return QString::fromStdString(p.string());
}

// Decodes the file, checking that its contents are of the format its extension names.
QImage Decode(const fs::path& path) {
  QImageReader reader(Q(path));
  reader.setDecideFormatFromContent(true);
  std::string ext = path.extension().string().substr(1);
  if (ext == "jpg") ext = "jpeg";
  EXPECT_EQ(reader.format().toStdString(), ext) << path;
  QImage image = reader.read();
  EXPECT_FALSE(image.isNull()) << path << ": " << reader.errorString().toStdString();
  return image;
}

std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::string ReadText(const fs::path& path) {
  return testsupport::ReadFileText(path.string());
}

testsupport::RunResult RunDemo(std::vector<std::string> args) {
  args.insert(args.begin(), VANTIR_DEMO_PATH);
  return testsupport::Run(args);
}

class DemoGeneratorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_demo";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    dir_ = std::make_unique<TempDir>();
    result_ = RunDemo({dir_->path().string()});
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override { ASSERT_EQ(result_.status, 0) << result_.err; }

  static fs::path Out() { return dir_->path(); }

  const TDemoCatalogue cat_ = DemoCatalogue();

 private:
  static inline std::unique_ptr<TempDir> dir_;
  static inline testsupport::RunResult result_;
};

TEST_F(DemoGeneratorTest, StockPicturesHaveTheirSizes) {
  struct TCase {
    const char* Name;
    int W, H;
  };
  const TCase cases[] = {
      {"background.png", 1024, 712},
      {"menuColumn.png", 193, 450},
      {"imGenre.png", 195, 28},
      {"imTel.png", 195, 28},
      {"imGameBar.png", 341, 28},
      {"imHelpBar.png", 341, 28},
      {"imContactBar.png", 341, 28},
      {"imButton.png", 109, 21},
      {"imSelButton.png", 109, 21},
      {"imSelFirm.png", 175, 30},
      {"imBase.png", 380, 102},
      {"imBuy.png", 82, 39},
      {"imDetail.png", 82, 39},
      {"imResiveGame.png", 82, 39},
      {"btnRolic.png", 82, 39},
      {"btnBack.png", 82, 39},
      {"brand.png", 112, 81},
      {"decoration.png", 105, 105},
      {"splash.png", 598, 398},
      {"icon.png", 64, 64},
      {"clipPlaceholder.png", 176, 208},
  };
  std::set<std::string> expected;
  for (const TCase& c : cases) {
    const QImage image = Decode(Out() / "stock" / c.Name);
    EXPECT_EQ(image.width(), c.W) << c.Name;
    EXPECT_EQ(image.height(), c.H) << c.Name;
    expected.insert(c.Name);
  }

  // The resource file lists exactly these pictures under /stock, by names relative to itself.
  QFile qrc(Q(Out() / "stock" / "stock.qrc"));
  ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&qrc);
  std::set<std::string> listed;
  QString prefix;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"qresource")
      prefix = xml.attributes().value("prefix").toString();
    else if (xml.name() == u"file")
      listed.insert(xml.readElementText().toStdString());
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(prefix.toStdString(), "/stock");
  EXPECT_EQ(listed, expected);
}

TEST_F(DemoGeneratorTest, CardPicturesAreThoseOfTheList) {
  std::set<std::string> expected = {"1px.gif"};
  std::set<std::string> formats;
  for (int id = 1; id <= static_cast<int>(cat_.Games.size()); ++id)
    for (const std::string& ext : cat_.Games[id - 1].Pictures) {
      const std::string name = std::to_string(id) + ext;
      expected.insert(name);
      formats.insert(ext);
      const QImage image = Decode(Out() / "picturies" / name);
      EXPECT_EQ(image.size(), QSize(82, 82)) << name;
    }
  EXPECT_EQ(FilesIn(Out() / "picturies"), expected);
  EXPECT_EQ(formats, (std::set<std::string>{".gif", ".jpg", ".bmp", ".png"}));

  // The stand-in for a missing picture is one pixel that lets the card show through.
  const QImage pixel = Decode(Out() / "picturies" / "1px.gif");
  ASSERT_EQ(pixel.size(), QSize(1, 1));
  EXPECT_EQ(qAlpha(pixel.pixel(0, 0)), 0);
}

TEST_F(DemoGeneratorTest, ScreenshotsAndClipsAreThoseOfTheList) {
  std::set<std::string> expected;
  for (int id = 1; id <= static_cast<int>(cat_.Games.size()); ++id) {
    const TDemoGame& g = cat_.Games[id - 1];
    for (const TDemoShot& shot : g.Shots) {
      const std::string name = std::to_string(id) + "_" + std::to_string(shot.Number) + shot.Ext;
      expected.insert(name);
      EXPECT_EQ(Decode(Out() / "rolics" / name).size(), QSize(128, 128)) << name;
    }
    if (!g.Clip) continue;
    const std::string name = std::to_string(id) + ".gif";
    expected.insert(name);
    QImageReader clip(Q(Out() / "rolics" / name));
    EXPECT_GT(clip.imageCount(), 1) << name;
    EXPECT_EQ(clip.loopCount(), -1) << name << " does not loop forever";
    const QSize size = clip.size();
    EXPECT_TRUE(size == QSize(176, 208) || size == QSize(128, 160)) << name;
    for (QImage frame = clip.read(); !frame.isNull(); frame = clip.read())
      EXPECT_EQ(frame.size(), size) << name;
  }
  EXPECT_EQ(FilesIn(Out() / "rolics"), expected);
}

// What a reader of Windows-1251 rich text relies on: the header, 7-bit text, balanced groups.
void ExpectRtf(const fs::path& path) {
  const std::string rtf = ReadText(path);
  EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1251")) << path;
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const auto c = static_cast<unsigned char>(rtf[i]);
    ASSERT_LT(c, 0x80) << path << " at " << i;
    if (c == '\\') {
      ++i;  // an escaped brace or backslash, or the first letter of a control word
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      ASSERT_GT(depth--, 0) << path << " closes a group it never opened at " << i;
    }
  }
  EXPECT_EQ(depth, 0) << path;
}

TEST_F(DemoGeneratorTest, RichTextPagesAreWindows1251Rtf) {
  std::set<std::string> descriptions;
  for (int id = 1; id <= static_cast<int>(cat_.Games.size()); ++id)
    if (cat_.Games[id - 1].Description) {
      descriptions.insert(std::to_string(id) + ".rtf");
      ExpectRtf(Out() / "descript" / (std::to_string(id) + ".rtf"));
    }
  EXPECT_EQ(FilesIn(Out() / "descript"), descriptions);
  EXPECT_EQ(FilesIn(Out() / "help"),
            (std::set<std::string>{"1.rtf", "2.rtf", "3.rtf", "4.rtf", "5.rtf", "contact.rtf"}));
  for (const std::string& name : FilesIn(Out() / "help")) ExpectRtf(Out() / "help" / name);

  // Game 1, "Звёздный прыгун", in \'hh escapes; game 3, "Кротобой", in \uN with the
  // Windows-1251 fallback.
  ASSERT_FALSE(cat_.Games[0].UnicodeRtf);
  EXPECT_NE(ReadText(Out() / "descript" / "1.rtf")
                .find("\\'c7\\'e2\\'b8\\'e7\\'e4\\'ed\\'fb\\'e9 \\'ef\\'f0\\'fb\\'e3\\'f3\\'ed"),
            std::string::npos);
  ASSERT_TRUE(cat_.Games[2].UnicodeRtf);
  EXPECT_NE(ReadText(Out() / "descript" / "3.rtf").find("\\u1050\\'ca\\u1088\\'f0"),
            std::string::npos);
}

TEST(DemoGeneratorRunTest, LeavesNothingOfAnEarlierRun) {
  TempDir dir;
  const fs::path stale = dir.path() / "picturies" / "9.png";  // game 9 has no picture
  fs::create_directories(stale.parent_path());
  testsupport::WriteFileBytes(stale.string(), {1, 2, 3});
  ASSERT_EQ(RunDemo({dir.path().string()}).status, 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(dir.path() / "picturies" / "1px.gif"));
}

TEST(DemoGeneratorRunTest, StockGoesWhereItIsSent) {
  TempDir dir;
  ASSERT_EQ(RunDemo({"--large", "--stock", dir.file("pictures"), dir.file("app")}).status, 0);
  EXPECT_TRUE(fs::exists(dir.path() / "pictures" / "stock.qrc"));
  EXPECT_FALSE(fs::exists(dir.path() / "app" / "stock"));
  EXPECT_TRUE(fs::exists(dir.path() / "app" / "rolics" / "1.gif"));
}

TEST(DemoGeneratorRunTest, ReportsFailures) {
  TempDir dir;
  testsupport::WriteFileBytes(dir.file("file"), {0});
  struct TCase {
    std::vector<std::string> Args;
    int Status;
  };
  const TCase cases[] = {
      {{}, 1},
      {{"--stock"}, 1},
      {{"--bogus", dir.file("out")}, 1},
      {{dir.file("a"), dir.file("b")}, 1},
      {{dir.file("file")}, 2},  // the output is a file, not a folder
  };
  for (const TCase& c : cases) {
    const testsupport::RunResult r = RunDemo(c.Args);
    EXPECT_EQ(r.status, c.Status) << ::testing::PrintToString(c.Args);
    EXPECT_NE(r.err.find(c.Status == 1 ? "usage: vantir-demo" : "vantir-demo: "), std::string::npos)
        << r.err;
  }
}

}  // namespace
