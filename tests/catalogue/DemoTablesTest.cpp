// The demo catalogue's tables as the generator writes them: the nine files under their exact
// names with the fields, types and sizes the data module declares, and every record of the
// content list read back through the data module.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/AppFiles.h"
#include "catalogue/dmUnit.h"
#include "engine/Win1251.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tests/support/TestSupport.h"
#include "tools/demo/DemoTables.h"

namespace {

namespace fs = std::filesystem;

struct TFieldShape {
  std::string Name;
  TFieldType Type;
  int Size;
};

std::vector<TFieldShape> FieldsOf(const std::string& path) {
  TPdxHandle* cursor = nullptr;
  EXPECT_EQ(PdxOpenTable(path, true, false, nullptr, cursor), 0) << path;
  std::vector<TFieldShape> fields;
  if (!cursor) return fields;
  for (int i = 0; i < cursor->Header->FieldCount(); ++i) {
    TDsCustomField* f = cursor->Header->FieldByIndex(i);
    fields.push_back({f->GetName(), f->GetFieldType(), f->GetSize()});
  }
  PdxCloseTable(cursor);
  return fields;
}

bool operator==(const TFieldShape& a, const TFieldShape& b) {
  return a.Name == b.Name && a.Type == b.Type && a.Size == b.Size;
}

void PrintTo(const TFieldShape& f, std::ostream* os) {
  *os << f.Name << ":" << int(f.Type) << ":" << f.Size;
}

std::string W(const std::string& utf8) {
  return Utf8ToWin1251(utf8);
}

class DemoTables : public ::testing::Test {
 protected:
  void Write(const TDemoCatalogue& cat) {
    std::string error;
    ASSERT_TRUE(WriteTables(cat, dir_.path() / "db", error)) << error;
  }
  testsupport::TempDir dir_;
};

TEST_F(DemoTables, NineFilesWithTheCataloguesFieldsAndTypes) {
  Write(DemoCatalogue());
  const TFieldShape id{"Id", ftAutoInc, 4};
  const TFieldShape title{"Title", ftString, 255};
  const TFieldShape noFields[] = {id, title};
  struct TCase {
    const char* File;
    std::vector<TFieldShape> Fields;
  };
  const TCase cases[] = {
      {"config.DB",
       {id, {"Tel", ftString, 255}, {"Summa", ftString, 10}, {"Domain", ftString, 255}}},
      {"genre.db", {std::begin(noFields), std::end(noFields)}},
      {"firm.db", {std::begin(noFields), std::end(noFields)}},
      {"tel.db", {id, title, {"Firm", ftInteger, 4}}},
      {"game.DB",
       {id,
        title,
        {"ShortDescript", ftString, 255},
        {"Range", ftInteger, 4},
        {"Code", ftString, 255},
        {"Free", ftBoolean, 1},
        {"GameFirm", ftInteger, 4},
        {"PictureNum", ftInteger, 4},
        {"Phone", ftString, 10},
        {"Cost", ftString, 10}}},
      {"gamefirm.db", {std::begin(noFields), std::end(noFields)}},
      {"link.db", {id, {"Tel", ftInteger, 4}, {"Game", ftInteger, 4}}},
      {"glink.db", {id, {"Genre", ftInteger, 4}, {"Game", ftInteger, 4}}},
      {"help.DB", {std::begin(noFields), std::end(noFields)}},
  };
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path() / "db")) ++files;
  EXPECT_EQ(files, std::size(cases));
  for (const TCase& c : cases)
    EXPECT_EQ(FieldsOf((dir_.path() / "db" / c.File).string()), c.Fields) << c.File;
}

TEST_F(DemoTables, EveryRecordReadsBackThroughTheDataModule) {
  const TDemoCatalogue cat = DemoCatalogue();
  Write(cat);
  const std::string previous = SetAppExeName((dir_.path() / "vantir").string());
  {
    bool links = false;
    Tdm module(links);
    EXPECT_EQ(module.tConfigTel.AsString(), W(cat.Config.Tel));
    EXPECT_EQ(module.tConfigSumma.AsString(), W(cat.Config.Summa));
    EXPECT_EQ(module.tConfigDomain.AsString(), W(cat.Config.Domain));
    int i = 0;
    for (module.tGameAll.First(); !module.tGameAll.Eof(); module.tGameAll.Next(), ++i) {
      const TDemoGame& g = cat.Games.at(static_cast<std::size_t>(i));
      EXPECT_EQ(module.tGameAllId.AsInteger(), i + 1);
      EXPECT_EQ(module.tGameAllTitle.AsString(), W(g.Title));
      EXPECT_EQ(module.tGameAllShortDescript.AsString(), W(g.ShortDescript));
      EXPECT_EQ(module.tGameAllRange.AsInteger(), g.Range);
      EXPECT_EQ(module.tGameAllCode.AsString(), W(g.Code));
      EXPECT_EQ(module.tGameAllFree.AsBoolean(), g.Free);
      EXPECT_EQ(module.tGameAllGameFirm.AsInteger(), g.GameFirm);
      EXPECT_EQ(module.tGameAllPictureNum.AsInteger(), g.PictureNum);
      EXPECT_EQ(module.tGameAllPhone.AsString(), W(g.Phone));
      EXPECT_EQ(module.tGameAllCost.AsString(), W(g.Cost));
    }
    EXPECT_EQ(i, static_cast<int>(cat.Games.size()));
    i = 0;
    for (module.tTelAll.First(); !module.tTelAll.Eof(); module.tTelAll.Next(), ++i) {
      EXPECT_EQ(module.tTelAllTitle.AsString(),
                W(cat.Models.at(static_cast<std::size_t>(i)).Title));
      EXPECT_EQ(module.tTelAllFirm.AsInteger(), cat.Models[static_cast<std::size_t>(i)].Firm);
    }
    EXPECT_EQ(i, static_cast<int>(cat.Models.size()));
    i = 0;
    for (module.tLinkAll.First(); !module.tLinkAll.Eof(); module.tLinkAll.Next(), ++i) {
      EXPECT_EQ(module.tLinkAllTel.AsInteger(), cat.Links.at(static_cast<std::size_t>(i)).First);
      EXPECT_EQ(module.tLinkAllGame.AsInteger(), cat.Links[static_cast<std::size_t>(i)].Second);
    }
    EXPECT_EQ(i, static_cast<int>(cat.Links.size()));
    for (auto [table, count] : {std::pair{&module.tGenre, cat.Genres.size()},
                                {&module.tFirm, cat.Firms.size()},
                                {&module.tGameFirm, cat.GameFirms.size()},
                                {&module.tGLink, cat.GenreLinks.size()},
                                {&module.tHelp, cat.Help.size()}})
      EXPECT_EQ(table->RecordCount(), static_cast<int>(count)) << table->Name();
  }
  SetAppExeName(previous);
}

TEST_F(DemoTables, LargeCatalogueHasTheBenchmarkSizes) {
  Write(LargeCatalogue());
  struct TCase {
    const char* File;
    std::int32_t Records;
  };
  for (const TCase& c :
       {TCase{"game.DB", 5000}, TCase{"genre.db", 30}, TCase{"firm.db", 20}, TCase{"tel.db", 400},
        TCase{"link.db", 200000}, TCase{"glink.db", 15000}}) {
    TPdxHandle* cursor = nullptr;
    ASSERT_EQ(PdxOpenTable((dir_.path() / "db" / c.File).string(), true, false, nullptr, cursor),
              0);
    std::int32_t count = 0;
    EXPECT_EQ(PdxGetRecordCount(cursor, count), 0);
    EXPECT_EQ(count, c.Records) << c.File;
    PdxCloseTable(cursor);
  }
}

}  // namespace
