// The shapes dump's output takes: chosen fields, a limit, one JSON array, TSV, CSV's delimiter,
// header, BOM and null text, blobs in files of their own; import reading a JSON array.
#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;

class ShapedTable : public testing::Test {
 protected:
  void SetUp() override {
    auto made = Pdxtool(
        {"create", path_, "Id:+", "Name:A:12", "Price:N", "Note:M:11", "Pic:G:10", "Data:B:10"});
    ASSERT_EQ(made.status, 0) << made.err;
    // The graphic blob: Paradox's 8-byte leader, then a GIF.
    const std::string gif = "AQAAAAAAAABHSUY4OWEBAAEAAAAAACw=";
    auto imported = Pdxtool(
        {"import", path_}, "{\"Name\":\"a\\tb\",\"Price\":1.5,\"Note\":\"line\\nnext\",\"Pic\":\"" +
                               gif + "\",\"Data\":\"AAEC\"}\n{\"Name\":\"c;d\"}\n");
    ASSERT_EQ(imported.status, 0) << imported.err;
  }
  testsupport::RunResult Dump(std::vector<std::string> args) {
    args.insert(args.begin(), "dump");
    args.push_back(path_);
    return Pdxtool(args);
  }

  testsupport::TempDir dir_;
  std::string path_ = dir_.file("s.db");
};

TEST_F(ShapedTable, Shapes) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--fields", "price,Name"},
       "{\"Price\":1.5,\"Name\":\"a\\u0009b\"}\n{\"Price\":null,\"Name\":\"c;d\"}\n"},
      {{"--fields", "Id", "--limit", "1"}, "{\"Id\":1}\n"},
      {{"--fields", "Id", "--limit", "0", "--format", "json"}, "[]\n"},
      {{"--fields", "Id,Name", "--format", "json"},
       "[\n{\"Id\":1,\"Name\":\"a\\u0009b\"},\n{\"Id\":2,\"Name\":\"c;d\"}\n]\n"},
      {{"--fields", "Id,Name,Note,Price", "--format", "tsv"},
       "Id\tName\tNote\tPrice\n1\ta\\tb\tline\\nnext\t1.5\n2\tc;d\t\t\n"},
      {{"--fields", "Name,Price", "--format", "csv", "--delimiter", ";", "--no-header", "--null",
        "NULL"},
       "a\tb;1.5\r\n\"c;d\";NULL\r\n"},
      {{"--fields", "Id", "--format", "csv", "--bom"}, "\xEF\xBB\xBFId\r\n1\r\n2\r\n"},
  };
  for (const auto& c : cases) {
    auto r = Dump(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
  }
}

TEST_F(ShapedTable, UnknownFieldIsAnError) {
  auto r = Dump({"--fields", "Id,Colour"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the table has no field 'Colour'"), std::string::npos) << r.err;
}

TEST_F(ShapedTable, BlobsGoToFilesOfTheirOwn) {
  const std::string blobs = dir_.file("blobs");
  std::filesystem::create_directory(blobs);
  auto r = Dump({"--blob-dir", blobs, "--fields", "Id,Note,Pic,Data"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = ParseJsonLines(r.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["Note"], blobs + "/s_1_Note.txt");
  EXPECT_EQ(rows[0]["Pic"], blobs + "/s_1_Pic.gif");
  EXPECT_EQ(rows[0]["Data"], blobs + "/s_1_Data.bin");
  EXPECT_TRUE(rows[1]["Note"].is_null());
  EXPECT_EQ(testsupport::ReadFileText(blobs + "/s_1_Note.txt"), "line\nnext");
  const auto gif = testsupport::ReadFileBytes(blobs + "/s_1_Pic.gif");
  EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");  // without the leader
  EXPECT_EQ(testsupport::ReadFileBytes(blobs + "/s_1_Data.bin"),
            (std::vector<std::uint8_t>{0, 1, 2}));
}

TEST_F(ShapedTable, ImportReadsTheJsonArrayDumpWrites) {
  auto array = Dump({"--format", "json"});
  ASSERT_EQ(array.status, 0) << array.err;
  const std::string copy = dir_.file("copy.db");
  ASSERT_EQ(Pdxtool({"create", copy, "Id:+", "Name:A:12", "Price:N", "Note:M:11", "Pic:G:10",
                     "Data:B:10"})
                .status,
            0);
  auto imported = Pdxtool({"import", copy}, array.out);
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(Pdxtool({"dump", copy}).out, Dump({}).out);

  // An array spread over lines, as other tools write it; its faults name their line.
  const std::string spread = "\n[\n  {\n    \"Name\": \"x\"\n  },\n  {\"Name\": \"y\"}\n]\n";
  ASSERT_EQ(Pdxtool({"import", copy}, spread).status, 0);
  EXPECT_EQ(ParseJsonLines(Pdxtool({"dump", copy}).out).size(), 4u);
  auto broken = Pdxtool({"import", copy}, "[\n{\"Name\":\"z\"}\n{\"Name\":\"w\"}\n]");
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("line 3: "), std::string::npos) << broken.err;
}

}  // namespace
