// pdxtool killed at a chosen disk call: test builds end the process with _exit at the N-th
// write, sync, truncation, creation or removal when PDX_FAULT_EXIT_AT=N is set, for every N
// through an import, a delete and a create --force on a table with memos. A read-only look at
// the table meanwhile refuses it; opening it for writing rolls it back to exactly the files
// before the command or after it, and pdxtool and pxlib read it whole, memos included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsFaults.h"
#include "engine/DsJournal.h"
#include "paradox/DsPdxApi.h"
#include "tests/interop/EngineTable.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::ReadFileBytes;
using testsupport::RunResult;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

RunResult Pdxtool(const std::vector<std::string>& args, const std::string& input = {},
                  long exitAt = 0) {
  std::vector<std::string> argv = {"/usr/bin/env"};
  if (exitAt > 0) argv.push_back("PDX_FAULT_EXIT_AT=" + std::to_string(exitAt));
  argv.push_back(PDXTOOL_PATH);
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::Run(argv, input);
}

// Names only, for a table without memos, whose import appends many records at once.
std::string Names(int first, int count) {
  std::string lines;
  for (int n = first; n < first + count; ++n)
    lines += "{\"Name\":\"n" + std::to_string(n) + "\"}\n";
  return lines;
}

std::string Notes(int first, int count) {
  std::string lines;
  for (int n = first; n < first + count; ++n)
    lines += "{\"Name\":\"n" + std::to_string(n) + "\",\"Note\":\"" +
             std::string(static_cast<std::size_t>(n % 4 == 0 ? 3 : 30 + 9 * n), 'a' + n % 26) +
             "\"}\n";
  return lines;
}

struct Files {
  Bytes db, mb;
  bool hasMb = false;
  bool operator==(const Files&) const = default;
};

class KilledPdxtoolTest : public ::testing::Test {
 protected:
  Files Snapshot() const {
    Files files{ReadFileBytes(db_), {}, std::filesystem::exists(mb_)};
    if (files.hasMb) files.mb = ReadFileBytes(mb_);
    return files;
  }
  void Restore(const Files& files) const {
    std::filesystem::remove(journal_);
    WriteFileBytes(db_, files.db);
    std::filesystem::remove(mb_);
    if (files.hasMb) WriteFileBytes(mb_, files.mb);
  }
  // The table as pdxtool dumps it; pxlib must find the same names.
  std::string Dump() const {
    const RunResult r = Pdxtool({"dump", db_});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    EXPECT_EQ(PxReadAlpha(db_, "Name", names), "");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(names.size()));
    return r.out;
  }

  TempDir dir_;
  std::string db_ = dir_.file("notes.db");
  std::string mb_ = dir_.file("notes.mb");
  std::string journal_ = TDsJournal::PathFor(db_);
};

TEST_F(KilledPdxtoolTest, EveryCallLeavesTheTableBeforeOrAfter) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    bool memos = true;  // the table has its memo field; without it the import is a few writes
  };
  const std::vector<Case> cases = {
      {"import", {"import", db_}, Notes(100, 40)},
      {"import without memos", {"import", db_}, Names(100, 200), false},
      {"delete", {"delete", "--filter", "Id>4", db_}, ""},
      {"create --force", {"create", "--force", db_, "Name:A:8", "Memo:M:15"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(db_);
    std::filesystem::remove(mb_);
    std::vector<std::string> create = {"create", "--block-size", "1", db_, "Id:+", "Name:A:12"};
    if (c.memos) create.push_back("Note:M:20");
    ASSERT_EQ(Pdxtool(create).status, 0);
    ASSERT_EQ(Pdxtool({"import", db_}, c.memos ? Notes(1, 30) : Names(1, 30)).status, 0);
    const Files before = Snapshot();
    const std::string beforeDump = Dump();
    ASSERT_EQ(Pdxtool(c.args, c.input).status, 0);
    const Files after = Snapshot();
    const std::string afterDump = Dump();

    for (long n = 1;; ++n) {
      SCOPED_TRACE("killed at disk call " + std::to_string(n));
      Restore(before);
      const RunResult run = Pdxtool(c.args, c.input, n);
      if (run.status == 0) {
        EXPECT_TRUE(Snapshot() == after);
        break;
      }
      ASSERT_EQ(run.status, DsFaults::kFaultExitStatus) << run.err;
      // A half-written table is never read; one as it was, or committed, may be.
      const RunResult look = Pdxtool({"dump", db_});
      if (std::filesystem::exists(journal_) && !(Snapshot() == before)) {
        EXPECT_EQ(look.status, 2);
      }
      if (look.status != 0) {
        EXPECT_NE(look.err.find(EngineMessage(ecInterruptedWrite)), std::string::npos) << look.err;
      }
      {
        std::uint8_t parameters[kOpenDescriptorSize] = {};
        TPdxHandle* cursor = nullptr;
        EXPECT_EQ(PdxOpenTable(db_, false, false, parameters, cursor), ecOk);
        if (cursor) PdxCloseTable(cursor);
      }
      EXPECT_FALSE(std::filesystem::exists(journal_));
      const Files now = Snapshot();
      ASSERT_TRUE(now == before || now == after);
      EXPECT_EQ(Dump(), now == before ? beforeDump : afterDump);
    }
  }
}

}  // namespace
}  // namespace interop
