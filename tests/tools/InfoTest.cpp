// `pdxtool info` against the header facts the corpus's README lists for every table.
#include <sstream>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using pdxtooltest::Json;

struct TListedField {
  std::string Name;
  std::string Letter;
  int Size = 0;
};

struct TListedTable {
  int Version = 0;
  int Records = 0;
  int BlockSize = 0;
  std::vector<TListedField> Fields;
};

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  const auto b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The README row "| table | version | records | block size | fields |", or none.
std::optional<TListedTable> ListedTable(const std::string& table) {
  std::istringstream readme(
      testsupport::ReadFileText((testsupport::CorpusDir() / "README.md").string()));
  for (std::string line; std::getline(readme, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
    if (cells.size() < 6 || cells[1] != table) continue;
    TListedTable listed;
    listed.Version = std::stoi(cells[2]);
    listed.Records = std::stoi(cells[3]);
    listed.BlockSize = std::stoi(cells[4]) * 1024;
    std::istringstream fields(cells[5]);
    for (std::string f; std::getline(fields, f, ',');) {
      f = Trim(f);
      const auto space = f.rfind(' ');
      const std::string code = f.substr(space + 1);
      listed.Fields.push_back({f.substr(0, space), code.substr(0, 1), std::stoi(code.substr(1))});
    }
    return listed;
  }
  return std::nullopt;
}

class InfoCorpus : public testing::TestWithParam<std::string> {};

TEST_P(InfoCorpus, JsonMatchesTheListedHeader) {
  REQUIRE_CORPUS();
  const std::string table = GetParam();
  const auto listed = ListedTable(table);
  ASSERT_TRUE(listed.has_value()) << table << " is not listed in the corpus README";

  const std::string path = (testsupport::CorpusDir() / table).string();
  auto r = pdxtooltest::Pdxtool({"info", "--json", path});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json info = Json::parse(r.out, nullptr, false);
  ASSERT_FALSE(info.is_discarded()) << r.out;

  EXPECT_EQ(info["file"], path);
  EXPECT_EQ(info["version"], listed->Version);
  EXPECT_EQ(info["block_size"], listed->BlockSize);
  EXPECT_EQ(info["record_count"], listed->Records);
  EXPECT_EQ(info["encrypted"], pdxtooltest::IsEncryptedTable(table));
  EXPECT_GE(info["file_blocks"].get<int>(), info["used_blocks"].get<int>());
  ASSERT_EQ(info["fields"].size(), listed->Fields.size());
  int slots = 0;
  for (const auto& f : info["fields"]) slots += f["size"].get<int>();
  EXPECT_EQ(slots, info["record_size"].get<int>()) << "the field sizes are the record's slots";
  for (std::size_t i = 0; i < listed->Fields.size(); ++i) {
    const auto& f = info["fields"][i];
    const auto& want = listed->Fields[i];
    EXPECT_EQ(f["name"], want.Name);
    EXPECT_EQ(f["type"], want.Letter) << want.Name;
    if (want.Letter == "#") {
      EXPECT_EQ(f["size"], 17) << want.Name;  // the slot: sign-and-places byte, 16 digit bytes
      EXPECT_EQ(f["places"], want.Size) << want.Name;
    } else {
      EXPECT_EQ(f["size"], want.Size) << want.Name;
      EXPECT_EQ(f["places"], 0) << want.Name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, InfoCorpus, testing::ValuesIn(pdxtooltest::CorpusTables()),
                         [](const auto& info) { return pdxtooltest::ParamName(info.param); });

TEST(InfoCorpusDetails, LanguageDriverAndVersionClass) {
  REQUIRE_CORPUS();
  struct Case {
    const char* table;
    Json driver;
    int versionClass;
  };
  const Case cases[] = {
      {"db/CUSTOMER.DB", "ANSII850", 5},
      {"fields/bcd.db", "ascii", 4},
      {"joins/joina.db", "DBWINWE0", 3},
      {"fields/date35.db", nullptr, 2},  // version 4 stores no driver name
  };
  for (const auto& c : cases) {
    auto r =
        pdxtooltest::Pdxtool({"info", "--json", (testsupport::CorpusDir() / c.table).string()});
    ASSERT_EQ(r.status, 0) << c.table << r.err;
    const Json info = Json::parse(r.out);
    EXPECT_EQ(info["language_driver"], c.driver) << c.table;
    EXPECT_EQ(info["version_class"], c.versionClass) << c.table;
  }
}

TEST(InfoCorpusDetails, TextFormShowsTheSameFacts) {
  REQUIRE_CORPUS();
  const std::string path = (testsupport::CorpusDir() / "encrypt/encrypted.db").string();
  auto r = pdxtooltest::Pdxtool({"info", path});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* expected :
       {"Version:         11 (class 4)\n", "Block size:      2048 bytes\n", "Records:         4\n",
        "Language driver: ascii\n", "Encrypted:       yes", "Fields:          2\n"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
  // The field table: number, name, type letter, size, places.
  EXPECT_NE(r.out.find("    1  Id    +        4       0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    2  Text  A       30       0\n"), std::string::npos) << r.out;
}

}  // namespace
