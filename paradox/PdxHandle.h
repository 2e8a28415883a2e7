// TPdxHandle: the cursor over one Paradox table. Records live in a doubly linked chain of data
// blocks; the cache holds exactly one block, and navigation walks the chain. Every walk checks
// block numbers against the file and stops on a loop, so a damaged chain ends in an engine code
// (ecInvalidBlock "Invalid block") instead of running forever or reading outside the file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DsCustomHandle.h"
#include "engine/DsFile.h"
#include "paradox/PdxHeader.h"

class TPdxBlobHandle;
class TPdxBlobWriter;
class TPdxKey;
struct TPdxTableDef;
struct TPdxIndexEntry;
struct TPdxIndexFile;

// Bookmark: CurrentBlock, CacheFirst, Current, each 32-bit.
constexpr int kPdxBookmarkSize = 12;

// The file beside a table with the extension `ext` (".px", ".mb"). Names differ only in case on
// the volumes these tables come from, so an existing file of either case is taken, the case of
// the table's own extension first.
std::string PdxCompanionPath(const std::string& tablePath, const std::string& ext);
// The secondary index files beside a table (".Xnn", ".Ynn", ".XGn", ".YGn", any case).
std::vector<std::string> PdxSecondaryIndexFiles(const std::string& tablePath);

class TPdxHandle final : public TDsCustomHandle {
 public:
  // Opens the table, or with the create marker in byte 0 of the open descriptor creates it
  // anew from `newTable` (45 in OpenResult when none is given). Byte 10 of the descriptor is
  // the table's code page.
  TPdxHandle(const std::string& fileName, bool readOnly, bool exclusive,
             const std::uint8_t* openDescriptor, const TPdxTableDef* newTable = nullptr);
  ~TPdxHandle() override;

  TDsFile PxFileHandle;  // the primary index beside the table, read and rewritten by writes
  std::unique_ptr<TPdxBlobHandle> BlobReader;
  std::unique_ptr<TPdxBlobWriter> BlobWriter;
  std::int32_t CurrentBlock = 0;  // 0 before the first block, last block + 1 after the last
  std::int32_t NextBlock = 0;
  std::int32_t PrevBlock = 0;

  TPdxHeader* PdxHeader() const { return static_cast<TPdxHeader*>(Header.get()); }
  // Field number n of the table, counting from 1; null when there is no such field.
  TDsCustomField* FieldByNumber(int n) const {
    if (!Header || n < 1 || n > Header->FieldCount()) return nullptr;
    return Header->Fields[static_cast<std::size_t>(n - 1)].get();
  }
  std::int32_t GetRecordSize() const { return Header ? PdxHeader()->GetRecordSize() : 0; }
  // How the companion files open: as the table, except that creating a table never creates or
  // empties them.
  std::uint32_t CompanionOpenMode() const;

  std::int32_t DeletedCount() override { return 0; }
  std::int32_t RecordCount() override { return Header ? PdxHeader()->GetRecordCount() : 0; }
  std::int32_t RecordSize() override { return GetRecordSize(); }
  std::uint8_t RecordStatus(const std::uint8_t*) override { return 0; }
  // Status 3 removes the current record from its block on disk; other values do nothing.
  TEngineCode WriteStatus(std::uint8_t status) override;
  void SetImageStatus(std::uint8_t*, std::uint8_t) override {}
  void SetTableLevel(std::int16_t level) override;
  std::int64_t RecordOffset(std::int32_t n) override;
  TEngineCode CacheDelete(std::int32_t n) override;
  TEngineCode GoBeforeFirst() override;
  TEngineCode GoAfterLast() override;
  TEngineCode GoToRecord(std::int32_t n) override;
  TEngineCode ReadCurrent(std::uint8_t* image, TRecInfo* info) override;
  TEngineCode ReadNext(std::uint8_t* image, TRecInfo* info) override;
  TEngineCode ReadPrior(std::uint8_t* image, TRecInfo* info) override;
  int BookmarkSize() override { return kPdxBookmarkSize; }

  void GetBookmark(std::uint8_t* bookmark) const override;
  TEngineCode SetBookmark(const std::uint8_t* bookmark) override;

  // Whether this table can be written and kept right: ecOk, or ecSecondaryIndexes with secondary
  // indexes beside it; on a keyed table ecInvalidFieldType for a key field type that has no order,
  // ecIndexMismatch when its records are not in key order or its ".px" does not match them,
  // ecCannotSeekFile or ecCannotReadFile when they cannot be read. Found once, at the first write;
  // every write answers it and changes nothing when it is not 0.
  TEngineCode CheckWritable();
  // The keyed part of that check, which reads and changes nothing of the files: ecOk for a table
  // without a key, or one whose records are in key order and whose ".px", when there is one,
  // lists them; else ecInvalidFieldType, ecIndexMismatch, ecCannotSeekFile or ecCannotReadFile as
  // above.
  TEngineCode CheckPrimaryIndex();
  // Rewrites the ".px" of a keyed table (creating it when missing) after records changed; 0
  // when nothing changed.
  TEngineCode WriteIndex();
  // On a keyed table that can be written (CheckWritable), stands on the record whose key is
  // that of `image`: 0, 15 when no record has it, 45 on a table without a key.
  TEngineCode GoToKey(const std::uint8_t* image);

 protected:
  // Adds the record after the last one, into the last block, the first free block or a new
  // block; on a keyed table, into its place in key order (KeyedAppend). The header changes in
  // memory and reaches the file when the operation commits; the index is rewritten with each
  // write (WriteIndex).
  TEngineCode DoAppendRecord(const std::uint8_t* image, bool writeHeader) override;
  TEngineCode DoAppendRecords(const std::uint8_t* images, std::int32_t count) override;
  // Writes, appends and deletes store the blob values given for the record and free those it
  // no longer holds (TPdxBlobWriter). On a keyed table a changed key moves the record to its
  // place, and a key another record holds is refused with ecKeyViolation and nothing written.
  TEngineCode DoWriteCurrent(const std::uint8_t* image) override;
  TEngineCode DoDeleteCurrent(bool writeHeader) override;
  TEngineCode SeekCurrent() override;
  void RememberState() override;
  void RestoreState() override;
  TEngineCode WriteChangedHeader() override;
  TEngineCode ReadFirstImage(std::uint8_t* image) override;

 private:
  // Writes the new table's header and replaces its companions, inside the creating operation.
  TEngineCode CreateTable(const TPdxTableDef& def);
  void OpenCompanions();
  TEngineCode CreateIndex();
  // Brings record Current into the cache; ecOk, ecRecordNotFound when the chain ends first, or a
  // load's code.
  TEngineCode CacheCurrent();
  // Copies record Current out of the cache, loading its block when needed.
  TEngineCode FetchRecord(std::uint8_t* image);
  // A read's step onto record Current (or the next record the filter can accept, in the
  // direction given), copied out as FetchRecord does.
  TEngineCode StepTo(std::uint8_t* image, bool forward);
  // Loads data block n into the cache; the caller has set Current to the block's first record
  // (moving forward) or its last (moving backward). Answers ecOk, ecInvalidBlock for a block
  // outside the file, a loop or an impossible offset field, ecCannotSeekFile or ecCannotReadFile
  // for a failed seek or read; after a failure no
  // block is cached.
  TEngineCode LoadBlock(std::int32_t n, bool forward);
  // Reads `size` bytes at `offset` into `out`; `got` is the count (fewer at the end of the
  // file) or -1 when the read fails; false when the seek fails.
  bool ReadAt(std::int64_t offset, void* out, std::size_t size, std::int64_t& got);
  // The same bytes where they were read to, valid until the next read; null when the seek
  // fails. A read-only cursor, and any cursor while it checks the chain at open, reads through
  // a window of many blocks, taken whole from the file when a read falls outside it: nothing
  // writes the file meanwhile, and a sequential walk costs one system call per window. Others
  // read every time, one system call per read.
  std::uint8_t* ReadView(std::int64_t offset, std::size_t size, std::int64_t& got);
  std::uint8_t* ReadWindow(std::int64_t offset, std::size_t size, std::int64_t& got);
  // A read-only cursor's cached block stays in the window where it was read. Before the window
  // takes other bytes its records move into Cache, and the current image with them.
  void LeaveWindow();
  bool InWindow(const std::uint8_t* p) const;
  // The 6-byte header of block n, which lies in the file; 3 or 4 when it cannot be read.
  TEngineCode ReadBlockHeader(std::int32_t n, std::uint8_t* blockHeader);
  // The records a block header's offset field counts; ecInvalidBlock when fewer than none or more
  // than a block holds.
  TEngineCode BlockRecords(const std::uint8_t* blockHeader, std::int32_t& records) const;
  void ForgetBlock();
  // Writes one 16-bit field of a block header (0 next, 2 previous, 4 offset field).
  TEngineCode WriteBlockField(std::int32_t block, int field, std::int32_t value);
  TEngineCode WriteBlockHeader(std::int32_t block, std::int32_t next, std::int32_t prev,
                               std::int32_t records);
  TEngineCode WriteAt(std::int64_t offset, const void* data, std::size_t size);
  TEngineCode AppendImages(const std::uint8_t* images, std::int32_t count);
  TEngineCode FillLastBlock(const std::uint8_t* images, std::int32_t count);
  TEngineCode AppendBlocks(const std::uint8_t* images, std::int32_t count);
  TEngineCode TakeFreeBlock(const std::uint8_t* image);
  TEngineCode FreeCurrentBlock();

  // Keyed tables (PdxHandleKeyed.cpp).
  TEngineCode PrepareWrites();
  TEngineCode ScanKeyBlocks();
  TEngineCode MatchIndex(const TPdxIndexFile& index) const;
  // Where the key of `image` belongs: the entry of KeyBlocks whose range holds it, the block's
  // records read into `records` (with room for one more), the position and whether a record
  // there has that key.
  TEngineCode FindKeyPlace(const std::uint8_t* image, std::size_t& entry,
                           std::vector<std::uint8_t>& records, std::int32_t& position, bool& found);
  // 62 when a record holds the key of `image`; KeyChangeAllowed also lets the current
  // record's own key be.
  TEngineCode KeyTaken(const std::uint8_t* image);
  TEngineCode KeyChangeAllowed(const std::uint8_t* image);
  // The writes of a keyed table, its checks passed: into its place, in place or moved when
  // the key changes, and out of its block.
  TEngineCode KeyedAppend(const std::uint8_t* image, bool writeHeader);
  TEngineCode KeyedWrite(const std::uint8_t* image);
  TEngineCode KeyedDelete(bool writeHeader);
  // A new block in the chain right after `after`, holding `count` of `records`.
  TEngineCode InsertBlockAfter(std::int32_t after, const std::uint8_t* records, std::int32_t count,
                               std::int32_t& block);
  // Stands the cursor on record `position` (from 0) of the data block of KeyBlocks[entry].
  TEngineCode StandOn(std::size_t entry, std::int32_t position);
  TEngineCode FinishKeyedWrite(bool writeHeader);

  // Walks the chain's block headers from the first block, as a forward scan would: answers
  // ecInvalidBlock when it stops on a damaged link before reaching the header's record count,
  // ecInvalidDatabaseFile when the chain holds another number of records than the header
  // counts, and ecInvalidBlock when the chain ends elsewhere than at the header's last block or a
  // block's previous link is not the block before it. A fault beyond the counted records is never
  // reached by a read and is let be.
  TEngineCode CheckChain();
  TEngineCode WalkChain();  // CheckChain's walk
  // Starts a new walk: the blocks loaded from now on in one direction are remembered, and the
  // first one loaded twice is a loop.
  void NewWalk();

  bool BlockLoaded = false;  // the cache holds CurrentBlock
  // The header as it was when the open operation began.
  std::array<std::uint8_t, 120> HeaderBefore{};
  static constexpr std::size_t kReadAhead = 64 * 1024;
  std::vector<std::uint8_t> Window;  // file bytes from WindowStart, for ReadAt
  std::int64_t WindowStart = 0;
  std::size_t WindowLength = 0;
  std::size_t WindowFill = 0;  // the bytes asked for: fewer came only at the end of the file
  bool CheckingChain = false;  // CheckChain runs: reads may go through the window
  std::vector<std::uint8_t> Scratch;  // what ReadView read without the window
  // WalkMarks[n] == WalkStamp when block n was loaded in the current walk; a new walk only
  // changes the stamp, so starting one costs nothing whatever the file's size.
  std::vector<std::uint32_t> WalkMarks;
  std::uint32_t WalkStamp = 1;
  int WalkDirection = 0;  // of the current walk; 0 until its first load

  int WriteCheck = -1;  // CheckWritable's answer once found
  std::unique_ptr<TPdxKey> Key;
  // The data blocks of a keyed table that hold records, in chain order, as its index lists them.
  std::vector<TPdxIndexEntry> KeyBlocks;
  std::unique_ptr<TPdxIndexFile> IndexFile;
  bool IndexDirty = false;  // records changed since the ".px" was written
};
