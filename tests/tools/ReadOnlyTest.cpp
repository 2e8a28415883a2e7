// Only create, import and delete write: info, dump and count leave a table's files as they
// were, and an encrypted table is refused by every command without a byte changed.
#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;
namespace fs = std::filesystem;

struct TFileState {
  std::vector<std::uint8_t> Bytes;
  fs::file_time_type Written;
  bool operator==(const TFileState&) const = default;
};

// Every file of the folder, by name.
std::map<std::string, TFileState> FolderState(const fs::path& dir) {
  std::map<std::string, TFileState> state;
  for (const auto& entry : fs::directory_iterator(dir)) {
    state[entry.path().filename().string()] = {testsupport::ReadFileBytes(entry.path().string()),
                                               fs::last_write_time(entry.path())};
  }
  return state;
}

class ReadOnlyCommands : public testing::TestWithParam<std::string> {};

TEST_P(ReadOnlyCommands, LeaveTheTablesFilesUnchanged) {
  REQUIRE_CORPUS();
  testsupport::TempDir dir;
  const std::string path = CopyTable(testsupport::CorpusDir() / GetParam(), dir);
  const auto before = FolderState(dir.path());
  const std::vector<std::vector<std::string>> commands = {
      {"info", path},
      {"info", "--json", path},
      {"dump", path},
      {"dump", "--format", "csv", "--codepage", "Paradox_Cyrr_866", path},
      {"count", path},
      {"count", "--filter", "1=1", path},
      {"dump", "--filter", "1=2", path},
  };
  for (const auto& args : commands) {
    auto r = Pdxtool(args);
    EXPECT_EQ(r.status, IsEncryptedTable(GetParam()) && args[0] != "info" ? 2 : 0)
        << args[0] << ": " << r.err;
  }
  EXPECT_TRUE(FolderState(dir.path()) == before) << "a read-only command wrote";
}

INSTANTIATE_TEST_SUITE_P(Tables, ReadOnlyCommands, testing::ValuesIn(CorpusTables()),
                         [](const auto& info) { return ParamName(info.param); });

class EncryptedTable : public testing::TestWithParam<std::string> {};

TEST_P(EncryptedTable, IsNeverWritten) {
  REQUIRE_CORPUS();
  testsupport::TempDir dir;
  const std::string path = CopyTable(testsupport::CorpusDir() / GetParam(), dir);
  const auto before = FolderState(dir.path());
  auto imported = Pdxtool({"import", path}, "{}\n");
  EXPECT_EQ(imported.err, "pdxtool: " + path + ": Table crypted\n");
  auto deleted = Pdxtool({"delete", "--filter", "1=1", path});
  EXPECT_EQ(deleted.err, "pdxtool: " + path + ": Table crypted\n");
  EXPECT_EQ(deleted.out, "");
  EXPECT_TRUE(FolderState(dir.path()) == before);
}

INSTANTIATE_TEST_SUITE_P(Tables, EncryptedTable,
                         testing::Values("encrypt/encrypted.db", "encrypt/encrypted35.db",
                                         "encrypt/encryptedmemo.db"),
                         [](const auto& info) { return ParamName(info.param); });

}  // namespace
