// `dump --filter` and `count`: records selected by the engine's filter on the cursor.
#include "tests/tools/PdxtoolTestSupport.h"
#include "tests/tools/TableFixture.h"

namespace {

using namespace pdxtooltest;

class FilteredTable : public testing::Test {
 protected:
  void SetUp() override {
    // "Андрей" stored in Windows-1251, the character set of an ascii_ANSI (DBWINUS0) table.
    const char* names[] = {"Anna", "anna", "Bob", "\xC0\xED\xE4\xF0\xE5\xE9"};
    std::vector<Bytes> records;
    for (int id = 1; id <= 4; ++id) {
      records.push_back(Concat({PdxLong(id), PdxText(names[id - 1], 20)}));
    }
    path_ = dir_.file("people.db");
    testsupport::WriteFileBytes(
        path_, BuildTable({{"Id", 0x04, 4}, {"Name", 0x01, 20}}, records, "DBWINUS0"));
  }

  // The ids `dump` writes with the arguments.
  std::vector<int> DumpedIds(std::vector<std::string> args) {
    args.insert(args.begin(), "dump");
    args.push_back(path_);
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<int> ids;
    for (const auto& record : ParseJsonLines(r.out)) ids.push_back(record["Id"].get<int>());
    return ids;
  }

  std::string Count(std::vector<std::string> args) {
    args.insert(args.begin(), "count");
    args.push_back(path_);
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  testsupport::TempDir dir_;
  std::string path_;
};

TEST_F(FilteredTable, SelectsWhatTheFilterAccepts) {
  const struct {
    std::vector<std::string> options;
    std::vector<int> ids;
  } cases[] = {
      {{}, {1, 2, 3, 4}},
      {{"--filter", "Id>2"}, {3, 4}},
      {{"--filter", "(Id>1) AND (Id<4)"}, {2, 3}},
      {{"--filter", "Name='Anna'"}, {1}},
      {{"--filter", "Name='Anna'", "--case-insensitive"}, {1, 2}},
      {{"--filter", "Name='A*'"}, {1}},
      {{"--filter", "Name='A*'", "--case-insensitive"}, {1, 2}},
      {{"--filter", "Name='A*'", "--no-partial"}, {}},
      // The expression is UTF-8 on the command line and Windows-1251 inside the engine.
      {{"--filter", "Name='Андрей'"}, {4}},
      {{"--filter=Id=3"}, {3}},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& o : c.options) line += o + " ";
    EXPECT_EQ(DumpedIds(c.options), c.ids) << line;
    EXPECT_EQ(Count(c.options), std::to_string(c.ids.size()) + "\n") << line;
  }
}

TEST_F(FilteredTable, CsvKeepsItsHeaderRowWhenNothingMatches) {
  auto r = Pdxtool({"dump", "--format", "csv", "--filter", "Id>10", path_});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Id,Name\r\n");
}

TEST_F(FilteredTable, ExpressionThatDoesNotMeanWhatItSaysIsAnErrorWithItsPlace) {
  const struct {
    const char* expression;
    std::string message;
  } cases[] = {
      {"Id>", ": at character 4: a value expected at the end"},
      {"Nope=1", ": at character 1: 'Nope' names no field of the table, function or keyword"},
      // Text after a complete expression, which the engine's own filter would ignore.
      {"Name in ('Anna','Boris')", ": at character 6: 'in' names no field"},
      {"Name like 'A*'", ": at character 6: 'like' names no field"},
      {"Name is null", ": at character 6: 'is' names no field"},
      {"Name foo 'x'", ": at character 6: 'foo' names no field"},
      {"Id = 1)", ": at character 7: ')' follows the end of the expression"},
      {"NOT (Id = 1)", ": at character 1: NOT has no meaning"},
      // Read whole, but of no value: the engine's own message.
      {"Name = 'Anna' AND Id = 1", "."},
      {"Name='日本'", "."},
  };
  for (const auto& c : cases) {
    for (const char* command : {"dump", "count", "delete"}) {
      auto r = Pdxtool({command, "--filter", c.expression, path_});
      EXPECT_EQ(r.status, 2) << command << " " << c.expression;
      EXPECT_EQ(r.err.rfind("pdxtool: " + path_ + ": Invalid filter expression" + c.message, 0), 0u)
          << r.err;
      EXPECT_EQ(r.out, "") << command << " " << c.expression;
    }
  }
  EXPECT_EQ(Pdxtool({"count", path_}).out, "4\n") << "a refused delete deleted nothing";
}

TEST(FilterCommandLine, FilterOptionsNeedAFilterAndATableCommand) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"dump", "--case-insensitive", "t.db"},
                                             {"count", "--no-partial", "t.db"},
                                             {"info", "--filter", "Id=1", "t.db"},
                                             {"count", "--filter"},
                                             {"count", "--format", "csv", "t.db"}}) {
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 1) << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

TEST(CountCorpus, CountsEveryRecordOfARealTable) {
  REQUIRE_CORPUS();
  auto r = Pdxtool({"count", (testsupport::CorpusDir() / "db/ORDERS.DB").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "224\n");
  auto encrypted = Pdxtool({"count", (testsupport::CorpusDir() / "encrypt/encrypted.db").string()});
  EXPECT_EQ(encrypted.status, 2);
  EXPECT_NE(encrypted.err.find(": Table crypted\n"), std::string::npos) << encrypted.err;
}

}  // namespace
