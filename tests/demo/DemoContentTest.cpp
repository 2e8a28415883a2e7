// The demo catalogue's data: every text fits its table field in Windows-1251, every reference
// names a record, and the catalogue holds the cases the kiosk's screens are shown with.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/Win1251.h"
#include "tools/demo/DemoContent.h"

namespace {

// Length in Windows-1251 characters; -1 when a character has no Windows-1251 byte.
int Win1251Length(const std::string& utf8) {
  bool lossy = false;
  const std::string bytes = Utf8ToWin1251(utf8, &lossy);
  return lossy ? -1 : static_cast<int>(bytes.size());
}

void ExpectFits(const std::string& text, int size, const std::string& what) {
  const int length = Win1251Length(text);
  EXPECT_GE(length, 0) << what << " has a character outside Windows-1251: " << text;
  EXPECT_LE(length, size) << what << " is longer than its field: " << text;
}

bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

class CatalogueTest : public ::testing::TestWithParam<bool> {
 protected:
  TDemoCatalogue cat = GetParam() ? LargeCatalogue() : DemoCatalogue();
};

TEST_P(CatalogueTest, TextsFitTheirFields) {
  ExpectFits(cat.Config.Tel, 255, "config Tel");
  ExpectFits(cat.Config.Summa, 10, "config Summa");
  ExpectFits(cat.Config.Domain, 255, "config Domain");
  for (const auto* list : {&cat.Genres, &cat.Firms, &cat.GameFirms})
    for (const TDemoTitled& r : *list) ExpectFits(r.Title, 255, "title");
  for (const TDemoModel& m : cat.Models) ExpectFits(m.Title, 255, "model title");
  for (const TDemoHelpTopic& h : cat.Help) ExpectFits(h.Title, 255, "help title");
  for (const TDemoGame& g : cat.Games) {
    ExpectFits(g.Title, 255, "game title");
    ExpectFits(g.ShortDescript, 255, "short description");
    ExpectFits(g.Code, 255, "code");
    ExpectFits(g.Phone, 10, "game phone");
    ExpectFits(g.Cost, 10, "game cost");
  }
}

TEST_P(CatalogueTest, ReferencesNameRecords) {
  const auto inRange = [](int id, std::size_t size) {
    return id >= 1 && id <= static_cast<int>(size);
  };
  for (const TDemoModel& m : cat.Models) EXPECT_TRUE(inRange(m.Firm, cat.Firms.size())) << m.Title;
  for (const TDemoGame& g : cat.Games)
    EXPECT_TRUE(inRange(g.GameFirm, cat.GameFirms.size())) << g.Title;
  std::set<std::pair<int, int>> links, genreLinks;
  for (const TDemoPair& l : cat.Links) {
    EXPECT_TRUE(inRange(l.First, cat.Models.size()) && inRange(l.Second, cat.Games.size()));
    EXPECT_TRUE(links.insert({l.First, l.Second}).second)
        << "phone " << l.First << " linked twice to game " << l.Second;
  }
  for (const TDemoPair& l : cat.GenreLinks) {
    EXPECT_TRUE(inRange(l.First, cat.Genres.size()) && inRange(l.Second, cat.Games.size()));
    EXPECT_TRUE(genreLinks.insert({l.First, l.Second}).second)
        << "game " << l.Second << " listed twice in genre " << l.First;
  }
  // Every game belongs to a genre, so every game can be reached from the menu.
  std::set<int> listed;
  for (const TDemoPair& l : cat.GenreLinks) listed.insert(l.Second);
  EXPECT_EQ(listed.size(), cat.Games.size());
}

INSTANTIATE_TEST_SUITE_P(DemoAndLarge, CatalogueTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Large" : "Demo"; });

TEST(DemoCatalogueTest, HoldsTheGameListCases) {
  const TDemoCatalogue cat = DemoCatalogue();
  EXPECT_GE(cat.Genres.size(), 8u);
  EXPECT_EQ(cat.Games.size(), 60u);
  EXPECT_EQ(cat.Help.size(), 5u);

  // Within some genre two games share a range, and some ranges are negative.
  std::map<int, std::multiset<int>> rangesByGenre;
  for (const TDemoPair& l : cat.GenreLinks)
    rangesByGenre[l.First].insert(cat.Games[l.Second - 1].Range);
  bool tie = false;
  for (const auto& [genre, ranges] : rangesByGenre)
    for (int r : ranges) tie = tie || ranges.count(r) > 1;
  EXPECT_TRUE(tie);
  EXPECT_TRUE(std::any_of(cat.Games.begin(), cat.Games.end(),
                          [](const TDemoGame& g) { return g.Range < 0; }));

  // Free games, own numbers and prices, a number of blanks only.
  const auto count = [&](auto pred) {
    return std::count_if(cat.Games.begin(), cat.Games.end(), pred);
  };
  EXPECT_GE(count([](const TDemoGame& g) { return g.Free; }), 2);
  EXPECT_GE(count([](const TDemoGame& g) { return !IsBlank(g.Phone); }), 1);
  EXPECT_GE(count([](const TDemoGame& g) { return !IsBlank(g.Cost); }), 1);
  EXPECT_GE(count([](const TDemoGame& g) { return !g.Phone.empty() && IsBlank(g.Phone); }), 1);

  // A game in several genres.
  std::map<int, int> genresOfGame;
  for (const TDemoPair& l : cat.GenreLinks) ++genresOfGame[l.Second];
  EXPECT_TRUE(std::any_of(genresOfGame.begin(), genresOfGame.end(),
                          [](const auto& e) { return e.second >= 2; }));
}

TEST(DemoCatalogueTest, HoldsThePhoneChooserCases) {
  const TDemoCatalogue cat = DemoCatalogue();
  EXPECT_EQ(cat.Firms.size(), 6u);
  EXPECT_GE(cat.Models.size(), 40u);

  std::map<int, int> modelsOfFirm;
  for (const TDemoModel& m : cat.Models) ++modelsOfFirm[m.Firm];
  EXPECT_EQ(modelsOfFirm.size(), cat.Firms.size() - 1) << "exactly one maker without models";

  bool longTitle = false, sharedPrefix = false, caseTwins = false;
  for (std::size_t i = 0; i < cat.Models.size(); ++i) {
    const QString a = QString::fromStdString(cat.Models[i].Title);
    longTitle = longTitle || a.size() >= 10;
    for (std::size_t j = i + 1; j < cat.Models.size(); ++j) {
      const QString b = QString::fromStdString(cat.Models[j].Title);
      sharedPrefix = sharedPrefix || (a.size() >= 10 && b.size() >= 10 && a.left(8) == b.left(8));
      caseTwins = caseTwins || (a != b && a.compare(b, Qt::CaseInsensitive) == 0);
    }
  }
  EXPECT_TRUE(longTitle);
  EXPECT_TRUE(sharedPrefix) << "two titles of 10 or more characters sharing the first 8";
  EXPECT_TRUE(caseTwins) << "two titles differing only in case";
}

TEST(DemoCatalogueTest, HoldsTheLinkCases) {
  const TDemoCatalogue cat = DemoCatalogue();
  std::map<int, std::set<int>> gamesOfPhone;
  for (const TDemoPair& l : cat.Links) gamesOfPhone[l.First].insert(l.Second);
  EXPECT_LT(gamesOfPhone.size(), cat.Models.size()) << "a phone without links";

  // For some phone, some genre has more than ten games that run on it.
  bool crowded = false;
  for (const auto& [phone, games] : gamesOfPhone) {
    std::map<int, int> perGenre;
    for (const TDemoPair& l : cat.GenreLinks)
      if (games.count(l.Second)) crowded = crowded || ++perGenre[l.First] > 10;
  }
  EXPECT_TRUE(crowded);
}

TEST(LargeCatalogueTest, HasTheBenchmarkSizes) {
  struct TSize {
    int Scale;
    std::size_t Games, Models, Links, GenreLinks;
  };
  for (const TSize& size : {TSize{1, 5000, 400, 200000, 15000}, TSize{4, 20000, 1600, 800000, 60000}}) {
    SCOPED_TRACE("scale " + std::to_string(size.Scale));
    const TDemoCatalogue cat = LargeCatalogue(size.Scale);
    EXPECT_EQ(cat.Games.size(), size.Games);
    EXPECT_EQ(cat.Genres.size(), 30u);
    EXPECT_EQ(cat.Firms.size(), 20u);
    EXPECT_EQ(cat.Models.size(), size.Models);
    EXPECT_EQ(cat.Links.size(), size.Links);
    EXPECT_EQ(cat.GenreLinks.size(), size.GenreLinks);
    // Every link names a game and a model of the catalogue, and no pair twice.
    std::set<std::pair<int, int>> pairs;
    for (const TDemoPair& l : cat.Links) {
      EXPECT_TRUE(l.First >= 1 && l.First <= static_cast<int>(size.Models)) << l.First;
      EXPECT_TRUE(l.Second >= 1 && l.Second <= static_cast<int>(size.Games)) << l.Second;
      pairs.insert({l.First, l.Second});
    }
    EXPECT_EQ(pairs.size(), size.Links);
  }
}

// The phone chooser shows a title of ten characters or more as its first eight and "..": in
// the large catalogue every model added to the demo's is told apart from its maker's others.
TEST(LargeCatalogueTest, ModelsOfAMakerDifferAsShown) {
  const TDemoCatalogue demo = DemoCatalogue(), cat = LargeCatalogue();
  const auto shown = [](const std::string& title) {
    const QString t = QString::fromStdString(title);
    return t.size() < 10 ? t : t.left(8) + "..";
  };
  std::map<int, std::map<QString, int>> shownOfFirm;
  for (const TDemoModel& m : cat.Models) ++shownOfFirm[m.Firm][shown(m.Title)];
  int cut = 0;
  for (std::size_t i = demo.Models.size(); i < cat.Models.size(); ++i) {
    const TDemoModel& m = cat.Models[i];
    EXPECT_EQ(shownOfFirm[m.Firm][shown(m.Title)], 1) << m.Title;
    cut += QString::fromStdString(m.Title).size() >= 10;
  }
  EXPECT_GT(cut, 0) << "some of the added titles are long enough to be cut";
}

}  // namespace
