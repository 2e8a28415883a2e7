// `pdxtool update`: the accepted records change in place, every value checked first.
#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;

class UpdateTable : public testing::Test {
 protected:
  void SetUp() override {
    auto made = Pdxtool({"create", path_, "Id:+", "Name:A:10", "Price:N", "Note:M:11"});
    ASSERT_EQ(made.status, 0) << made.err;
    auto imported = Pdxtool({"import", path_},
                            "{\"Name\":\"one\",\"Price\":1}\n{\"Name\":\"two\",\"Price\":2}\n"
                            "{\"Name\":\"three\",\"Price\":3}\n");
    ASSERT_EQ(imported.status, 0) << imported.err;
  }
  std::vector<Json> Rows() {
    auto r = Pdxtool({"dump", path_});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJsonLines(r.out);
  }

  testsupport::TempDir dir_;
  std::string path_ = dir_.file("u.db");
};

TEST_F(UpdateTable, ChangesTheAcceptedRecordsInTheirPlaces) {
  const std::string longNote(300, 'n');
  auto r = Pdxtool({"update", "--filter", "Price >= 2", "--set", "Name=changed", "--set",
                    "Note=" + longNote, "--set", "Price=", path_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2\n");
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], Json::parse(R"({"Id":1,"Name":"one","Price":1,"Note":null})"));
  for (int i : {1, 2}) {
    EXPECT_EQ(rows[i]["Id"], i + 1);
    EXPECT_EQ(rows[i]["Name"], "changed");
    EXPECT_TRUE(rows[i]["Price"].is_null());
    EXPECT_EQ(rows[i]["Note"], longNote);
  }
}

TEST_F(UpdateTable, NoRecordAcceptedChangesNothing) {
  const auto before = testsupport::ReadFileBytes(path_);
  auto r = Pdxtool({"update", "--filter", "Price > 10", "--set", "Name=x", path_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\n");
  EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
}

struct Refusal {
  std::vector<std::string> sets;
  const char* message;
};

TEST_F(UpdateTable, AValueItsFieldRefusesStopsBeforeAnyChange) {
  const Refusal cases[] = {
      {{"Name=far too long a name"}, "field 'Name': "},
      {{"Price=cheap"}, "field 'Price': "},
      {{"Colour=red"}, "the table has no field 'Colour'"},
      {{"Name=a", "name=b"}, "field 'name': set twice"},
  };
  const auto before = testsupport::ReadFileBytes(path_);
  for (const auto& c : cases) {
    std::vector<std::string> args = {"update", "--filter", "Price > 0"};
    for (const auto& s : c.sets) {
      args.push_back("--set");
      args.push_back(s);
    }
    args.push_back(path_);
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(testsupport::ReadFileBytes(path_), before) << c.message;
  }
}

TEST_F(UpdateTable, PrintIdsGivesEachAppendedRecordsValue) {
  auto r = Pdxtool({"import", "--print-ids", path_},
                   "{\"Name\":\"four\"}\n{\"Id\":10,\"Name\":\"ten\"}\n{\"Name\":\"eleven\"}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "4\n10\n11\n");
  testsupport::TempDir other;
  const std::string plain = other.file("p.db");
  ASSERT_EQ(Pdxtool({"create", plain, "Name:A:5"}).status, 0);
  auto refused = Pdxtool({"import", "--print-ids", plain}, "{\"Name\":\"a\"}\n");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("autoincrement"), std::string::npos) << refused.err;
}

}  // namespace
