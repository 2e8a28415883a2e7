// Every write operation interrupted at every instant: the file layer is made to stop (nothing
// more reaches the disk, as in a power cut) or to fail after its N-th write, sync, truncation,
// creation or removal, for every N through the operation. Reopening the table (which rolls back
// a journal left beside it) must give exactly the files before the operation or after it, the
// engine and pxlib (a black box) must read the same records, and every memo must read back
// whole from the ".mb". A failure that the same cursor survives is rolled back at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsFaults.h"
#include "engine/DsJournal.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxTableDef.h"
#include "tests/interop/EngineTable.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr int kNoteField = 3;
constexpr int kRecordsPerBlock = (1024 - 6) / (4 + 12 + 20);  // 28

// Blocks of 1K; the memo's leader holds 10 bytes, so most notes go to the ".mb".
TPdxTableDef NotesTable() {
  TPdxTableDef def;
  def.BlockSizeUnits = 1;
  def.Fields = {{"Id", ftAutoInc, 0}, {"Name", ftString, 12}, {"Note", ftMemo, 20}};
  return def;
}

std::string NoteOf(int n) {
  return std::string(static_cast<std::size_t>(n % 3 == 0 ? 5 : 40 + n * 7), 'a' + n % 26);
}

TPdxHandle* OpenTable(const std::string& db, bool readOnly, TEngineCode expected = ecOk) {
  std::uint8_t parameters[kOpenDescriptorSize] = {};
  TPdxHandle* opened = nullptr;
  EXPECT_EQ(PdxOpenTable(db, readOnly, false, parameters, opened), expected);
  return opened;
}

// Creates the table anew (replacing one that is there, as pdxtool create --force does).
TEngineCode CreateTable(const std::string& db, Cursor& cursor) {
  std::uint8_t parameters[kOpenDescriptorSize] = {1};
  TPdxHandle* made = nullptr;
  const TPdxTableDef def = NotesTable();
  const TEngineCode code = PdxOpenTable(db, false, true, parameters, made, &def);
  cursor.reset(made);
  return code;
}

// Appends record n: its name and its note, the note's blob and the record in one operation.
TEngineCode AppendNote(TPdxHandle* cursor, int n) {
  Bytes record(static_cast<std::size_t>(cursor->GetRecordSize()));
  PdxInitRecord(cursor, record.data());
  const std::string name = "name " + std::to_string(n);
  const std::string note = NoteOf(n);
  if (TEngineCode code = PdxBeginWrite(cursor)) return code;
  TEngineCode code = PdxPutField(cursor, 2, record.data(), name.c_str());
  if (code == ecOk)
    code = PdxSetBlob(cursor, record.data(), kNoteField, note.data(),
                      static_cast<std::uint32_t>(note.size()));
  if (code == ecOk) code = PdxAppendRecord(cursor, record.data());
  if (code != ecOk) {
    PdxRollbackWrite(cursor);
    return code;
  }
  return PdxCommitWrite(cursor);
}

// Runs `steps` as one operation of the caller's, rolled back at the first failure.
TEngineCode InOneOperation(TPdxHandle* cursor, const std::function<TEngineCode()>& steps) {
  if (TEngineCode code = PdxBeginWrite(cursor)) return code;
  if (TEngineCode code = steps()) {
    PdxRollbackWrite(cursor);
    return code;
  }
  return PdxCommitWrite(cursor);
}

// Gives record `recordNumber` note n: the blob and the record in one operation.
TEngineCode ModifyNote(TPdxHandle* cursor, int recordNumber, int n) {
  Bytes record(static_cast<std::size_t>(cursor->GetRecordSize()));
  if (TEngineCode code = PdxGotoRecord(cursor, recordNumber)) return code;
  if (TEngineCode code = PdxGetRecord(cursor, record.data(), nullptr)) return code;
  const std::string note = NoteOf(n);
  return InOneOperation(cursor, [&] {
    if (TEngineCode code = PdxSetBlob(cursor, record.data(), kNoteField, note.data(),
                                      static_cast<std::uint32_t>(note.size())))
      return code;
    return PdxModifyRecord(cursor, record.data());
  });
}

// The three files of a table, byte for byte (absent files empty and marked so).
struct Files {
  Bytes db, mb, px;
  bool hasMb = false, hasPx = false;
  bool operator==(const Files&) const = default;
};

struct Case {
  const char* name;
  int records;               // the table before: ids 1..records with notes,
  std::vector<int> deleted;  // then these record numbers deleted in turn
  std::function<TEngineCode(const std::string& db)> operation;
};

// Opens the table for writing and runs `write` on the cursor, which is closed afterwards.
std::function<TEngineCode(const std::string&)> OnTable(
    std::function<TEngineCode(TPdxHandle*)> write) {
  return [write](const std::string& db) {
    Cursor cursor(OpenTable(db, false));
    return cursor ? write(cursor.get()) : TEngineCode{ecCannotOpenFile};
  };
}

std::vector<int> Range(int from, int downTo) {
  std::vector<int> numbers;
  for (int n = from; n >= downTo; --n) numbers.push_back(n);
  return numbers;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"append into the last block", 3, {}, OnTable([](TPdxHandle* c) {
         return AppendNote(c, 100);
       })},
      {"append that starts a block", kRecordsPerBlock, {}, OnTable([](TPdxHandle* c) {
         return AppendNote(c, 101);
       })},
      {"append that takes a free block",
       kRecordsPerBlock + 1,
       {kRecordsPerBlock + 1},
       OnTable([](TPdxHandle* c) { return AppendNote(c, 102); })},
      {"delete inside a block", 10, {}, OnTable([](TPdxHandle* c) { return EngineDelete(c, 4); })},
      // Block 2 of three keeps one record; deleting it frees the block from inside the chain.
      {"delete that frees a block", 2 * kRecordsPerBlock + 4,
       Range(2 * kRecordsPerBlock, kRecordsPerBlock + 2),
       OnTable([](TPdxHandle* c) { return EngineDelete(c, kRecordsPerBlock + 1); })},
      {"modify with a new memo", 5, {}, OnTable([](TPdxHandle* c) {
         return ModifyNote(c, 2, 77);
       })},
      {"create over a table with memos",
       5,
       {},
       [](const std::string& db) {
         Cursor cursor;
         return CreateTable(db, cursor);
       }},
      {"import of many records", 20, {}, OnTable([](TPdxHandle* c) {
         return InOneOperation(c, [c] {
           for (int n = 200; n < 200 + kRecordsPerBlock + 5; ++n)
             if (TEngineCode code = AppendNote(c, n)) return code;
           return TEngineCode{ecOk};
         });
       })},
      {"deletes of many records", kRecordsPerBlock + 10, {}, OnTable([](TPdxHandle* c) {
         return InOneOperation(c, [c] {
           for (int r = kRecordsPerBlock + 10; r >= 2; r -= 2)
             if (TEngineCode code = EngineDelete(c, r)) return code;
           return TEngineCode{ecOk};
         });
       })},
  };
  return cases;
}

class InterruptedWriteTest : public ::testing::TestWithParam<DsFaults::TMode> {
 protected:
  void TearDown() override { DsFaults::Disarm(); }

  Files Snapshot() const {
    Files files;
    files.db = ReadFileBytes(db_);
    files.hasMb = std::filesystem::exists(mb_);
    if (files.hasMb) files.mb = ReadFileBytes(mb_);
    files.hasPx = std::filesystem::exists(px_);
    if (files.hasPx) files.px = ReadFileBytes(px_);
    return files;
  }
  void Restore(const Files& files) const {
    std::filesystem::remove(journal_);
    WriteFileBytes(db_, files.db);
    std::filesystem::remove(mb_);
    std::filesystem::remove(px_);
    if (files.hasMb) WriteFileBytes(mb_, files.mb);
    if (files.hasPx) WriteFileBytes(px_, files.px);
  }

  void Build(const Case& c) {
    std::filesystem::remove(db_);
    std::filesystem::remove(mb_);
    Cursor cursor;
    ASSERT_EQ(CreateTable(db_, cursor), ecOk);
    TPdxHandle* table = cursor.get();
    ASSERT_EQ(InOneOperation(table,
                             [&] {
                               for (int n = 1; n <= c.records; ++n)
                                 if (TEngineCode code = AppendNote(table, n)) return code;
                               for (int r : c.deleted)
                                 if (TEngineCode code = EngineDelete(table, r)) return code;
                               return TEngineCode{ecOk};
                             }),
              ecOk);
  }

  // The table as the engine reads it, one line per record with its whole memo; pxlib must
  // find the same records.
  std::vector<std::string> Contents() const {
    std::vector<std::string> lines;
    Cursor cursor(OpenTable(db_, true));
    if (!cursor) return {"cannot open"};
    Bytes record(static_cast<std::size_t>(cursor->GetRecordSize()));
    std::vector<std::string> names;
    while (PdxGetNextRecord(cursor.get(), record.data(), nullptr) == ecOk) {
      std::int32_t id = 0;
      bool blank = false;
      char name[13] = {};
      PdxGetField(cursor.get(), 1, record.data(), &id, blank);
      PdxGetField(cursor.get(), 2, record.data(), name, blank);
      std::uint32_t size = 0, got = 0;
      EXPECT_EQ(PdxGetBlobSize(cursor.get(), record.data(), kNoteField, size), ecOk);
      std::string note(size, '\0');
      EXPECT_EQ(PdxGetBlob(cursor.get(), record.data(), kNoteField, 0, size, note.data(), got),
                ecOk);
      EXPECT_EQ(got, size);
      lines.push_back(std::to_string(id) + "|" + name + "|" + note);
      names.push_back(name);
    }
    std::int32_t count = 0;
    PdxGetRecordCount(cursor.get(), count);
    EXPECT_EQ(count, static_cast<std::int32_t>(lines.size()));
    std::vector<std::string> pxNames;
    EXPECT_EQ(PxReadAlpha(db_, "Name", pxNames), "");
    EXPECT_EQ(pxNames, names);
    return lines;
  }

  // Runs the case's operation interrupted after every number of disk calls in turn, until one
  // run goes through uninterrupted.
  void Interrupt(const Case& c, DsFaults::TMode mode) {
    const Files before = Snapshot();
    const std::vector<std::string> beforeRows = Contents();
    ASSERT_EQ(c.operation(db_), ecOk);
    const Files after = Snapshot();
    const std::vector<std::string> afterRows = Contents();
    ASSERT_NE(before, after);

    bool sawBefore = false;
    for (int n = 0;; ++n) {
      Restore(before);
      DsFaults::Arm(mode, n);
      const TEngineCode code = c.operation(db_);
      const bool interrupted = DsFaults::Calls() > n;
      DsFaults::Disarm();
      SCOPED_TRACE("interrupted after " + std::to_string(n) + " disk calls, code " +
                   std::to_string(code));
      if (mode == DsFaults::TMode::FailOnce) {
        // The cursor rolled back by itself: nothing is left to recover.
        EXPECT_FALSE(std::filesystem::exists(journal_));
        EXPECT_TRUE(Snapshot() == (code == ecOk ? after : before));
      }
      if (mode == DsFaults::TMode::Fail && code != ecOk) {
        // A failure never leaves the table after the operation without a journal to undo it.
        EXPECT_TRUE(!(Snapshot() == after) || std::filesystem::exists(journal_));
      }
      { Cursor recovering(OpenTable(db_, false)); }
      EXPECT_FALSE(std::filesystem::exists(journal_));
      const Files now = Snapshot();
      EXPECT_TRUE(now == before || now == after);
      if (mode != DsFaults::TMode::Stop && code != ecOk) {
        EXPECT_TRUE(now == before);
      }
      sawBefore = sawBefore || now == before;
      EXPECT_EQ(Contents(), now == before ? beforeRows : afterRows);
      if (!interrupted || ::testing::Test::HasFailure()) {
        EXPECT_FALSE(interrupted);
        EXPECT_TRUE(sawBefore);
        EXPECT_TRUE(now == after);
        return;
      }
    }
  }

  TempDir dir_;
  std::string db_ = dir_.file("notes.db");
  std::string mb_ = dir_.file("notes.mb");
  std::string px_ = dir_.file("notes.px");
  std::string journal_ = TDsJournal::PathFor(db_);
};

TEST_P(InterruptedWriteTest, EveryInstantLeavesTheTableBeforeOrAfter) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Build(c);
    if (HasFailure()) return;
    Interrupt(c, GetParam());
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, InterruptedWriteTest,
                         ::testing::Values(DsFaults::TMode::Stop, DsFaults::TMode::Fail,
                                           DsFaults::TMode::FailOnce),
                         [](const auto& info) {
                           switch (info.param) {
                             case DsFaults::TMode::Stop:
                               return "PowerCut";
                             case DsFaults::TMode::Fail:
                               return "EveryLaterCallFails";
                             case DsFaults::TMode::FailOnce:
                               break;
                           }
                           return "OneCallFails";
                         });

}  // namespace
}  // namespace interop
