#include "paradox/PdxHandle.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "filter/DsDbParser.h"
#include "paradox/DsCP.h"
#include "paradox/PdxBlobHandle.h"
#include "paradox/PdxBlobWriter.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHeader.h"
#include "paradox/PdxKey.h"
#include "paradox/PdxPrimaryIndex.h"
#include "paradox/PdxTableDef.h"

namespace {

constexpr int kBlockHeaderSize = 6;
constexpr int kNextField = 0, kPrevField = 2, kOffsetField = 4;
constexpr std::int32_t kMaxBlocks = 0xFFFF;

// Block header fields are 16 bits; the offset field of an empty block is negative.
void Put16(std::uint8_t* p, std::int32_t v) {
  PutLE16(p, static_cast<std::uint16_t>(v));
}

std::string ToCase(std::string text, bool upper) {
  for (char& c : text)
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string PdxCompanionPath(const std::string& tablePath, const std::string& ext) {
  const std::size_t slash = tablePath.find_last_of('/');
  std::size_t dot = tablePath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    dot = tablePath.size();
  const std::string stem = tablePath.substr(0, dot);
  const std::string own = tablePath.substr(dot);
  const bool upperFirst = !own.empty() && own == ToCase(own, true) && own != ToCase(own, false);
  const std::string first = stem + ToCase(ext, upperFirst);
  const std::string second = stem + ToCase(ext, !upperFirst);
  std::error_code ec;
  if (!std::filesystem::exists(first, ec) && std::filesystem::exists(second, ec)) return second;
  return first;
}

std::vector<std::string> PdxSecondaryIndexFiles(const std::string& tablePath) {
  const std::filesystem::path table(tablePath);
  const std::string stem = ToCase(table.stem().string(), true);
  std::filesystem::path folder = table.parent_path();
  if (folder.empty()) folder = ".";
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    const std::string ext = ToCase(p.extension().string(), true);
    if (ToCase(p.stem().string(), true) != stem || ext.size() != 4) continue;
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if ((ext[1] == 'X' || ext[1] == 'Y') && (hex(ext[2]) || ext[2] == 'G') && hex(ext[3]))
      found.push_back(p.string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// --- construction ---------------------------------------------------------------------------

TPdxHandle::TPdxHandle(const std::string& fileName, bool readOnly, bool exclusive,
                       const std::uint8_t* openDescriptor, const TPdxTableDef* newTable)
    : TDsCustomHandle(fileName, readOnly, exclusive, openDescriptor) {
  if (OpenResult != ecOk) return;
  SetCodePage(openDescriptor ? openDescriptor[kOpenDescriptorCodePage]
                             : static_cast<std::uint8_t>(ascii_ANSI));
  Header = std::make_unique<TPdxHeader>(this, &FileHandle);
  Journal.Track(TDsJournal::kBlobFile, PdxCompanionPath(FileName, ".mb"));
  Journal.Track(TDsJournal::kIndexFile, PdxCompanionPath(FileName, ".px"));
  // Creating replaces the table's three files as one operation, its index included.
  std::optional<TWriteScope> creation;
  if (!IsCreating()) {
    OpenResult = Header->Open();
    if (OpenResult == ecOk) {
      AllocCache(PdxHeader()->BlockCapacity());
      OpenResult = CheckChain();
    }
  } else if (!newTable) {
    OpenResult = ecInvalidParameter;
  } else {
    OpenResult = CheckTableDef(*newTable);
    if (OpenResult == ecOk) OpenResult = creation.emplace(*this).Begun();
    if (OpenResult == ecOk) OpenResult = CreateTable(*newTable);
  }
  if (OpenResult == ecOk) {
    if (IsCreating()) AllocCache(PdxHeader()->BlockCapacity());
    BlobReader = std::make_unique<TPdxBlobHandle>(this);
    BlobReader->MbFileHandle.Attach(&Journal, TDsJournal::kBlobFile);
    BlobWriter = std::make_unique<TPdxBlobWriter>(*this);
    OpenCompanions();
    if (IsCreating() && PdxHeader()->IsKeyed()) OpenResult = CreateIndex();
  }
  if (creation) {
    OpenResult = creation->Finish(OpenResult);
    // Made and written while held exclusively; from now on shared when the caller asked so.
    if (OpenResult == ecOk && !Exclusive && !FileHandle.ShareLock()) OpenResult = ecCannotOpenFile;
  }
  GoBeforeFirst();
}

TPdxHandle::~TPdxHandle() {
  if (Header) WriteIndex();  // a caller that wrote without WriteIndex still leaves them agreeing
  PxFileHandle.Close();
  BlobWriter.reset();
  BlobReader.reset();
  Header.reset();
  FreeCache();
  ClearFilter();
}

std::uint32_t TPdxHandle::CompanionOpenMode() const {
  if (!IsCreating()) return OpenMode;
  return fmOpenReadWrite | (OpenMode & (fmShareExclusive | fmShareDenyNone));
}

void TPdxHandle::OpenCompanions() {
  PxFileHandle.Attach(&Journal, TDsJournal::kIndexFile);
  PxFileHandle.Open(PdxCompanionPath(FileName, ".px"), CompanionOpenMode());
}

// The old files' bytes go to the journal as they are cut or removed, so an interruption gives
// back the old table whole.
TEngineCode TPdxHandle::CreateTable(const TPdxTableDef& def) {
  TPdxHeader* h = PdxHeader();
  h->Image.fill(0);
  SetTableLevel(def.Level);
  h->SetBlockSizeUnits(def.BlockSizeUnits);
  for (const TPdxFieldDef& fieldDef : def.Fields) {
    const std::uint8_t pdxType = FieldTypeToPdxType(fieldDef.Type);
    const auto size =
        static_cast<std::uint8_t>(pdxType == pxfBCD ? fieldDef.Size : PdxSlotWidth(fieldDef));
    auto field = std::make_unique<TPdxField>(h, pdxType, size);
    field->SetName(fieldDef.Name);
    h->AddField(std::move(field));
  }
  h->ComputeFieldOffsets();
  h->PrepareNewHeader();
  if (def.KeyFields > 0) h->MakeKeyed(def.KeyFields);
  if (!FileHandle.Truncate(0)) return ecCannotWriteFile;
  if (TEngineCode code = h->WriteAll()) return code;
  // A keyed table makes its index anew once its companions are open (CreateIndex).
  if (!Journal.RemoveFile(TDsJournal::kIndexFile)) return ecCannotWriteFile;
  if (!PdxHasBlobFields(def))
    return Journal.RemoveFile(TDsJournal::kBlobFile) ? TEngineCode{ecOk}
                                                     : TEngineCode{ecCannotWriteFile};
  TDsFile blobFile;
  blobFile.Attach(&Journal, TDsJournal::kBlobFile);
  return PdxCreateBlobFile(blobFile, PdxCompanionPath(FileName, ".mb"));
}

static_assert(sizeof(TPdxHeader::Image) == sizeof(std::array<std::uint8_t, 120>));

void TPdxHandle::RememberState() {
  HeaderBefore = PdxHeader()->Image;
}

void TPdxHandle::RestoreState() {
  PdxHeader()->Image = HeaderBefore;
  ForgetBlock();
  if (BlobWriter) BlobWriter->Forget();
  // A keyed table's blocks and index are read again before the next write.
  WriteCheck = -1;
  IndexDirty = false;
}

TEngineCode TPdxHandle::WriteChangedHeader() {
  return PdxHeader()->Image != HeaderBefore ? PdxHeader()->WriteHeader() : TEngineCode{ecOk};
}

// A new keyed table gets its index anew, in place of any ".px" left beside it.
TEngineCode TPdxHandle::CreateIndex() {
  PxFileHandle.Close();
  if (TEngineCode code = CheckWritable()) return code;
  IndexDirty = true;
  return WriteIndex();
}

void TPdxHandle::SetTableLevel(std::int16_t level) {
  TPdxHeader* h = PdxHeader();
  switch (level) {
    case 3:
      h->SetFileVersion(4);
      h->SetVersionWords(0x0104);
      break;
    case 4:
      h->SetFileVersion(9);
      h->SetVersionWords(0x0109);
      break;
    case 5:
      h->SetFileVersion(10);
      h->SetVersionWords(0x010B);
      break;
    case 7:
      h->SetFileVersion(12);
      h->SetVersionWords(0x010C);
      break;
    default:
      h->SetFileVersion(9);
      break;
  }
  TDsCustomHandle::SetTableLevel(level);
}

// --- the block chain ------------------------------------------------------------------------

void TPdxHandle::ForgetBlock() {
  BlockLoaded = false;
  CacheCount = 0;
  CurrentBlock = 0;
  WindowLength = 0;  // a walk begun afresh reads the file afresh
}

bool TPdxHandle::ReadAt(std::int64_t offset, void* out, std::size_t size, std::int64_t& got) {
  const std::uint8_t* view = ReadView(offset, size, got);
  if (!view) return false;
  if (got > 0) std::memcpy(out, view, static_cast<std::size_t>(got));
  return true;
}

std::uint8_t* TPdxHandle::ReadView(std::int64_t offset, std::size_t size, std::int64_t& got) {
  if (ReadOnly || CheckingChain) return ReadWindow(offset, size, got);
  if (!FileHandle.Seek(offset)) return nullptr;
  if (Scratch.size() < size) Scratch.resize(size);
  got = FileHandle.Read(Scratch.data(), size);
  return Scratch.data();
}

std::uint8_t* TPdxHandle::ReadWindow(std::int64_t offset, std::size_t size, std::int64_t& got) {
  const std::int64_t end = WindowStart + static_cast<std::int64_t>(WindowLength);
  const bool windowAtEnd = WindowLength < WindowFill;
  const bool inside = offset >= WindowStart && (offset + static_cast<std::int64_t>(size) <= end ||
                                                (windowAtEnd && offset <= end));
  if (!inside || WindowLength == 0) {
    // A read that goes on where the window ended takes many blocks; any other takes one.
    const bool sequential = WindowLength > 0 && offset == end;
    const std::size_t fill = std::max(
        size, sequential ? kReadAhead : static_cast<std::size_t>(PdxHeader()->BlockSize()));
    LeaveWindow();
    Window.resize(std::max(Window.size(), fill));
    WindowLength = 0;
    if (!FileHandle.Seek(offset)) return nullptr;
    const std::int64_t read = FileHandle.Read(Window.data(), fill);
    if (read < 0) {
      got = -1;
      return Window.data();
    }
    WindowStart = offset;
    WindowLength = static_cast<std::size_t>(read);
    WindowFill = fill;
  }
  const std::int64_t available = WindowStart + static_cast<std::int64_t>(WindowLength) - offset;
  got = std::min(static_cast<std::int64_t>(size), available);
  return Window.data() + (offset - WindowStart);
}

bool TPdxHandle::InWindow(const std::uint8_t* p) const {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto start = reinterpret_cast<std::uintptr_t>(Window.data());
  return at >= start && at < start + Window.size();
}

void TPdxHandle::LeaveWindow() {
  if (InWindow(CacheRecords)) {
    const std::size_t bytes =
        static_cast<std::size_t>(CacheCount) * static_cast<std::size_t>(RecordSize());
    const bool currentCached = InWindow(CurrentImage) && CurrentImage >= CacheRecords &&
                               CurrentImage < CacheRecords + bytes;
    std::memcpy(Cache.data(), CacheRecords, bytes);
    if (currentCached) CurrentImage = Cache.data() + (CurrentImage - CacheRecords);
    CacheRecords = Cache.data();
  }
  // An image of a block no longer cached: it shows what Cache holds, as it did before blocks
  // stayed in the window.
  if (InWindow(CurrentImage)) CurrentImage = Cache.data();
}

TEngineCode TPdxHandle::ReadBlockHeader(std::int32_t n, std::uint8_t* blockHeader) {
  std::int64_t got = 0;
  if (!ReadAt(PdxHeader()->BlockOffset(n), blockHeader, kBlockHeaderSize, got))
    return ecCannotSeekFile;
  return got == kBlockHeaderSize ? ecOk : ecCannotReadFile;
}

TEngineCode TPdxHandle::BlockRecords(const std::uint8_t* blockHeader, std::int32_t& records) const {
  const std::int32_t size = GetRecordSize();
  const auto offsetField = static_cast<std::int16_t>(GetLE16(blockHeader + kOffsetField));
  records = offsetField / size + 1;
  return offsetField < -size || records > CacheCapacity ? ecInvalidBlock : ecOk;
}

void TPdxHandle::NewWalk() {
  if (++WalkStamp == 0) {
    std::fill(WalkMarks.begin(), WalkMarks.end(), 0);
    WalkStamp = 1;
  }
}

TEngineCode TPdxHandle::CheckChain() {
  // One pass over the file in windows, not one read per block; a writable cursor drops the
  // window after it, since its reads must see the file as it is.
  CheckingChain = true;
  const TEngineCode code = WalkChain();
  CheckingChain = false;
  if (!ReadOnly) {
    std::vector<std::uint8_t>().swap(Window);
    WindowLength = 0;
  }
  return code;
}

TEngineCode TPdxHandle::WalkChain() {
  TPdxHeader* h = PdxHeader();
  std::vector<bool> seen(static_cast<std::size_t>(h->FileBlocks()) + 1);
  std::int64_t records = 0;
  std::int32_t before = 0;
  TEngineCode fault = ecOk;
  for (std::int32_t block = h->FirstBlock(); block != 0;) {
    std::uint8_t blockHeader[kBlockHeaderSize];
    std::int32_t held = 0;
    if (block > h->FileBlocks() || seen[static_cast<std::size_t>(block)])
      fault = ecInvalidBlock;
    else if (TEngineCode code = ReadBlockHeader(block, blockHeader))
      fault = code;
    else if (TEngineCode code = BlockRecords(blockHeader, held))
      fault = code;
    else if (before != 0 && GetLE16(blockHeader + kPrevField) != before)
      fault = ecInvalidBlock;
    if (fault != ecOk) break;
    seen[static_cast<std::size_t>(block)] = true;
    records += held;
    before = block;
    block = GetLE16(blockHeader + kNextField);
  }
  const std::int32_t count = RecordCount();
  if (records < count) return fault != ecOk ? fault : TEngineCode{ecInvalidDatabaseFile};
  if (records > count) return ecInvalidDatabaseFile;
  if (fault == ecOk && before != h->LastBlock()) return ecInvalidBlock;
  return ecOk;
}

TEngineCode TPdxHandle::LoadBlock(std::int32_t n, bool forward) {
  TPdxHeader* h = PdxHeader();
  const int direction = forward ? 1 : -1;
  if (direction != WalkDirection) {
    WalkDirection = direction;
    NewWalk();
  }
  std::int32_t records = 0;
  TEngineCode code = ecOk;
  if (n < 1 || n > h->FileBlocks()) {
    code = ecInvalidBlock;
  } else {
    if (WalkMarks.size() <= static_cast<std::size_t>(n))
      WalkMarks.resize(static_cast<std::size_t>(h->FileBlocks()) + 1, 0);
    std::uint32_t& mark = WalkMarks[static_cast<std::size_t>(n)];
    if (mark == WalkStamp) code = ecInvalidBlock;  // the walk has come round to this block
    mark = WalkStamp;
  }
  // The header and the records come in one read.
  std::int64_t got = 0;
  std::uint8_t* block = nullptr;
  if (code == ecOk) {
    block = ReadView(h->BlockOffset(n), kBlockHeaderSize + Cache.size(), got);
    if (!block)
      code = ecCannotSeekFile;
    else if (got < kBlockHeaderSize)
      code = ecCannotReadFile;
  }
  if (code == ecOk) code = BlockRecords(block, records);
  const std::int64_t bytes = static_cast<std::int64_t>(records) * RecordSize();
  if (code == ecOk && got - kBlockHeaderSize < bytes)
    code = ecInvalidBlock;  // the file ends inside the records
  if (code != ecOk) {
    ForgetBlock();
    return code;
  }
  // Records read into the window stay there until it moves on (LeaveWindow).
  if (InWindow(block)) {
    CacheRecords = block + kBlockHeaderSize;
  } else {
    std::memcpy(Cache.data(), block + kBlockHeaderSize, static_cast<std::size_t>(bytes));
    CacheRecords = Cache.data();
  }
  CurrentBlock = n;
  CacheCount = records;
  CacheFirst = forward ? Current : Current - records + 1;
  NextBlock = GetLE16(block + kNextField);
  PrevBlock = GetLE16(block + kPrevField);
  BlockLoaded = true;
  return ecOk;
}

TEngineCode TPdxHandle::GoBeforeFirst() {
  ForgetBlock();
  WalkDirection = 0;
  NextBlock = PdxHeader()->FirstBlock();
  PrevBlock = 0;
  return TDsCustomHandle::GoBeforeFirst();
}

TEngineCode TPdxHandle::GoAfterLast() {
  TDsCustomHandle::GoAfterLast();
  ForgetBlock();
  WalkDirection = 0;
  CurrentBlock = PdxHeader()->LastBlock() + 1;
  NextBlock = 0;
  PrevBlock = PdxHeader()->LastBlock();
  return ecOk;
}

TEngineCode TPdxHandle::GoToRecord(std::int32_t n) {
  if (n < 1) return ecBeginOfFile;
  if (n > RecordCount()) return ecEndOfFile;
  if (BlockLoaded && IsCached(n)) {
    Current = n;
    return ecOk;
  }
  bool forward;
  if (BlockLoaded) {
    forward = n >= CacheFirst + CacheCount;
  } else {
    // No block cached: walk from the end the cursor stands at, numbering as a forward scan does
    // from the first block and as the header's count gives from the last.
    forward = CurrentBlock == 0;
    WalkDirection = 0;
    CacheCount = 0;
    if (forward) {
      NextBlock = PdxHeader()->FirstBlock();
      PrevBlock = 0;
      CacheFirst = 1;
    } else {
      NextBlock = 0;
      PrevBlock = PdxHeader()->LastBlock();
      CacheFirst = RecordCount() + 1;
    }
  }
  // A walk that does not reach n leaves the cursor on its record: the caller goes on from there.
  const std::int32_t from = Current;
  for (;;) {
    const std::int32_t block = forward ? NextBlock : PrevBlock;
    TEngineCode code = ecRecordNotFound;
    if (block != 0) {
      Current = forward ? CacheFirst + CacheCount : CacheFirst - 1;
      code = LoadBlock(block, forward);
    }
    if (code != ecOk) {
      Current = from;
      return code;
    }
    if (IsCached(n)) {
      Current = n;
      return ecOk;
    }
  }
}

TEngineCode TPdxHandle::CacheCurrent() {
  // A failed walk leaves Current on the record asked for, not where the walk stopped.
  return GoToRecord(Current);
}

TEngineCode TPdxHandle::FetchRecord(std::uint8_t* image) {
  if (TEngineCode code = CacheCurrent()) return code;
  return ReadFromCache(Current, image);
}

namespace {

// A read that cannot fetch its record reports the end of the table, except for a damaged chain.
TEngineCode FetchFailure(TEngineCode code) {
  return code == ecInvalidBlock ? ecInvalidBlock : ecEndOfFile;
}

}  // namespace

// Inline: the step of every read, moving a record from the cached block most of the time.
inline TEngineCode TPdxHandle::StepTo(std::uint8_t* image, bool forward) {
  if (!FilterParser->GetText().empty()) SkipToFilterCandidate(forward);
  if (!BlockLoaded || !IsCached(Current)) return FetchRecord(image);
  // The common step of a walk: the record is in the cached block.
  const auto size = static_cast<std::size_t>(GetRecordSize());
  std::uint8_t* slot = CacheRecords + static_cast<std::size_t>(Current - CacheFirst) * size;
  if (image) std::memcpy(image, slot, size);
  CurrentImage = slot;
  ImageRead = true;
  return ecOk;
}

TEngineCode TPdxHandle::ReadCurrent(std::uint8_t* image, TRecInfo* info) {
  if (RecordCount() < Current) return ecEndOfFile;
  if (Current < 1) return ecBeginOfFile;
  if (TEngineCode code = FetchRecord(image)) return FetchFailure(code);
  FillInfo(info);
  return FilterAccepts() ? ecOk : ecEndOfFile;
}

TEngineCode TPdxHandle::ReadNext(std::uint8_t* image, TRecInfo* info) {
  const std::int32_t count = RecordCount();
  for (;;) {
    if (Current <= count) ++Current;
    if (Current > count) return ecEndOfFile;
    if (TEngineCode code = StepTo(image, true)) return FetchFailure(code);
    FillInfo(info);
    if (FilterAccepts()) return ecOk;
  }
}

TEngineCode TPdxHandle::ReadPrior(std::uint8_t* image, TRecInfo* info) {
  for (;;) {
    if (Current >= 1) --Current;
    if (Current < 1) return ecBeginOfFile;
    if (TEngineCode code = StepTo(image, false)) return FetchFailure(code);
    FillInfo(info);
    if (FilterAccepts()) return ecOk;
  }
}

TEngineCode TPdxHandle::ReadFirstImage(std::uint8_t* image) {
  TPdxHeader* h = PdxHeader();
  if (RecordCount() < 1) return ecEndOfFile;
  const std::int32_t size = RecordSize();
  std::int32_t block = h->FirstBlock();
  for (std::int32_t steps = 0; block != 0; ++steps) {
    if (block < 1 || block > h->FileBlocks() || steps >= h->FileBlocks()) return ecInvalidBlock;
    std::uint8_t blockHeader[kBlockHeaderSize];
    std::int32_t records = 0;
    if (TEngineCode code = ReadBlockHeader(block, blockHeader)) return code;
    if (TEngineCode code = BlockRecords(blockHeader, records)) return code;
    if (records > 0) {
      std::int64_t got = 0;
      if (!ReadAt(h->BlockOffset(block) + kBlockHeaderSize, image, static_cast<std::size_t>(size),
                  got))
        return ecCannotSeekFile;
      return got == size ? ecOk : ecCannotReadFile;
    }
    block = GetLE16(blockHeader + kNextField);
  }
  return ecEndOfFile;
}

std::int64_t TPdxHandle::RecordOffset(std::int32_t n) {
  return PdxHeader()->BlockOffset(CurrentBlock) + kBlockHeaderSize +
         static_cast<std::int64_t>(RecordSize()) * (n - CacheFirst);
}

TEngineCode TPdxHandle::CacheDelete(std::int32_t n) {
  if (!IsCached(n)) return ecRecordNotFound;
  const std::size_t size = static_cast<std::size_t>(RecordSize());
  std::uint8_t* slot = CacheSlot(n);
  const auto after = static_cast<std::size_t>(CacheFirst + CacheCount - 1 - n);
  std::memmove(slot, slot + size, after * size);
  --CacheCount;
  return ecOk;
}

// --- bookmarks ------------------------------------------------------------------------------

void TPdxHandle::GetBookmark(std::uint8_t* bookmark) const {
  const std::int32_t values[3] = {CurrentBlock, CacheFirst, Current};
  std::memcpy(bookmark, values, sizeof values);
}

TEngineCode TPdxHandle::SetBookmark(const std::uint8_t* bookmark) {
  std::int32_t values[3];
  std::memcpy(values, bookmark, sizeof values);
  const auto [block, first, current] = values;
  if (current < 1) return GoBeforeFirst();
  if (current > RecordCount()) return GoAfterLast();
  if (!BlockLoaded || block != CurrentBlock) {
    // The block is a hint: when it cannot be loaded the next read walks to the record by number.
    WalkDirection = 0;
    Current = current;
    if (LoadBlock(block, false) == ecOk) {
      CacheFirst = first;
      // A block that no longer holds the record (emptied by a delete and freed since the
      // bookmark was taken) has free-list links, no guide to the chain.
      if (!IsCached(current)) ForgetBlock();
    }
  }
  Current = current;
  return ecOk;
}

// --- writing --------------------------------------------------------------------------------

TEngineCode TPdxHandle::SeekCurrent() {
  if (Current < 1 || Current > RecordCount()) return ecNotCurrentRecord;
  if (TEngineCode code = CacheCurrent()) return code;
  return FileHandle.Seek(RecordOffset(Current)) ? ecOk : ecCannotSeekFile;
}

TEngineCode TPdxHandle::WriteAt(std::int64_t offset, const void* data, std::size_t size) {
  if (!FileHandle.Seek(offset)) return ecCannotSeekFile;
  return FileHandle.Write(data, size) == static_cast<std::int64_t>(size) ? ecOk : ecCannotWriteFile;
}

TEngineCode TPdxHandle::WriteBlockField(std::int32_t block, int field, std::int32_t value) {
  if (block < 1) return ecOk;  // a link to no block is not written
  if (block > PdxHeader()->FileBlocks()) return ecInvalidBlock;
  std::uint8_t bytes[2];
  Put16(bytes, value);
  return WriteAt(PdxHeader()->BlockOffset(block) + field, bytes, sizeof bytes);
}

TEngineCode TPdxHandle::WriteBlockHeader(std::int32_t block, std::int32_t next, std::int32_t prev,
                                         std::int32_t records) {
  if (block < 1 || block > PdxHeader()->FileBlocks()) return ecInvalidBlock;
  std::uint8_t bytes[kBlockHeaderSize];
  Put16(bytes + kNextField, next);
  Put16(bytes + kPrevField, prev);
  Put16(bytes + kOffsetField, (records - 1) * RecordSize());
  return WriteAt(PdxHeader()->BlockOffset(block), bytes, sizeof bytes);
}

// New blocks at the end of the file holding `count` images laid end to end (one empty block
// for none), linked after the header's last block and written in one piece; the header is
// updated in memory.
TEngineCode TPdxHandle::AppendBlocks(const std::uint8_t* images, std::int32_t count) {
  TPdxHeader* h = PdxHeader();
  const std::int32_t perBlock = CacheCapacity;
  const std::int32_t blocks = count == 0 ? 1 : (count + perBlock - 1) / perBlock;
  if (h->FileBlocks() + blocks > kMaxBlocks) return ecCannotWriteFile;
  const std::int32_t first = h->FileBlocks() + 1;
  const std::int32_t oldLast = h->LastBlock();
  const auto blockSize = static_cast<std::size_t>(h->BlockSize());
  const auto size = static_cast<std::size_t>(RecordSize());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(blocks) * blockSize, 0);
  for (std::int32_t b = 0; b < blocks; ++b) {
    std::uint8_t* block = bytes.data() + static_cast<std::size_t>(b) * blockSize;
    const std::int32_t records = std::min(perBlock, count - b * perBlock);
    Put16(block + kNextField, b + 1 < blocks ? first + b + 1 : 0);
    Put16(block + kPrevField, b == 0 ? oldLast : first + b - 1);
    Put16(block + kOffsetField, (records - 1) * RecordSize());
    if (records > 0) {
      std::memcpy(block + kBlockHeaderSize, images + static_cast<std::size_t>(b * perBlock) * size,
                  static_cast<std::size_t>(records) * size);
    }
  }
  if (TEngineCode code = WriteAt(h->BlockOffset(first), bytes.data(), bytes.size())) return code;
  h->SetFileBlocks(static_cast<std::uint16_t>(first + blocks - 1));
  h->SetUsedBlocks(static_cast<std::uint16_t>(h->UsedBlocks() + blocks));
  for (std::int32_t b = 0; b < blocks; ++b) h->IncrementAppendedBlocks();
  if (h->UsedBlocks() == blocks || h->FirstBlock() == 0)
    h->SetFirstBlock(static_cast<std::uint16_t>(first));
  h->SetLastBlock(static_cast<std::uint16_t>(first + blocks - 1));
  return WriteBlockField(oldLast, kNextField, first);
}

// Takes the first block of the free list for `image`, linked after the header's last block.
TEngineCode TPdxHandle::TakeFreeBlock(const std::uint8_t* image) {
  TPdxHeader* h = PdxHeader();
  const std::int32_t block = h->FreeBlock();
  const std::int32_t oldLast = h->LastBlock();
  if (block < 1 || block > h->FileBlocks() || block == oldLast) return ecInvalidBlock;
  std::uint8_t blockHeader[kBlockHeaderSize];
  if (TEngineCode code = ReadBlockHeader(block, blockHeader)) return code;
  const std::int32_t nextFree = GetLE16(blockHeader + kNextField);
  const auto size = static_cast<std::size_t>(RecordSize());
  if (TEngineCode code = WriteAt(h->BlockOffset(block) + kBlockHeaderSize, image, size))
    return code;
  if (TEngineCode code = WriteBlockHeader(block, 0, oldLast, 1)) return code;
  if (TEngineCode code = WriteBlockField(nextFree, kPrevField, 0)) return code;
  if (TEngineCode code = WriteBlockField(oldLast, kNextField, block)) return code;
  h->SetUsedBlocks(static_cast<std::uint16_t>(h->UsedBlocks() + 1));
  h->SetLastBlock(static_cast<std::uint16_t>(block));
  h->SetFreeBlock(static_cast<std::uint16_t>(nextFree));
  return ecOk;
}

TEngineCode TPdxHandle::DoAppendRecord(const std::uint8_t* image, bool writeHeader) {
  if (ReadOnly) return ecTableReadOnly;
  if (TEngineCode code = CheckWritable()) return code;
  const bool keyed = PdxHeader()->IsKeyed();
  // A key another record holds is refused before any blob value goes into the ".mb".
  if (keyed)
    if (TEngineCode code = KeyTaken(image)) return code;
  if (TEngineCode code = BlobWriter->Store(nullptr, image)) return code;
  const TEngineCode code = keyed ? KeyedAppend(image, writeHeader) : AppendImages(image, 1);
  BlobWriter->Finish(code == ecOk);
  return code;
}

TEngineCode TPdxHandle::DoAppendRecords(const std::uint8_t* images, std::int32_t count) {
  // Keys and blob values are looked after record by record.
  if (PdxHeader()->IsKeyed() || BlobWriter->HasBlobFields()) {
    return TDsCustomHandle::DoAppendRecords(images, count);
  }
  if (ReadOnly) return ecTableReadOnly;
  if (TEngineCode code = CheckWritable()) return code;
  return AppendImages(images, count);
}

TEngineCode TPdxHandle::DoWriteCurrent(const std::uint8_t* image) {
  if (ReadOnly) return ecTableReadOnly;
  if (TEngineCode code = CheckWritable()) return code;
  if (Current < 1 || Current > RecordCount()) return ecNotCurrentRecord;
  const bool keyed = PdxHeader()->IsKeyed();
  if (keyed)
    if (TEngineCode code = KeyChangeAllowed(image)) return code;
  const auto write = [&] {
    return keyed ? KeyedWrite(image) : TDsCustomHandle::DoWriteCurrent(image);
  };
  if (!BlobWriter->HasBlobFields()) return write();
  std::vector<std::uint8_t> old(static_cast<std::size_t>(RecordSize()));
  if (TEngineCode code = FetchRecord(old.data())) return code;
  if (TEngineCode code = BlobWriter->Store(old.data(), image)) return code;
  const TEngineCode code = write();
  BlobWriter->Finish(code == ecOk);
  return code;
}

TEngineCode TPdxHandle::DoDeleteCurrent(bool writeHeader) {
  if (ReadOnly) return ecTableReadOnly;
  if (TEngineCode code = CheckWritable()) return code;
  const auto remove = [&] {
    return PdxHeader()->IsKeyed() ? KeyedDelete(writeHeader)
                                  : TDsCustomHandle::DoDeleteCurrent(writeHeader);
  };
  if (!BlobWriter->HasBlobFields()) return remove();
  std::vector<std::uint8_t> old(static_cast<std::size_t>(RecordSize()));
  if (Current < 1 || Current > RecordCount()) return ecNotCurrentRecord;
  if (TEngineCode code = FetchRecord(old.data())) return code;
  const TEngineCode code = remove();
  if (code == ecOk) BlobWriter->Release(old.data());
  return code;
}

// The cached last block takes `count` more images: they and the offset field that makes them
// count in one write, from the field to the end of the new records.
TEngineCode TPdxHandle::FillLastBlock(const std::uint8_t* images, std::int32_t count) {
  const auto size = static_cast<std::size_t>(RecordSize());
  const auto held = static_cast<std::size_t>(CacheCount) * size;
  const auto added = static_cast<std::size_t>(count) * size;
  std::vector<std::uint8_t> bytes(kBlockHeaderSize - kOffsetField + held + added);
  Put16(bytes.data(), (CacheCount + count - 1) * RecordSize());
  std::memcpy(bytes.data() + kBlockHeaderSize - kOffsetField, Cache.data(), held);
  std::memcpy(bytes.data() + kBlockHeaderSize - kOffsetField + held, images, added);
  const std::int64_t at = PdxHeader()->BlockOffset(CurrentBlock) + kOffsetField;
  if (TEngineCode code = WriteAt(at, bytes.data(), bytes.size())) return code;
  std::memcpy(Cache.data() + held, images, added);
  CacheCount += count;
  return ecOk;
}

// `count` records after the last one, laid end to end in `images`: into the last block's free
// slots, then the first free block's, then new blocks.
TEngineCode TPdxHandle::AppendImages(const std::uint8_t* images, std::int32_t count) {
  TPdxHeader* h = PdxHeader();
  const auto size = static_cast<std::size_t>(RecordSize());
  while (count > 0) {
    const std::int32_t last = h->LastBlock();
    // The cached last block is as the file holds it: every write to it also goes to the cache.
    const bool lastCached = BlockLoaded && last != 0 && CurrentBlock == last;
    std::int32_t taken = count;
    bool intoCache = false;
    TEngineCode code = ecOk;
    WalkDirection = 0;  // the last block is loaded directly, not reached by a walk
    if (h->FirstBlock() == 0 && last == 0) {
      code = AppendBlocks(images, count);
    } else if (!lastCached && (code = LoadBlock(last, false)) != ecOk) {
      return code;
    } else if (CacheCount < CacheCapacity) {
      taken = std::min(count, CacheCapacity - CacheCount);
      code = FillLastBlock(images, taken);
      intoCache = true;
    } else if (h->FreeBlock() != 0) {
      taken = 1;  // the block is then the last, cached, and takes the rest
      code = TakeFreeBlock(images);
    } else {
      code = AppendBlocks(images, count);
    }
    if (code != ecOk) {
      ForgetBlock();
      return code;
    }
    h->SetRecordCount(h->GetRecordCount() + taken);
    images += static_cast<std::size_t>(taken) * size;
    count -= taken;
    // Stand on the new last record, its block cached, as a backward walk from the end would
    // number it.
    Current = RecordCount();
    if (intoCache) {
      CacheFirst = Current - CacheCount + 1;
    } else {
      WalkDirection = 0;
      if ((code = LoadBlock(h->LastBlock(), false)) != ecOk) return code;
    }
  }
  return ecOk;
}

TEngineCode TPdxHandle::WriteStatus(std::uint8_t status) {
  if (status != 3) return ecOk;
  // A keyed table keeps no empty block in its chain, which its index could not list; an
  // unkeyed one keeps its first block.
  const bool onlyBlock = NextBlock == 0 && PrevBlock == 0;
  const bool keepEmpty =
      PdxHeader()->IsKeyed() ? onlyBlock : CurrentBlock == PdxHeader()->FirstBlock();
  if (CacheCount < 2 && !keepEmpty) return FreeCurrentBlock();
  // Shift the records after the current one down over it.
  const auto size = static_cast<std::size_t>(RecordSize());
  const auto after = static_cast<std::size_t>(CacheFirst + CacheCount - 1 - Current);
  if (after > 0)
    if (TEngineCode code = WriteAt(RecordOffset(Current), CacheSlot(Current + 1), after * size))
      return code;
  return WriteBlockField(CurrentBlock, kOffsetField, (CacheCount - 2) * RecordSize());
}

// The current block loses its last record: it leaves the chain and heads the free list.
TEngineCode TPdxHandle::FreeCurrentBlock() {
  TPdxHeader* h = PdxHeader();
  const std::int32_t block = CurrentBlock;
  const std::int32_t oldFree = h->FreeBlock();
  if (TEngineCode code = WriteBlockHeader(block, oldFree, 0, 0)) return code;
  if (h->FirstBlock() == block) h->SetFirstBlock(static_cast<std::uint16_t>(NextBlock));
  if (h->LastBlock() == block) h->SetLastBlock(static_cast<std::uint16_t>(PrevBlock));
  if (h->UsedBlocks() > 0) h->SetUsedBlocks(static_cast<std::uint16_t>(h->UsedBlocks() - 1));
  h->SetFreeBlock(static_cast<std::uint16_t>(block));
  if (TEngineCode code = WriteBlockField(oldFree, kPrevField, block)) return code;
  if (TEngineCode code = WriteBlockField(PrevBlock, kNextField, NextBlock)) return code;
  return WriteBlockField(NextBlock, kPrevField, PrevBlock);
}
