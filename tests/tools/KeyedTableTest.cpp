// pdxtool on keyed tables: `create --key`, what `info` shows of the key, the file type and the
// files beside a table, updates that move records, and the writes it refuses on a table it
// cannot keep right.
#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(KeyedInfo, ShowsTheKeyTheFileTypeAndTheCompanionFiles) {
  TempDir dir;
  const std::string db = dir.file("t.db");
  ASSERT_EQ(Pdxtool({"create", "--key", "2", db, "A:A:5", "B:I", "Note:M:20"}).status, 0);
  WriteFileBytes(dir.file("t.val"), {0});
  WriteFileBytes(dir.file("t.X02"), {0});
  WriteFileBytes(dir.file("t.YG1"), {0});
  WriteFileBytes(dir.file("other.X02"), {0});

  const Json info = TableInfo(db);
  EXPECT_EQ(info["file_type"], 0);
  EXPECT_EQ(info["key_fields"], Json::parse(R"(["A","B"])"));
  EXPECT_EQ(info["companion_files"], Json::parse(R"(["t.px","t.mb","t.val","t.X02","t.YG1"])"));

  const auto text = Pdxtool({"info", db});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("File type:       0 (keyed)\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Key fields:      A, B\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Companions:      t.px, t.mb, t.val, t.X02, t.YG1\n"),
            std::string::npos)
      << text.out;

  const std::string plain = dir.file("plain.db");
  ASSERT_EQ(Pdxtool({"create", plain, "A:A:5"}).status, 0);
  const Json unkeyed = TableInfo(plain);
  EXPECT_EQ(unkeyed["file_type"], 2);
  EXPECT_TRUE(unkeyed["key_fields"].empty());
  EXPECT_TRUE(unkeyed["companion_files"].empty());
  EXPECT_NE(Pdxtool({"info", plain}).out.find("Key fields:      none\n"), std::string::npos);
}

TEST(KeyedCreate, RefusesAKeyItCannotMake) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--key", "3", dir.file("a.db"), "A:A:5", "B:I"}, "names more fields than the table has"},
      {{"--key", "2", dir.file("b.db"), "A:A:5", "Note:M:20"}, "field 'Note': a memo or blob"},
      {{"--key", "-1", dir.file("c.db"), "A:A:5"}, "--key"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"create"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = Pdxtool(args);
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(c.args[2])) << c.args[2];
  }
}

TEST(KeyedWrites, ATableWithSecondaryIndexesIsNotWritten) {
  TempDir dir;
  const std::string db = dir.file("t.db");
  ASSERT_EQ(Pdxtool({"create", "--key", "1", db, "Id:I", "Name:A:10"}).status, 0);
  ASSERT_EQ(Pdxtool({"import", db}, "{\"Id\":2}\n{\"Id\":1}\n").status, 0);
  WriteFileBytes(dir.file("t.X02"), {0});
  const auto dbBytes = ReadFileBytes(db), pxBytes = ReadFileBytes(dir.file("t.px"));
  const auto imported = Pdxtool({"import", db}, "{\"Id\":3}\n");
  EXPECT_NE(imported.status, 0);
  EXPECT_NE(imported.err.find("Table has secondary indexes"), std::string::npos) << imported.err;
  const auto deleted = Pdxtool({"delete", "--filter", "Id = 1", db});
  EXPECT_NE(deleted.status, 0);
  EXPECT_NE(deleted.err.find("Table has secondary indexes"), std::string::npos) << deleted.err;
  EXPECT_EQ(ReadFileBytes(db), dbBytes);
  EXPECT_EQ(ReadFileBytes(dir.file("t.px")), pxBytes);
}

TEST(KeyedWrites, AnUpdateOfTheKeyMovesEveryRecordItSets) {
  TempDir dir;
  const std::string db = dir.file("t.db");
  ASSERT_EQ(Pdxtool({"create", "--key", "2", db, "A:A:5", "B:I", "C:I"}).status, 0);
  ASSERT_EQ(Pdxtool({"import", db},
                    "{\"A\":\"x\",\"B\":2,\"C\":1}\n{\"A\":\"x\",\"B\":1,\"C\":2}\n"
                    "{\"A\":\"y\",\"B\":1,\"C\":3}\n{\"A\":\"w\",\"B\":5,\"C\":4}\n")
                .status,
            0);
  const auto updated = Pdxtool({"update", "--filter", "A = 'x'", "--set", "A=z", db});
  ASSERT_EQ(updated.status, 0) << updated.err;
  EXPECT_EQ(updated.out, "2\n");
  std::vector<std::string> keys;
  for (const Json& row : ParseJsonLines(Pdxtool({"dump", db}).out))
    keys.push_back(row["A"].get<std::string>() + std::to_string(row["B"].get<int>()) + "/" +
                   std::to_string(row["C"].get<int>()));
  EXPECT_EQ(keys, (std::vector<std::string>{"w5/4", "y1/3", "z1/2", "z2/1"}));
  // Two records cannot both take one key.
  const auto clash = Pdxtool({"update", "--filter", "A = 'z'", "--set", "B=7", db});
  EXPECT_NE(clash.status, 0);
  EXPECT_NE(clash.err.find("Key violation"), std::string::npos) << clash.err;
}

}  // namespace
