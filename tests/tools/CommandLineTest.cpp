// pdxtool's command line and its error reports.
#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using pdxtooltest::Pdxtool;

TEST(PdxtoolCommandLine, HelpGoesToStandardOutput) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}}) {
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 0) << args[0];
    for (const char* command : {"info", "dump", "count", "create", "import", "delete"}) {
      EXPECT_NE(r.out.find(command), std::string::npos) << command;
    }
    EXPECT_EQ(r.err, "");
  }
}

TEST(PdxtoolCommandLine, CommandHelpShowsThatCommandsOptions) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown, notShown;
  };
  const std::vector<Case> cases = {
      {{"dump", "--help"}, {"--format", "--filter", "--codepage"}, {"--json", "--level"}},
      {{"info", "x.db", "--help"}, {"--json", "--codepage"}, {"--filter", "--format"}},
      {{"create", "-h"}, {"--level", "--block-size", "--force"}, {"--filter"}},
      {{"delete", "--help"}, {"--filter", "--case-insensitive"}, {"--format"}},
  };
  for (const auto& c : cases) {
    auto r = Pdxtool(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    for (const auto& o : c.shown) EXPECT_NE(r.out.find(o), std::string::npos) << c.args[0] << o;
    for (const auto& o : c.notShown) EXPECT_EQ(r.out.find(o), std::string::npos) << c.args[0] << o;
  }
}

TEST(PdxtoolCommandLine, VersionGoesToStandardOutput) {
  for (const char* flag : {"--version", "-V"}) {
    auto r = Pdxtool({flag});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("pdxtool ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.err, "");
  }
}

TEST(PdxtoolCommandLine, WrongCommandLineSaysWhyInOneLineAndExitsWithOne) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"list", "t.db"},
      {"dump"},
      {"info"},
      {"dump", "a.db", "b.db"},
      {"dump", "--verbose", "t.db"},
      {"dump", "--format", "xml", "t.db"},
      {"dump", "--format=xml", "t.db"},
      {"dump", "t.db", "--format"},
      {"dump", "--json", "t.db"},
      {"info", "--format", "csv", "t.db"},
      {"info", "--json=yes", "t.db"},
      {"dump", "--codepage", "t.db"},
      {"dump", "--codepage", "no-such-set", "t.db"},
      {"import", "--input-encoding", "no-such-set", "t.db"},
      {"create", "t.db"},
      {"create", "--level", "6", "t.db", "A:A:1"},
      {"create", "--level=07", "t.db", "A:A:1"},
      {"create", "--block-size", "3", "t.db", "A:A:1"},
      {"create", "--force=yes", "t.db", "A:A:1"},
      {"create", "--format", "csv", "t.db", "A:A:1"},
      {"create", "--filter", "1=1", "t.db", "A:A:1"},
      {"import", "a.db", "b.db"},
      {"import", "--format", "xml", "t.db"},
      {"import", "--filter", "1=1", "t.db"},
      {"delete", "t.db"},
      {"delete", "--case-insensitive", "t.db"},
      {"delete", "--format", "csv", "--filter", "1=1", "t.db"},
      {"count", "--level", "3", "t.db"},
      {"dump", "--force", "t.db"},
      {"dump", "-x", "t.db"},
      {"dump", "-f", "xml", "t.db"},
      {"create", "-l", "07", "t.db", "A:A:1"},
      {"delete", "-i", "t.db"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_EQ(r.out, "") << line;
    EXPECT_EQ(r.err.rfind("pdxtool: ", 0), 0u) << line << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << line << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << line << r.err;
  }
}

TEST(PdxtoolCommandLine, MissingFileReportsTheEngineMessageAndTheReason) {
  testsupport::TempDir dir;
  const std::string path = dir.file("absent.db");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"dump", path},
           {"dump", "--format", "csv", path},
           {"info", path},
           {"info", "--json", "--codepage", "Paradox_Cyrr_866", path},
           {"import", path},
           {"delete", "--filter", "1=1", path}}) {
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "pdxtool: " + path + ": Cannot open file: No such file or directory\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(PdxtoolCommandLine, OptionsMayFollowTheFileAndTakeInlineValues) {
  REQUIRE_CORPUS();
  const std::string path = (testsupport::CorpusDir() / "joins/A.db").string();
  auto spaced = Pdxtool({"dump", "--format", "csv", "--codepage", "ascii_ANSI", path});
  auto inlined = Pdxtool({"dump", path, "--codepage=ascii_ANSI", "--format=csv"});
  auto shortened = Pdxtool({"dump", "-fcsv", "-c", "ascii_ANSI", path});
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_EQ(inlined.status, 0) << inlined.err;
  EXPECT_EQ(inlined.out, spaced.out);
  EXPECT_EQ(shortened.status, 0) << shortened.err;
  EXPECT_EQ(shortened.out, spaced.out);
  EXPECT_EQ(spaced.out.rfind("A\r\n", 0), 0u) << spaced.out;
}

class EncryptedDump : public testing::TestWithParam<std::string> {};

TEST_P(EncryptedDump, FailsWithTableCrypted) {
  REQUIRE_CORPUS();
  const std::string path = (testsupport::CorpusDir() / GetParam()).string();
  for (const char* format : {"jsonl", "csv"}) {
    auto r = Pdxtool({"dump", "--format", format, path});
    EXPECT_EQ(r.status, 2) << format;
    EXPECT_EQ(r.err, "pdxtool: " + path + ": Table crypted\n");
    EXPECT_EQ(r.out, "") << "nothing of an encrypted table is written";
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, EncryptedDump,
                         testing::Values("encrypt/encrypted.db", "encrypt/encrypted35.db",
                                         "encrypt/encryptedmemo.db"),
                         [](const auto& info) { return pdxtooltest::ParamName(info.param); });

TEST(PdxtoolOutput, FailedWriteIsReportedNotSuccess) {
  REQUIRE_CORPUS();
  const std::string path = (testsupport::CorpusDir() / "db/AREACODES.DB").string();
  auto r = testsupport::Run(
      {"/bin/sh", "-c", std::string("exec '") + PDXTOOL_PATH + "' dump '" + path + "' >/dev/full"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "pdxtool: " + path + ": Cannot write file\n");
}

}  // namespace
