// `pdxtool delete --filter`: the records the filter accepts go, the count is printed, and the
// table stays whole for reading and appending, across blocks that shift and blocks that empty.
#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;

constexpr int kRecords = 30;

class DeleteTable : public testing::Test {
 protected:
  // 1K blocks of four 204-byte records: 30 records fill eight blocks.
  void MakeTable() {
    path_ = dir_.file("t.db");
    ASSERT_EQ(Pdxtool({"create", "--block-size", "1", path_, "Id:I", "Pad:A:200"}).status, 0);
    std::string input;
    for (int id = 1; id <= kRecords; ++id) {
      input += "{\"Id\":" + std::to_string(id) + ",\"Pad\":\"" + (id % 2 ? "odd " : "even ") +
               std::to_string(id) + "\"}\n";
    }
    auto r = Pdxtool({"import", path_}, input);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(TableInfo(path_)["file_blocks"], 8);
  }

  std::vector<int> Ids() {
    auto r = Pdxtool({"dump", path_});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<int> ids;
    for (const auto& record : ParseJsonLines(r.out)) ids.push_back(record["Id"].get<int>());
    return ids;
  }

  testsupport::TempDir dir_;
  std::string path_;
};

std::vector<int> Range(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<int> Without(const std::vector<int>& ids, bool (*gone)(int)) {
  std::vector<int> kept;
  for (int id : ids) {
    if (!gone(id)) kept.push_back(id);
  }
  return kept;
}

TEST_F(DeleteTable, DeletesWhatTheFilterAcceptsAndCountsThem) {
  const struct {
    std::vector<std::string> filter;
    bool (*gone)(int);
  } cases[] = {
      {{"--filter", "Id=7"}, [](int id) { return id == 7; }},
      // The last block empties and leaves the chain.
      {{"--filter", "Id>28"}, [](int id) { return id > 28; }},
      // The first block empties but stays the chain's first.
      {{"--filter", "Id<=4"}, [](int id) { return id <= 4; }},
      // Two whole blocks in the middle and parts of the blocks around them.
      {{"--filter", "(Id>=6) AND (Id<=15)"}, [](int id) { return id >= 6 && id <= 15; }},
      {{"--filter", "Pad='even*'"}, [](int id) { return id % 2 == 0; }},
      {{"--filter", "Pad='EVEN 1*'", "--case-insensitive"},
       [](int id) { return id % 2 == 0 && std::to_string(id)[0] == '1'; }},
      {{"--filter", "Id>100"}, [](int) { return false; }},
      {{"--filter", "Id>0"}, [](int) { return true; }},
  };
  for (const auto& c : cases) {
    MakeTable();
    const std::vector<int> kept = Without(Range(1, kRecords), c.gone);
    std::vector<std::string> args = {"delete"};
    args.insert(args.end(), c.filter.begin(), c.filter.end());
    args.push_back(path_);
    auto r = Pdxtool(args);
    const std::string what = c.filter[1];
    ASSERT_EQ(r.status, 0) << what << ": " << r.err;
    EXPECT_EQ(r.out, std::to_string(kRecords - kept.size()) + "\n") << what;
    EXPECT_EQ(Ids(), kept) << what;
    EXPECT_EQ(Pdxtool({"count", path_}).out, std::to_string(kept.size()) + "\n") << what;
    EXPECT_EQ(HeaderRecordCount(path_), kept.size()) << what;

    // Appending afterwards fills the room the deletion left and keeps the order.
    ASSERT_EQ(Pdxtool({"import", path_},
                      "{\"Id\":101}\n{\"Id\":102}\n{\"Id\":103}\n{\"Id\":104}\n"
                      "{\"Id\":105}\n")
                  .status,
              0);
    std::vector<int> after = kept;
    for (int id = 101; id <= 105; ++id) after.push_back(id);
    EXPECT_EQ(Ids(), after) << what;
    EXPECT_LE(TableInfo(path_)["file_blocks"].get<int>(), 9) << what << ": freed blocks unused";
    std::filesystem::remove(path_);
  }
}

TEST_F(DeleteTable, InvalidFilterDeletesNothing) {
  MakeTable();
  const auto before = testsupport::ReadFileBytes(path_);
  for (const char* expression : {"Id>", "Nope=1", "Pad='日本'"}) {
    auto r = Pdxtool({"delete", "--filter", expression, path_});
    EXPECT_EQ(r.status, 2) << expression;
    EXPECT_EQ(r.err.rfind("pdxtool: " + path_ + ": Invalid filter expression", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
}

TEST_F(DeleteTable, FaultPartWayDeletesNothing) {
  MakeTable();
  const auto before = testsupport::ReadFileBytes(path_);
  // The walk runs from the last record back, deleting five records before record 25 divides
  // by zero; the deletion is one operation, so they come back.
  auto r = Pdxtool({"delete", "--filter", "1/(Id-25)>0", path_});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "pdxtool: " + path_ + ": Floating point division by zero\n");
  EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
  EXPECT_FALSE(std::filesystem::exists(path_ + "-journal"));
  EXPECT_EQ(Ids(), Range(1, kRecords));
}

}  // namespace
