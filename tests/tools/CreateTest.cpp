// `pdxtool create`: the header it writes for each level, type and size, the definitions it
// refuses, and an existing file kept unless --force.
#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;

struct TMadeField {
  std::string Name, Type;
  int Size, Places;
};

struct TCreateCase {
  std::vector<std::string> Args;  // after "create", before FILE; then the field definitions
  std::vector<std::string> Fields;
  int Version, BlockSize;
  std::string Driver;
  std::vector<TMadeField> Expected;
};

TEST(Create, WritesTheHeaderTheDefinitionAsks) {
  const TCreateCase cases[] = {
      {{},
       {"Name:A:10", "Id:+", "When:D:4"},
       12,
       2048,
       "DBWINUS0",
       {{"Name", "A", 10, 0}, {"Id", "+", 4, 0}, {"When", "D", 4, 0}}},
      // Paradox 3.5 tables: the five types it knows.
      {{"--level", "3"},
       {"Name:A:1", "Qty:S", "Amount:$", "Value:N", "Day:D"},
       4,
       2048,
       "DBWINUS0",
       {{"Name", "A", 1, 0},
        {"Qty", "S", 2, 0},
        {"Amount", "$", 8, 0},
        {"Value", "N", 8, 0},
        {"Day", "D", 4, 0}}},
      // Paradox 4 adds the memo and blob types, leaders from none to 240 bytes.
      {{"--level", "4", "--block-size", "4"},
       {"Memo:M:11", "Fmt:F:10", "Bin:B:250", "Ole:O:10", "Pic:G:60"},
       9,
       4096,
       "DBWINUS0",
       {{"Memo", "M", 11, 0},
        {"Fmt", "F", 10, 0},
        {"Bin", "B", 250, 0},
        {"Ole", "O", 10, 0},
        {"Pic", "G", 60, 0}}},
      {{"--level", "5", "--block-size", "1"},
       {"Long:I", "Flag:L", "At:T", "Stamp:@", "Money:#:2", "Whole:#:0", "Fine:#:32", "Raw:Y:255"},
       10,
       1024,
       "DBWINUS0",
       {{"Long", "I", 4, 0},
        {"Flag", "L", 1, 0},
        {"At", "T", 4, 0},
        {"Stamp", "@", 8, 0},
        {"Money", "#", 17, 2},
        {"Whole", "#", 17, 0},
        {"Fine", "#", 17, 32},
        {"Raw", "Y", 255, 0}}},
      // The language driver names the code page the field names are stored in.
      {{"--level", "7", "--block-size", "32", "--codepage", "Paradox_Cyrr_866"},
       {"Имя:A:255", "a:b:A:5"},
       12,
       32768,
       "cyrr",
       {{"Имя", "A", 255, 0}, {"a:b", "A", 5, 0}}},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    const std::string path = dir.file("made.db");
    std::vector<std::string> args = {"create"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.push_back(path);
    args.insert(args.end(), c.Fields.begin(), c.Fields.end());
    auto r = Pdxtool(args);
    ASSERT_EQ(r.status, 0) << c.Fields[0] << ": " << r.err;
    EXPECT_EQ(r.out, "");
    const Json info = TableInfo(path);
    EXPECT_EQ(info["version"], c.Version) << c.Fields[0];
    EXPECT_EQ(info["block_size"], c.BlockSize) << c.Fields[0];
    EXPECT_EQ(info["language_driver"], c.Driver) << c.Fields[0];
    EXPECT_EQ(info["record_count"], 0) << c.Fields[0];
    int recordSize = 0;
    ASSERT_EQ(info["fields"].size(), c.Expected.size()) << c.Fields[0];
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
      const auto& f = info["fields"][i];
      const auto& e = c.Expected[i];
      EXPECT_EQ(f["name"], e.Name);
      EXPECT_EQ(f["type"], e.Type) << e.Name;
      EXPECT_EQ(f["size"], e.Size) << e.Name;
      EXPECT_EQ(f["places"], e.Places) << e.Name;
      recordSize += e.Type == "#" ? 17 : e.Size;  // BCD slots are 17 bytes, as Paradox writes
    }
    EXPECT_EQ(info["record_size"], recordSize) << c.Fields[0];
    // An empty table reads as empty.
    EXPECT_EQ(Pdxtool({"count", path}).out, "0\n");
    EXPECT_EQ(Pdxtool({"dump", path}).out, "");
  }
}

TEST(Create, RefusesWhatTheFormatCannotHold) {
  const std::string tooLong(26, 'n');
  std::vector<std::string> tooMany;
  for (int i = 0; i < 256; ++i) tooMany.push_back("F" + std::to_string(i) + ":L");
  const struct {
    std::vector<std::string> args;  // options, then fields
    std::string message;
  } cases[] = {
      {{"Name:A"}, "field 'Name': alpha fields need a SIZE (1-255)"},
      {{"Name:A:0"}, "field 'Name': alpha size 0 is outside 1-255"},
      {{"Name:A:256"}, "field 'Name': alpha size 256 is outside 1-255"},
      {{"Memo:M:10"}, "field 'Memo': memo size 10 is outside 11-250"},
      {{"Memo:M:251"}, "field 'Memo': memo size 251 is outside 11-250"},
      {{"Pic:G:9"}, "field 'Pic': graphic size 9 is outside 10-250"},
      {{"Ole:O:251"}, "field 'Ole': OLE size 251 is outside 10-250"},
      {{"Raw:Y:0"}, "field 'Raw': bytes size 0 is outside 1-255"},
      {{"Money:#:33"}, "field 'Money': BCD decimal places 33 is outside 0-32"},
      {{"Money:#"}, "field 'Money': BCD fields need a SIZE (0-32)"},
      {{"When:D:8"}, "field 'When': date fields are 4 bytes wide, not 8"},
      {{"Id:Q"}, "field 'Id': unknown type 'Q'"},
      {{"Id:++"}, "field 'Id': unknown type '++'"},
      {{"Id"}, "'Id' is not FIELD:TYPE[:SIZE]"},
      {{":A:5"}, "':A:5' names no field"},
      {{"Name:A:5", "Id:I", "NAME:S"}, "duplicate field name 'NAME'"},
      {{"Имя:A:5", "имя:A:5"}, "duplicate field name 'имя'"},
      {{tooLong + ":A:5"}, "field name '" + tooLong + "' is longer than 25 characters"},
      {{"日本:A:5"}, "field name '日本' holds a character that Windows-1251 lacks"},
      {{"--codepage", "Paradox_ascii", "Имя:A:5"},
       "field name 'Имя' holds 'И', which the code page Paradox_ascii cannot store"},
      {{"--level", "3", "Memo:M:20"}, "field 'Memo': memo fields need level 4 or above"},
      {{"--level", "4", "Id:+"}, "field 'Id': autoincrement fields need level 5 or above"},
      {{"--level", "4", "Flag:L"}, "field 'Flag': logical fields need level 5 or above"},
      {{"--block-size", "1", "A:A:255", "B:A:255", "C:A:255", "D:A:255", "E:Y:9"},
       "records of 1029 bytes do not fit a block of 1024 bytes"},
      {tooMany, "a table holds at most 255 fields"},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    const std::string path = dir.file("refused.db");
    std::vector<std::string> args = {"create", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "pdxtool: " + path + ": " + c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(path)) << c.message;
  }
}

TEST(Create, KeepsAnExistingFileUnlessForced) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.db");
  ASSERT_EQ(Pdxtool({"create", path, "Old:A:10", "Memo:M:20"}).status, 0);
  // Companion files of the old table, and one of another table beside it.
  testsupport::WriteFileBytes(dir.file("t.px"), {1, 2, 3});
  testsupport::WriteFileBytes(dir.file("t.mb"), {4, 5, 6});
  testsupport::WriteFileBytes(dir.file("other.px"), {7});
  const auto before = testsupport::ReadFileBytes(path);

  auto refused = Pdxtool({"create", path, "New:I"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "pdxtool: " + path + ": the file exists; --force replaces it\n");
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);
  EXPECT_TRUE(std::filesystem::exists(dir.file("t.px")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("t.mb")));

  // A refused definition leaves it too, even with --force.
  EXPECT_EQ(Pdxtool({"create", "--force", path, "New:A:0"}).status, 2);
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);

  auto forced = Pdxtool({"create", "--force", path, "New:I"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  const Json info = TableInfo(path);
  ASSERT_EQ(info["fields"].size(), 1u);
  EXPECT_EQ(info["fields"][0]["name"], "New");
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.px"))) << "the old table's index stayed";
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.mb"))) << "the old table's blobs stayed";
  EXPECT_TRUE(std::filesystem::exists(dir.file("other.px")));
}

TEST(Create, ReportsAFileThatCannotBeCreated) {
  testsupport::TempDir dir;
  const std::string path = dir.file("missing-folder/t.db");
  auto r = Pdxtool({"create", path, "Name:A:10"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "pdxtool: " + path + ": Cannot open file: No such file or directory\n");
}

}  // namespace
