// pdxtool's failures name the file they are about and the operating system's reason, and a
// dump cut short inside a record writes none of that record.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using pdxtooltest::Pdxtool;

// Holds a lock on the file, as another program using the table does.
class HeldLock {
 public:
  HeldLock(const std::string& path, int operation) : fd_(::open(path.c_str(), O_RDONLY)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(::flock(fd_, operation | LOCK_NB), 0) << path;
  }
  ~HeldLock() { ::close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

// A table of two records: the first memo fits its leader, the second lies in the ".mb" file.
std::string MemoTable(const testsupport::TempDir& dir) {
  const std::string path = dir.file("notes.db");
  EXPECT_EQ(Pdxtool({"create", path, "Id:I", "Note:M:20"}).status, 0);
  const std::string input = "{\"Id\":1,\"Note\":\"short\"}\n{\"Id\":2,\"Note\":\"" +
                            std::string(300, 'x') + "\"}\n";
  auto r = Pdxtool({"import", path}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  return path;
}

TEST(ErrorReport, ATableInUseByAnotherProgramSaysSo) {
  testsupport::TempDir dir;
  const std::string path = MemoTable(dir);
  struct Case {
    int heldLock;
    std::vector<std::string> args;
  };
  // Reading shares the table with other readers; writing needs it alone.
  const std::vector<Case> cases = {
      {LOCK_EX, {"count", path}},
      {LOCK_EX, {"dump", path}},
      {LOCK_EX, {"info", path}},
      {LOCK_SH, {"delete", "--filter", "Id = 1", path}},
      {LOCK_SH, {"import", path}},
  };
  for (const auto& c : cases) {
    HeldLock lock(path, c.heldLock);
    auto r = Pdxtool(c.args, "{\"Id\":3}\n");
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, "pdxtool: " + path + ": Cannot open file: in use by another program\n");
    EXPECT_EQ(r.out, "") << c.args[0];
  }
  EXPECT_EQ(Pdxtool({"count", path}).out, "2\n") << "the refused writes changed the table";
}

TEST(ErrorReport, ATableThatMayNotBeReadSaysPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  testsupport::TempDir dir;
  const std::string path = MemoTable(dir);
  std::filesystem::permissions(path, std::filesystem::perms::none);
  auto r = Pdxtool({"dump", path});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "pdxtool: " + path + ": Cannot open file: Permission denied\n");
}

TEST(ErrorReport, AMissingBlobFileIsNamedAndItsRecordIsNotWrittenInPart) {
  testsupport::TempDir dir;
  const std::string path = MemoTable(dir);
  std::filesystem::remove(dir.file("notes.mb"));
  for (const char* format : {"jsonl", "csv"}) {
    auto r = Pdxtool({"dump", "--format", format, path});
    EXPECT_EQ(r.status, 2) << format;
    EXPECT_EQ(r.err, "pdxtool: " + dir.file("notes.mb") +
                         ": Cannot read file: No such file or directory\n");
    const std::string expected = std::string(format) == "csv" ? "Id,Note\r\n1,short\r\n"
                                                              : "{\"Id\":1,\"Note\":\"short\"}\n";
    EXPECT_EQ(r.out, expected) << "the records before the failure whole, nothing of its own";
  }
}

}  // namespace
