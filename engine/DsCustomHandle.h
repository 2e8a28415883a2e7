// TDsCustomHandle: the format-independent cursor over one table file. It owns the open file, a
// block cache of consecutive record images, the current record number and the table's filter.
// A format subclass creates the header and fills in or replaces the navigation.
//
// Record numbers count from 1; Current = 0 is before the first record and RecordCount() + 1
// after the last. The cache holds images of records CacheFirst .. CacheFirst + CacheCount - 1,
// from CacheRecords on: in Cache, or where a read-only layout read them (it keeps them there
// only while nothing else is read there).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DsCustomHeader.h"
#include "engine/DsFile.h"
#include "engine/DsJournal.h"
#include "engine/DsLocateIndex.h"
#include "engine/DsTypes.h"
#include "filter/DsDbToken.h"
#include "filter/DsFilterOptions.h"

class TDsDbParser;
class Variant;

// The first byte of an open descriptor asks for the file to be created; byte 10 is the
// code page (CP_TYPE ordinal). The descriptor is 79 bytes long.
constexpr std::size_t kOpenDescriptorSize = 79;
constexpr std::size_t kOpenDescriptorCodePage = 10;

// Key search option bits.
enum : std::uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };

class TDsCustomHandle {
 public:
  TDsCustomHandle(const std::string& fileName, bool readOnly, bool exclusive,
                  const std::uint8_t* openDescriptor);
  virtual ~TDsCustomHandle();
  TDsCustomHandle(const TDsCustomHandle&) = delete;
  TDsCustomHandle& operator=(const TDsCustomHandle&) = delete;

  TEngineCode OpenResult = 0;
  std::unique_ptr<TDsDbParser> FilterParser;
  std::unique_ptr<TDsDbParser> SearchParser;  // Locate's, made on first use and kept
  std::uint8_t CodePage = 5;                  // ascii_ANSI
  std::int16_t TableLevel = 0;
  // Declared before the files it guards, so that an operation still open at destruction is
  // rolled back after they are closed.
  TDsJournal Journal;
  TDsFile FileHandle;
  std::unique_ptr<TDsCustomHeader> Header;  // made by the subclass
  std::vector<std::uint8_t> Cache;
  std::uint8_t* CacheRecords = nullptr;  // the first cached image; writable cursors: Cache
  std::int32_t CacheFirst = 0;
  std::int32_t CacheCount = 0;
  std::int32_t CacheSize = 0;
  std::int32_t CacheCapacity = 0;
  std::int32_t Current = 0;
  // The cache slot last copied out by ReadFromCache: fields decode from here when given no
  // record, so filters always see the record that the cursor read last.
  std::uint8_t* CurrentImage = nullptr;
  std::string FileName;
  bool ReadOnly = false;
  bool Exclusive = false;
  // While set, FilterAccepts takes every record: the key index is being built.
  bool FilterPaused = false;
  TDsLocateIndex LocateIndex{*this};
  // False makes Locate scan the table, as the index must agree with (tests and benchmarks).
  bool UseLocateIndex = true;
  std::uint32_t OpenMode = 0;
  // The file and reason of the last failure to open or read one of the table's files (the
  // table, its blob file), kept beside the engine's code for messages that name the cause.
  TFileFault FileFault;
  void NoteFileFault(const TDsFile& file) { FileFault = {file.Path(), file.LastError()}; }

  virtual std::int32_t DeletedCount() = 0;
  virtual std::int32_t RecordCount() = 0;
  virtual std::int32_t RecordSize() = 0;
  virtual std::uint8_t RecordStatus(const std::uint8_t* image) = 0;
  virtual TEngineCode WriteStatus(std::uint8_t status) = 0;
  virtual void SetImageStatus(std::uint8_t* image, std::uint8_t status) = 0;
  virtual void SetTableLevel(std::int16_t level) { TableLevel = level; }
  virtual TEngineCode OpenFile();
  virtual TEngineCode CloseFile();
  virtual bool FilterAccepts();
  virtual std::int64_t RecordOffset(std::int32_t n);
  virtual TEngineCode CacheDelete(std::int32_t n);
  virtual TEngineCode CacheRecall(std::int32_t n);
  virtual TEngineCode GoBeforeFirst();
  virtual TEngineCode GoAfterLast();
  virtual TEngineCode GoToRecord(std::int32_t n);
  virtual TEngineCode ReadCurrent(std::uint8_t* image, TRecInfo* info);
  virtual TEngineCode ReadNext(std::uint8_t* image, TRecInfo* info);
  virtual TEngineCode ReadPrior(std::uint8_t* image, TRecInfo* info);
  // The writes. Each one empties the key searches' index, whatever the layout does and whether
  // it succeeds; a layout changes what they do through the Do* operations below. Each is one
  // operation of its own, or part of the one the caller opened with BeginWrite. The header
  // changes in memory and reaches the file once, when the operation commits (writeHeader is
  // kept for the cursor's contract: the header is written at commit whenever it changed).
  TEngineCode AppendRecord(const std::uint8_t* image, bool writeHeader);
  // `count` images laid end to end, each appended as AppendRecord appends it, in one operation
  // (or part of the caller's); a layout may write them a block at a time. On a failure some of
  // them may have been appended within the operation, which the caller then rolls back.
  TEngineCode AppendRecords(const std::uint8_t* images, std::int32_t count);
  TEngineCode WriteCurrent(const std::uint8_t* image);
  TEngineCode DeleteCurrent(bool writeHeader);
  TEngineCode RecallCurrent(bool writeHeader);

  // Operations: every change between BeginWrite and CommitWrite reaches the files as one, or
  // not at all, however the program stops (TDsJournal). Operations nest; only the outermost
  // commits. BeginWrite answers ecTableReadOnly on a read-only cursor. CommitWrite writes the
  // header when it changed, syncs the files and removes the journal; when any step of the operation
  // failed it rolls back instead and answers ecCannotWriteFile. RollbackWrite undoes the operation
  // (at the outermost level; deeper it makes the outermost commit roll back) and restores the
  // header in memory.
  TEngineCode BeginWrite();
  TEngineCode CommitWrite();
  TEngineCode RollbackWrite();
  virtual int BookmarkSize() { return 4; }
  // A bookmark of BookmarkSize() bytes: here the current record number.
  virtual void GetBookmark(std::uint8_t* bookmark) const;
  virtual TEngineCode SetBookmark(const std::uint8_t* bookmark);
  virtual bool IsEncrypted();
  // Finds the first visible record, from the first on, whose fields named in `keyFields`
  // (separated by ";") equal `keyValues` (a single value or an array); ecOk with the cursor on it,
  // ecRecordNotFound with the position restored, ecInvalidParameter when there are more keys than
  // values.
  virtual TEngineCode Locate(const std::string& keyFields, const Variant& keyValues,
                             std::uint8_t options);

  // Copies record n's image out of the cache and makes its slot the current image; ecRecordNotFound
  // when n is not cached.
  TEngineCode ReadFromCache(std::int32_t n, std::uint8_t* image);
  bool IsCached(std::int32_t n) const { return CacheFirst <= n && n < CacheFirst + CacheCount; }
  // The cache slot of record n, which must be cached.
  std::uint8_t* CacheSlot(std::int32_t n) {
    return CacheRecords + static_cast<std::size_t>(n - CacheFirst) * RecordSize();
  }
  TEngineCode WriteToCache(std::int32_t n, const std::uint8_t* image);
  std::int32_t CacheBytes() const { return CacheSize; }
  void AllocCache(std::int32_t capacity);
  void FreeCache();
  // Installs a filter and checks it once; raises Exception("Invalid filter expression.") when
  // the check evaluates to the invalid value (the text and options stay installed). Before any
  // record has been read the check sees the table's first record, read aside without moving the
  // cursor; on an empty table there is nothing to check against and the text installs.
  TEngineCode SetFilter(const std::string& text, std::uint8_t options);
  TEngineCode ClearFilter();
  void SetCodePage(std::uint8_t index);
  void ToFileCharset(void* buffer, std::size_t n) const;
  void FromFileCharset(void* buffer, std::size_t n) const;
  // FromFileCharset's table, or null when the code page keeps Windows-1251 bytes as they are.
  const std::uint8_t* FromFileTextTable() const { return fromFile_; }

 protected:
  // Seeks the file to the current record before it is rewritten; ecNotCurrentRecord when the cursor
  // stands on no record. A layout whose offsets depend on what is cached overrides it.
  virtual TEngineCode SeekCurrent();
  // Reads the table's first record into `image` without touching the cache or the position;
  // 30 when the table has none.
  virtual TEngineCode ReadFirstImage(std::uint8_t* image);
  // Loads the cache with the images that start at record s (the base's own layout).
  TEngineCode LoadCacheAt(std::int32_t s);
  // The image of Current, from the cache or from the block starting at `start`.
  TEngineCode FetchCurrent(std::uint8_t* image, std::int32_t start);
  TEngineCode WriteImage(const std::uint8_t* image);
  TEngineCode SetCachedStatus(std::int32_t n, std::uint8_t status);
  // Status comes from the cache slot just read, which exists even when the caller passed no
  // image. Inline: every read calls it.
  void FillInfo(TRecInfo* info) {
    if (!info) return;
    info->RecordNumber = Current;
    info->Status = RecordStatus(CurrentImage);
    info->Deleted = info->Status == 3 ? 1 : 0;
  }
  // The filter as one field compared for equality with a number («tel=5»): that field and
  // number. Such a filter lets reads jump between the records the index says it can accept.
  bool FilterEquality(TDsCustomField*& field, TDsToken& value);
  // Finds it when the filter is installed, so that reads do not look for it per record.
  void FindFilterEquality();
  // A read about to examine record Current (moving forward or not) moves on to the first record
  // from there that the filter can accept, or to the table's last (first) record when none is
  // left, so that it ends on the record a record-by-record walk would end on. Inline: every
  // read asks, and most filters are no such equality.
  void SkipToFilterCandidate(bool forward) {
    if (!filterField_.empty() && !FilterPaused && UseLocateIndex) JumpToFilterCandidate(forward);
  }
  void JumpToFilterCandidate(bool forward);
  virtual TEngineCode DoAppendRecord(const std::uint8_t* image, bool writeHeader);
  virtual TEngineCode DoAppendRecords(const std::uint8_t* images, std::int32_t count);
  virtual TEngineCode DoWriteCurrent(const std::uint8_t* image);
  virtual TEngineCode DoDeleteCurrent(bool writeHeader);
  virtual TEngineCode DoRecallCurrent(bool writeHeader);
  bool IsCreating() const { return (OpenMode & fmCreate) == fmCreate; }
  // What an operation keeps to undo itself in memory: a format keeps its header's image.
  virtual void RememberState() {}
  virtual void RestoreState() { Header->ReadHeader(); }
  // Writes the header at commit when the operation changed it.
  virtual TEngineCode WriteChangedHeader();

  bool ImageRead = false;  // CurrentImage holds a record read from the file

 private:
  // The filter's one field compared with a number (FilterEquality), as the index's one key;
  // empty when the filter is no such comparison.
  std::vector<TDsCustomField*> filterField_;
  std::vector<TDsToken> filterValue_;
  // CodePage's translations, null when they leave every byte as it is: text then decodes
  // without a pass over its bytes.
  const std::uint8_t* toFile_ = nullptr;
  const std::uint8_t* fromFile_ = nullptr;
  void LoadCodePageTables();
};

// One write operation of a cursor for as long as it lives: Finish commits it (or, given a
// failure's code, rolls it back and answers that code); a scope left without Finish rolls back.
class TWriteScope {
 public:
  explicit TWriteScope(TDsCustomHandle& cursor) : cursor_(cursor), begun_(cursor.BeginWrite()) {}
  ~TWriteScope() {
    if (!done_ && begun_ == 0) cursor_.RollbackWrite();
  }
  TWriteScope(const TWriteScope&) = delete;
  TWriteScope& operator=(const TWriteScope&) = delete;

  // 0, or why the operation could not begin.
  TEngineCode Begun() const { return begun_; }
  TEngineCode Finish(TEngineCode code);

 private:
  TDsCustomHandle& cursor_;
  TEngineCode begun_;
  bool done_ = false;
};
