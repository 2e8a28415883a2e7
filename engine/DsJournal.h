// TDsJournal: the rollback journal that makes every write operation on a table atomic and
// durable. The table's files (the ".db", ".mb" and ".px", each a numbered slot) report every
// change before they make it; the journal, "name.db-journal" beside the table, receives the old
// bytes of each 4 KiB page the first time an operation is about to change it, and is synced
// before that change is made. A journal left behind by an interruption is played back (the
// old pages restored, the files cut back to their old lengths, files that did not exist removed)
// before the table is used again, so a table is always as it was before an operation or as it
// is after it.
//
// File of the journal: a header (magic, a random nonce, then per slot the file's length before
// the operation, -1 for no file, and its name), a checksum; then records (slot, offset, length,
// the old bytes, a checksum seeded with the nonce). A torn or stale tail fails its checksum;
// it was never synced, so the change it would undo was never made.
//
// States and transitions (an object per cursor):
//
//   Idle       no operation; the files refuse every change.
//     Begin()                           -> Open (depth 1); nested Begin() only counts depth
//   Open       an operation is open, nothing changed yet; no journal file exists.
//     first change (BeforeWrite, BeforeTruncate, BeforeCreate, RemoveFile: EnsureStarted())
//                                       -> Journaling: journal created and locked, header and
//                                          the table's header page written, journal and folder
//                                          synced
//     Commit() or Rollback() at depth 1 -> Idle, nothing to do
//   Journaling the journal holds the old image of every page changed so far.
//     change to a page not yet saved (SavePages())
//                                       -> Journaling: its old image appended and synced first
//     a failure (a refused change, a write the disk refused), or Rollback() at depth > 1
//     (Doom())
//                                       -> Doomed
//     Commit() at depth 1 (Finish())    -> Idle: changed files synced, journal removed, folder
//                                          synced; the removal is the instant of commit
//     Rollback() at depth 1 (Undo())    -> Idle: journal played back and removed; when that
//                                          fails the journal stays for the next opening
//   Doomed     a step failed: further changes are refused, and Commit() at depth 1 rolls back
//              (and answers ecCannotWriteFile) instead.
//
// Opening a table (Recover()) plays back a journal found beside it: a read-write open rolls
// back and goes on; a read-only open answers ecInterruptedWrite, since it may not write. A journal
// whose writer is still at work (its lock is held) answers ecTableBusy to both.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/DsTypes.h"

class TDsJournal {
 public:
  enum : int { kTableFile = 0, kBlobFile = 1, kIndexFile = 2, kFileSlots = 3 };
  static constexpr std::int64_t kPageSize = 4096;

  TDsJournal() = default;
  // An operation still open is rolled back.
  ~TDsJournal();
  TDsJournal(const TDsJournal&) = delete;
  TDsJournal& operator=(const TDsJournal&) = delete;

  static std::string PathFor(const std::string& tablePath) { return tablePath + "-journal"; }
  // Before a table is opened: plays back a journal left beside it. ecOk when there is none or
  // it was rolled back (or held nothing to undo); ecTableBusy when another program's operation
  // holds it; ecInterruptedWrite for a read-only open that finds one to roll back;
  // ecCannotWriteFile when the rollback fails.
  static TEngineCode Recover(const std::string& tablePath, bool readOnly);

  // The journal of table `tablePath`; `slot`'s file lies at `path`.
  void SetTable(const std::string& tablePath) { journalPath_ = PathFor(tablePath); }
  void Track(int slot, const std::string& path) { paths_[slot] = path; }
  // The slot's file was made by this cursor's opening, just before the operation: undoing the
  // operation removes it.
  void MarkCreated(int slot) { made_[slot] = true; }

  TEngineCode Begin();
  // At depth 1: makes the operation durable (or rolls a doomed one back and answers
  // ecCannotWriteFile).
  TEngineCode Commit();
  // At depth 1 undoes the operation; deeper, dooms it. ecOk, or ecCannotWriteFile when the files
  // could not be restored (the journal then stays and the next opening rolls back).
  TEngineCode Rollback();
  bool InOperation() const { return depth_ > 0; }
  int Depth() const { return depth_; }
  // Whether a step failed, so that the operation can only be rolled back.
  bool Doomed() const { return doomed_; }
  // Whether the open operation has changed any file.
  bool Changed() const { return started_; }

  // Reports from the files, before the change; false refuses it.
  bool BeforeWrite(int slot, std::int64_t offset, std::size_t count);
  bool BeforeTruncate(int slot, std::int64_t size);
  bool BeforeCreate(int slot);
  // Removes the slot's file as part of the operation.
  bool RemoveFile(int slot);
  // A change the files made failed: whatever the caller does next, the operation can only be
  // rolled back.
  void Doom() { doomed_ = true; }

 private:
  bool EnsureStarted();
  bool SavePages(int slot, std::int64_t from, std::int64_t to);
  bool Allowed(int slot) const;
  TEngineCode Finish();
  TEngineCode Undo();
  void Reset();

  std::string journalPath_;
  std::array<std::string, kFileSlots> paths_;
  std::array<bool, kFileSlots> made_{};
  std::array<std::int64_t, kFileSlots> oldSize_{};
  std::array<bool, kFileSlots> changed_{};
  std::array<std::set<std::int64_t>, kFileSlots> saved_;  // pages whose old image is kept
  int fd_ = -1;                                           // the journal, locked
  std::int64_t end_ = 0;                                  // where the next record goes
  std::uint32_t nonce_ = 0;
  int depth_ = 0;
  bool started_ = false;
  bool unsynced_ = false;  // journal bytes written since its last sync
  bool doomed_ = false;
};
