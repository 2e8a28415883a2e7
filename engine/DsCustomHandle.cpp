#include "engine/DsCustomHandle.h"

#include <algorithm>
#include <cstring>

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "filter/DsDbParser.h"
// The code-page tables come from the Paradox layer, whose language drivers define them; engine/,
// paradox/ and filter/ build as one library, and the cursor only looks the tables up by the
// CodePage byte it holds.
#include "paradox/DsCP.h"

TDsCustomHandle::TDsCustomHandle(const std::string& fileName, bool readOnly, bool exclusive,
                                 const std::uint8_t* openDescriptor)
    : FileName(fileName), ReadOnly(readOnly), Exclusive(exclusive) {
  FilterParser = std::make_unique<TDsDbParser>(this);
  LoadCodePageTables();
  const std::uint32_t share = exclusive ? fmShareExclusive : fmShareDenyNone;
  if (openDescriptor && openDescriptor[0] != 0)
    OpenMode = fmCreate | share;
  else
    OpenMode = (readOnly ? fmOpenRead : fmOpenReadWrite) | share;
  OpenResult = OpenFile();
}

TDsCustomHandle::~TDsCustomHandle() {
  FilterParser.reset();
  OpenResult = CloseFile();
}

TEngineCode TDsCustomHandle::OpenFile() {
  // Creating empties the file, which a read-only cursor must never do.
  if (IsCreating() && ReadOnly) return OpenResult = ecTableReadOnly;
  // A journal left by an interrupted write is played back before anything reads the table.
  if ((OpenResult = TDsJournal::Recover(FileName, ReadOnly))) return OpenResult;
  OpenResult = FileHandle.Open(FileName, OpenMode) ? ecOk : ecCannotOpenFile;
  if (OpenResult != ecOk) {
    NoteFileFault(FileHandle);
    return OpenResult;
  }
  Journal.SetTable(FileName);
  Journal.Track(TDsJournal::kTableFile, FileName);
  if (FileHandle.Created()) Journal.MarkCreated(TDsJournal::kTableFile);
  FileHandle.Attach(&Journal, TDsJournal::kTableFile);
  return OpenResult;
}

TEngineCode TDsCustomHandle::CloseFile() {
  FileHandle.Close();
  return ecOk;
}

bool TDsCustomHandle::IsEncrypted() {
  return Header && Header->IsEncrypted();
}

// --- cache ---------------------------------------------------------------------------------

void TDsCustomHandle::AllocCache(std::int32_t capacity) {
  CacheCapacity = std::max(capacity, 1);
  CacheSize = RecordSize() * CacheCapacity;
  Cache.assign(static_cast<std::size_t>(CacheSize), 0);
  CurrentImage = CacheRecords = Cache.data();
  CacheFirst = 0;
  CacheCount = 0;
  ImageRead = false;
}

void TDsCustomHandle::FreeCache() {
  Cache.clear();
  Cache.shrink_to_fit();
  CurrentImage = CacheRecords = nullptr;
  CacheSize = CacheCapacity = CacheCount = 0;
}

TEngineCode TDsCustomHandle::ReadFromCache(std::int32_t n, std::uint8_t* image) {
  if (!IsCached(n)) return ecRecordNotFound;
  std::uint8_t* slot = CacheSlot(n);
  // A caller that only moves the cursor passes no image; the record stays readable through
  // CurrentImage.
  if (image) std::memcpy(image, slot, static_cast<std::size_t>(RecordSize()));
  CurrentImage = slot;
  ImageRead = true;
  return ecOk;
}

TEngineCode TDsCustomHandle::WriteToCache(std::int32_t n, const std::uint8_t* image) {
  if (!IsCached(n)) return ecRecordNotFound;
  std::memmove(CacheSlot(n), image, static_cast<std::size_t>(RecordSize()));
  return ecOk;
}

TEngineCode TDsCustomHandle::SetCachedStatus(std::int32_t n, std::uint8_t status) {
  if (!IsCached(n)) return ecRecordNotFound;
  SetImageStatus(CacheSlot(n), status);
  return ecOk;
}

TEngineCode TDsCustomHandle::CacheDelete(std::int32_t n) {
  return SetCachedStatus(n, 3);
}

TEngineCode TDsCustomHandle::CacheRecall(std::int32_t n) {
  return SetCachedStatus(n, 0);
}

// --- positioning and reading (records one after another after the header) -------------------

std::int64_t TDsCustomHandle::RecordOffset(std::int32_t n) {
  return Header->GetHeaderSize() + static_cast<std::int64_t>(RecordSize()) * (n - 1);
}

TEngineCode TDsCustomHandle::GoBeforeFirst() {
  Current = 0;
  return ecOk;
}

TEngineCode TDsCustomHandle::GoAfterLast() {
  Current = RecordCount() + 1;
  return ecOk;
}

TEngineCode TDsCustomHandle::GoToRecord(std::int32_t n) {
  Current = n;
  return ecOk;
}

void TDsCustomHandle::GetBookmark(std::uint8_t* bookmark) const {
  std::memcpy(bookmark, &Current, sizeof Current);
}

TEngineCode TDsCustomHandle::SetBookmark(const std::uint8_t* bookmark) {
  std::memcpy(&Current, bookmark, sizeof Current);
  return ecOk;
}

TEngineCode TDsCustomHandle::LoadCacheAt(std::int32_t s) {
  if (!FileHandle.Seek(RecordOffset(s))) return ecCannotSeekFile;
  std::int64_t got = Cache.empty() ? 0 : FileHandle.Read(Cache.data(), Cache.size());
  CacheFirst = s;
  CacheCount = got > 0 ? static_cast<std::int32_t>(got / RecordSize()) : 0;
  return ecOk;
}

TEngineCode TDsCustomHandle::FetchCurrent(std::uint8_t* image, std::int32_t start) {
  if (ReadFromCache(Current, image) == ecOk) return ecOk;
  if (TEngineCode code = LoadCacheAt(start)) return code;
  return ReadFromCache(Current, image);
}

TEngineCode TDsCustomHandle::ReadCurrent(std::uint8_t* image, TRecInfo* info) {
  if (RecordCount() < Current) return ecEndOfFile;
  if (Current < 1) return ecBeginOfFile;
  TEngineCode code = FetchCurrent(image, Current);
  if (code == ecRecordNotFound) return ecEndOfFile;
  if (code != ecOk) return code;
  FillInfo(info);
  code = RecordStatus(CurrentImage) == 3 ? ecRecordDeleted : ecOk;
  return FilterAccepts() ? code : TEngineCode{ecEndOfFile};
}

TEngineCode TDsCustomHandle::ReadNext(std::uint8_t* image, TRecInfo* info) {
  for (;;) {
    if (Current <= RecordCount()) ++Current;
    if (Current > RecordCount()) return ecEndOfFile;
    SkipToFilterCandidate(true);
    TEngineCode code = FetchCurrent(image, Current);
    if (code == ecRecordNotFound) return ecEndOfFile;
    if (code != ecOk) return code;
    FillInfo(info);
    if (RecordStatus(CurrentImage) != 3 && FilterAccepts()) return ecOk;
  }
}

TEngineCode TDsCustomHandle::ReadPrior(std::uint8_t* image, TRecInfo* info) {
  for (;;) {
    if (Current > 0) --Current;
    if (Current <= 0) return ecBeginOfFile;
    SkipToFilterCandidate(false);
    // Backward reading loads the block that ends at the wanted record.
    TEngineCode code = FetchCurrent(image, std::max(Current - CacheCapacity + 1, 1));
    if (code == ecRecordNotFound) return ecBeginOfFile;
    if (code != ecOk) return code;
    FillInfo(info);
    if (RecordStatus(CurrentImage) != 3 && FilterAccepts()) return ecOk;
  }
}

TEngineCode TDsCustomHandle::ReadFirstImage(std::uint8_t* image) {
  if (RecordCount() < 1) return ecEndOfFile;
  if (!FileHandle.Seek(RecordOffset(1))) return ecCannotSeekFile;
  const auto size = static_cast<std::size_t>(RecordSize());
  return FileHandle.Read(image, size) == static_cast<std::int64_t>(size) ? ecOk : ecEndOfFile;
}

// --- operations -----------------------------------------------------------------------------

TEngineCode TDsCustomHandle::BeginWrite() {
  if (ReadOnly) return ecTableReadOnly;
  if (!Journal.InOperation()) RememberState();
  return Journal.Begin();
}

TEngineCode TDsCustomHandle::CommitWrite() {
  if (!Journal.InOperation()) return ecOk;
  if (Journal.Depth() == 1 && !Journal.Doomed()) {
    if (TEngineCode code = WriteChangedHeader()) {
      RollbackWrite();
      return code;
    }
  }
  const bool outermost = Journal.Depth() == 1;
  const TEngineCode code = Journal.Commit();
  if (outermost && code != ecOk) RestoreState();
  return code;
}

TEngineCode TDsCustomHandle::RollbackWrite() {
  if (!Journal.InOperation()) return ecOk;
  const bool outermost = Journal.Depth() == 1;
  const TEngineCode code = Journal.Rollback();
  if (outermost) {
    RestoreState();
    LocateIndex.Clear();
  }
  return code;
}

TEngineCode TDsCustomHandle::WriteChangedHeader() {
  return Journal.Changed() ? Header->WriteHeader() : TEngineCode{ecOk};
}

TEngineCode TWriteScope::Finish(TEngineCode code) {
  if (done_ || begun_ != ecOk) return begun_ != ecOk ? begun_ : code;
  done_ = true;
  if (code == ecOk) return cursor_.CommitWrite();
  cursor_.RollbackWrite();
  return code;
}

// --- writing --------------------------------------------------------------------------------

// Each write is one operation, or part of the caller's.
TEngineCode TDsCustomHandle::AppendRecord(const std::uint8_t* image, bool writeHeader) {
  TWriteScope scope(*this);
  const TEngineCode code = scope.Begun() ? scope.Begun() : DoAppendRecord(image, writeHeader);
  LocateIndex.Clear();
  return scope.Finish(code);
}

TEngineCode TDsCustomHandle::AppendRecords(const std::uint8_t* images, std::int32_t count) {
  TWriteScope scope(*this);
  const TEngineCode code = scope.Begun() ? scope.Begun() : DoAppendRecords(images, count);
  LocateIndex.Clear();
  return scope.Finish(code);
}

TEngineCode TDsCustomHandle::WriteCurrent(const std::uint8_t* image) {
  TWriteScope scope(*this);
  const TEngineCode code = scope.Begun() ? scope.Begun() : DoWriteCurrent(image);
  LocateIndex.Clear();
  return scope.Finish(code);
}

TEngineCode TDsCustomHandle::DeleteCurrent(bool writeHeader) {
  TWriteScope scope(*this);
  const TEngineCode code = scope.Begun() ? scope.Begun() : DoDeleteCurrent(writeHeader);
  LocateIndex.Clear();
  return scope.Finish(code);
}

TEngineCode TDsCustomHandle::RecallCurrent(bool writeHeader) {
  TWriteScope scope(*this);
  const TEngineCode code = scope.Begun() ? scope.Begun() : DoRecallCurrent(writeHeader);
  LocateIndex.Clear();
  return scope.Finish(code);
}

TEngineCode TDsCustomHandle::SeekCurrent() {
  if (Current < 1 || Current > RecordCount()) return ecNotCurrentRecord;
  return FileHandle.Seek(RecordOffset(Current)) ? ecOk : ecCannotSeekFile;
}

TEngineCode TDsCustomHandle::WriteImage(const std::uint8_t* image) {
  const auto size = static_cast<std::size_t>(RecordSize());
  return FileHandle.Write(image, size) == static_cast<std::int64_t>(size) ? ecOk
                                                                          : ecCannotWriteFile;
}

TEngineCode TDsCustomHandle::DoWriteCurrent(const std::uint8_t* image) {
  if (ReadOnly) return ecTableReadOnly;
  if (TEngineCode code = SeekCurrent()) return code;
  if (TEngineCode code = WriteImage(image)) return code;
  WriteToCache(Current, image);
  return ecOk;
}

TEngineCode TDsCustomHandle::DoAppendRecords(const std::uint8_t* images, std::int32_t count) {
  const auto size = static_cast<std::size_t>(RecordSize());
  for (std::int32_t k = 0; k < count; ++k) {
    if (TEngineCode code = DoAppendRecord(images + static_cast<std::size_t>(k) * size, true)) {
      return code;
    }
  }
  return ecOk;
}

TEngineCode TDsCustomHandle::DoAppendRecord(const std::uint8_t* image, bool /*writeHeader*/) {
  if (ReadOnly) return ecTableReadOnly;
  if (!FileHandle.Seek(RecordOffset(RecordCount() + 1))) return ecCannotSeekFile;
  if (TEngineCode code = WriteImage(image)) return code;
  Header->SetRecordCount(Header->GetRecordCount() + 1);
  Current = RecordCount();
  // The cache grows only while it ends right before the new record; otherwise it restarts there.
  if (CacheCount > 0 && CacheCount < CacheCapacity && CacheFirst + CacheCount == Current) {
    ++CacheCount;
  } else {
    CacheFirst = Current;
    CacheCount = 1;
  }
  WriteToCache(Current, image);
  return ecOk;
}

TEngineCode TDsCustomHandle::DoDeleteCurrent(bool /*writeHeader*/) {
  if (ReadOnly) return ecTableReadOnly;
  if (TEngineCode code = SeekCurrent()) return code;
  if (TEngineCode code = WriteStatus(3)) return code;
  CacheDelete(Current);
  Header->SetDeletedCount(Header->GetDeletedCount() + 1);
  return ecOk;
}

TEngineCode TDsCustomHandle::DoRecallCurrent(bool /*writeHeader*/) {
  if (ReadOnly) return ecTableReadOnly;
  if (TEngineCode code = SeekCurrent()) return code;
  if (TEngineCode code = WriteStatus(0)) return code;
  CacheRecall(Current);
  Header->SetDeletedCount(Header->GetDeletedCount() - 1);
  return ecOk;
}

// --- filter ---------------------------------------------------------------------------------

namespace {

// Points the cursor's current image elsewhere for the life of the object.
class TImageSwap {
 public:
  TImageSwap(std::uint8_t*& slot, std::uint8_t* image) : slot_(slot), saved_(slot) {
    slot_ = image;
  }
  ~TImageSwap() { slot_ = saved_; }
  TImageSwap(const TImageSwap&) = delete;
  TImageSwap& operator=(const TImageSwap&) = delete;

 private:
  std::uint8_t*& slot_;
  std::uint8_t* saved_;
};

}  // namespace

TEngineCode TDsCustomHandle::SetFilter(const std::string& text, std::uint8_t options) {
  FilterParser->SetText(text);
  FilterParser->SetOptions(options);
  FilterParser->Tokenize();
  FindFilterEquality();
  TDsFilterResult result;
  if (ImageRead || !Header) {
    result = FilterParser->Evaluate();
  } else {
    // Nothing read yet: the check must not see an uninitialised cache.
    std::vector<std::uint8_t> first(static_cast<std::size_t>(std::max(RecordSize(), 1)));
    if (ReadFirstImage(first.data()) != ecOk) return ecOk;
    TImageSwap swap(CurrentImage, first.data());
    result = FilterParser->Evaluate();
  }
  if (result == TDsFilterResult::Invalid) throw Exception(SInvalidFilterExpression);
  return ecOk;
}

TEngineCode TDsCustomHandle::ClearFilter() {
  FilterParser->SetText({});
  FilterParser->SetOptions(0);
  filterField_.clear();
  filterValue_.clear();
  return ecOk;
}

bool TDsCustomHandle::FilterAccepts() {
  if (FilterPaused || FilterParser->GetText().empty()) return true;
  return FilterParser->Evaluate() == TDsFilterResult::True;
}

bool TDsCustomHandle::FilterEquality(TDsCustomField*& field, TDsToken& value) {
  if (filterField_.empty()) return false;
  field = filterField_[0];
  value = filterValue_[0];
  return true;
}

void TDsCustomHandle::FindFilterEquality() {
  filterField_.clear();
  filterValue_.clear();
  const std::vector<TDsToken>& t = FilterParser->Tokens();
  if (t.size() != 4 || t[1].Kind != tkEqual || t[3].Kind != tkNone) return;
  const bool fieldFirst = t[0].Kind == tkField;
  const TDsToken& f = fieldFirst ? t[0] : t[2];
  const TDsToken& v = fieldFirst ? t[2] : t[0];
  if (f.Kind != tkField || f.Field == nullptr || (v.Kind != tkInteger && v.Kind != tkFloat))
    return;
  // Only fields that read as numbers: their blank reads as NULL, which equals no number.
  switch (BaseFieldType(f.Field->GetFieldType())) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      filterField_.push_back(f.Field);
      filterValue_.push_back(v);
      return;
    default:
      return;
  }
}

void TDsCustomHandle::JumpToFilterCandidate(bool forward) {
  // Building the index walks the table: the position is taken first.
  const std::int32_t from = Current;
  TDsLocateIndex::TSpan span;
  if (!LocateIndex.Candidates(*FilterParser, filterField_, filterValue_, TDsKeyText::Exact, span)) {
    Current = from;
    return;
  }
  const auto byRecord = [](const TDsLocateIndex::TEntry& e, std::int32_t n) {
    return e.Record < n;
  };
  std::int32_t target;
  if (forward) {
    const auto* next = std::lower_bound(span.Begin, span.End, from, byRecord);
    target = std::max(from, next != span.End ? next->Record : RecordCount());
  } else {
    const auto* after = std::lower_bound(span.Begin, span.End, from + 1, byRecord);
    target = std::min(from, after != span.Begin ? (after - 1)->Record : 1);
  }
  if (LocateIndex.GoToRecord(target) != ecOk) Current = target;
}

// --- code page ------------------------------------------------------------------------------

void TDsCustomHandle::SetCodePage(std::uint8_t index) {
  // An index naming no language driver keeps the current one.
  if (index != CodePage && index < kCodePageCount) {
    CodePage = index;
    LoadCodePageTables();
    LocateIndex.Clear();  // text decodes differently now
  }
}

namespace {

const std::uint8_t* UnlessIdentity(const std::uint8_t* table) {
  for (int b = 0; b < 256; ++b)
    if (table[b] != b) return table;
  return nullptr;
}

void Translate(void* buffer, std::size_t n, const std::uint8_t* table) {
  if (!table) return;
  auto* p = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < n; ++i) p[i] = table[p[i]];
}

}  // namespace

void TDsCustomHandle::LoadCodePageTables() {
  toFile_ = UnlessIdentity(ToFileTable(static_cast<CP_TYPE>(CodePage)));
  fromFile_ = UnlessIdentity(FromFileTable(static_cast<CP_TYPE>(CodePage)));
}

void TDsCustomHandle::ToFileCharset(void* buffer, std::size_t n) const {
  Translate(buffer, n, toFile_);
}

void TDsCustomHandle::FromFileCharset(void* buffer, std::size_t n) const {
  Translate(buffer, n, fromFile_);
}
