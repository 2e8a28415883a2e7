// Writes to a keyed table: records stay in key order along the chain (an append goes into the
// block whose key range holds it, a full block splits in two), no two records share a key, and
// the ".px" is rewritten from the chain's blocks after every write.
#include <algorithm>
#include <cstring>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "paradox/DsCP.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "paradox/PdxKey.h"
#include "paradox/PdxPrimaryIndex.h"

namespace {

// Keeps KeyBlocks, an in-memory list of the blocks that hold records with their first keys and
// counts, in step with the table file, and uses it to place, find and move records by key.
// CheckWritable must run first: it creates Key, fills KeyBlocks by scanning the chain and prepares
// IndexFile, which the other methods rely on. FindKeyPlace turns a key into a list entry and a
// position, which the append and lookup paths then act on. After a change the list is updated,
// IndexDirty is set, and WriteIndex copies the list into the index file. An append or lookup ends
// in StandOn, which turns entry and position back into a record number.
constexpr int kBlockHeaderSize = 6;
constexpr int kNextField = 0, kPrevField = 2, kOffsetField = 4;
// Block numbers are stored in 16-bit link fields, so a higher number could not be linked.
constexpr std::int32_t kMaxBlocks = 0xFFFF;

// A path without a slash comes back whole; "data/orders.px" gives "orders.px".
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// WriteCheck is -1 while the answer is unknown. A failed append or delete sets it back to -1, so
// the next call scans the chain again and rebuilds KeyBlocks from the file.
TEngineCode TPdxHandle::CheckWritable() {
  if (WriteCheck < 0) WriteCheck = PrepareWrites();
  return static_cast<TEngineCode>(WriteCheck);
}

TEngineCode TPdxHandle::PrepareWrites() {
  if (!PdxSecondaryIndexFiles(FileName).empty()) return ecSecondaryIndexes;
  return CheckPrimaryIndex();
}

// Key has to be ready before ScanKeyBlocks, which compares with it. IndexFile is filled on both
// paths, from the open index or with a new header, because WriteIndex does nothing without it.
TEngineCode TPdxHandle::CheckPrimaryIndex() {
  TPdxHeader* h = PdxHeader();
  if (!h->IsKeyed()) return ecOk;
  Key = std::make_unique<TPdxKey>();
  if (TEngineCode code =
          Key->Init(*h, h->KeyFields(), FromFileTable(static_cast<CP_TYPE>(CodePage))))
    return code;
  if (TEngineCode code = ScanKeyBlocks()) return code;
  IndexFile = std::make_unique<TPdxIndexFile>();
  if (PxFileHandle.IsOpen()) {
    if (TEngineCode code =
            PdxReadPrimaryIndex(PxFileHandle, Key->Size(), h->KeyFields(), *IndexFile))
      return code;
    return MatchIndex(*IndexFile);
  }
  std::vector<std::uint8_t> descriptors;
  // Each key field adds two bytes, its type and its size; for a BCD field the second byte is the
  // number of places instead.
  for (int i = 0; i < h->KeyFields(); ++i) {
    auto* field = static_cast<TPdxField*>(h->FieldByIndex(i));
    descriptors.push_back(field->TypeByte);
    descriptors.push_back(static_cast<std::uint8_t>(field->TypeByte == pxfBCD ? field->GetPlaces()
                                                                              : field->GetSize()));
  }
  // Only the header is built here. The index file itself is created by WriteIndex, after the first
  // change to the records.
  IndexFile->Header = PdxNewIndexHeader(h->Image.data(), descriptors.data(), h->KeyFields(),
                                        Key->Size(), BaseName(PdxCompanionPath(FileName, ".px")));
  return ecOk;
}

// Reads the chain once: the blocks that hold records, their first keys and counts, checking
// that every key is above the one before it and that the records add up to the header's count.
TEngineCode TPdxHandle::ScanKeyBlocks() {
  TPdxHeader* h = PdxHeader();
  KeyBlocks.clear();
  const auto size = static_cast<std::size_t>(RecordSize());
  // One buffer of a full block serves the whole scan, since BlockRecords refuses a count above
  // what a block holds.
  std::vector<std::uint8_t> records(static_cast<std::size_t>(CacheCapacity) * size);
  std::vector<std::uint8_t> last;
  std::int64_t total = 0;
  std::int32_t block = h->FirstBlock();
  for (std::int32_t steps = 0; block != 0; ++steps) {
    // A chain without a loop visits each block at most once. In a file of 3 blocks, steps 0, 1 and
    // 2 are allowed and a fourth visit answers ecInvalidBlock.
    if (block < 1 || block > h->FileBlocks() || steps >= h->FileBlocks()) return ecInvalidBlock;
    std::uint8_t blockHeader[kBlockHeaderSize];
    std::int32_t count = 0;
    if (TEngineCode code = ReadBlockHeader(block, blockHeader)) return code;
    if (TEngineCode code = BlockRecords(blockHeader, count)) return code;
    std::int64_t got = 0;
    if (!ReadAt(h->BlockOffset(block) + kBlockHeaderSize, records.data(), count * size, got))
      return ecCannotSeekFile;
    if (got != static_cast<std::int64_t>(count * size)) return ecCannotReadFile;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint8_t* record = records.data() + i * size;
      // Equal keys fail as well as descending ones. The key is the first Key->Size() bytes of a
      // record, and `last` carries over from block to block, so the order is also checked across
      // block borders.
      if (!last.empty() && Key->Compare(last.data(), record) >= 0) return ecIndexMismatch;
      last.assign(record, record + Key->Size());
    }
    // An empty block has no first key to list, so it stays in the chain but not in KeyBlocks.
    if (count > 0)
      KeyBlocks.push_back(
          {std::vector<std::uint8_t>(records.begin(), records.begin() + Key->Size()), block,
           count});
    total += count;
    block = GetLE16(blockHeader + kNextField);
  }
  return total == h->GetRecordCount() ? ecOk : ecIndexMismatch;
}

// Entries are compared pairwise, so the same blocks listed in another order also count as a
// mismatch.
TEngineCode TPdxHandle::MatchIndex(const TPdxIndexFile& index) const {
  if (index.Entries.size() != KeyBlocks.size()) return ecIndexMismatch;
  for (std::size_t i = 0; i < KeyBlocks.size(); ++i) {
    const TPdxIndexEntry& a = index.Entries[i];
    const TPdxIndexEntry& b = KeyBlocks[i];
    if (a.Block != b.Block || a.Count != b.Count || Key->Compare(a.Key.data(), b.Key.data()) != 0)
      return ecIndexMismatch;
  }
  return ecOk;
}

// IndexDirty is cleared only after a complete write, so a failure leaves the index marked as out
// of date.
TEngineCode TPdxHandle::WriteIndex() {
  if (!IndexDirty || !IndexFile) return ecOk;
  if (!PxFileHandle.IsOpen() &&
      !PxFileHandle.Open(PdxCompanionPath(FileName, ".px"),
                         fmCreate | (OpenMode & (fmShareExclusive | fmShareDenyNone)))) {
    NoteFileFault(PxFileHandle);
    return ecCannotCreateFile;
  }
  // The entries are replaced as a whole, while the header read or built by CheckPrimaryIndex is
  // kept.
  IndexFile->Entries = KeyBlocks;
  if (TEngineCode code = PdxWritePrimaryIndex(PxFileHandle, *IndexFile, Key->Size())) {
    NoteFileFault(PxFileHandle);
    WriteCheck = ecIndexMismatch;  // the index on disk is no longer known to match
    return code;
  }
  IndexDirty = false;
  return ecOk;
}

// KeyBlocks must not be empty, as an entry is always taken from it; callers test this first. The
// block is read from the file into `records`, leaving the cache alone.
TEngineCode TPdxHandle::FindKeyPlace(const std::uint8_t* image, std::size_t& entry,
                                     std::vector<std::uint8_t>& records, std::int32_t& position,
                                     bool& found) {
  const auto size = static_cast<std::size_t>(RecordSize());
  // The last block whose first key is not above the key; the first block for a key below all.
  auto after = std::upper_bound(KeyBlocks.begin(), KeyBlocks.end(), image,
                                [this](const std::uint8_t* key, const TPdxIndexEntry& e) {
                                  return Key->Compare(key, e.Key.data()) < 0;
                                });
  // With first keys 10, 20 and 30, key 25 stops at the block of 30 and gives entry 1; key 5 stops
  // at the first block and gives entry 0.
  entry = after == KeyBlocks.begin() ? 0 : static_cast<std::size_t>(after - KeyBlocks.begin()) - 1;
  const TPdxIndexEntry& e = KeyBlocks[entry];
  records.assign((static_cast<std::size_t>(e.Count) + 1) * size, 0);
  if (!FileHandle.Seek(PdxHeader()->BlockOffset(e.Block) + kBlockHeaderSize))
    return ecCannotSeekFile;
  if (FileHandle.Read(records.data(), e.Count * size) != static_cast<std::int64_t>(e.Count * size))
    return ecCannotReadFile;
  // Finds the first record whose key is not below the one sought. For keys 20, 22, 26, 28 and key
  // 25, hi drops to 2, then lo rises to 2: position 2, not found, which is where the record would
  // go.
  std::int32_t lo = 0, hi = e.Count;
  while (lo < hi) {
    const std::int32_t mid = (lo + hi) / 2;
    if (Key->Compare(records.data() + mid * size, image) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  position = lo;
  found = lo < e.Count && Key->Compare(records.data() + lo * size, image) == 0;
  return ecOk;
}

// `count` must be at least 1, because the offset field holds the start of the last record: 3
// records of 100 bytes give 200. The head of the free list is used before the file is made longer.
TEngineCode TPdxHandle::InsertBlockAfter(std::int32_t after, const std::uint8_t* records,
                                         std::int32_t count, std::int32_t& block) {
  TPdxHeader* h = PdxHeader();
  std::uint8_t afterHeader[kBlockHeaderSize];
  if (TEngineCode code = ReadBlockHeader(after, afterHeader)) return code;
  const std::int32_t next = GetLE16(afterHeader + kNextField);
  const bool reuse = h->FreeBlock() != 0;
  std::int32_t nextFree = 0;
  if (reuse) {
    block = h->FreeBlock();
    // A free list that leads outside the file or back to `after` is refused before anything is
    // written.
    if (block < 1 || block > h->FileBlocks() || block == after) return ecInvalidBlock;
    std::uint8_t freeHeader[kBlockHeaderSize];
    if (TEngineCode code = ReadBlockHeader(block, freeHeader)) return code;
    nextFree = GetLE16(freeHeader + kNextField);
  } else {
    if (h->FileBlocks() >= kMaxBlocks) return ecCannotWriteFile;
    block = h->FileBlocks() + 1;
  }
  const auto size = static_cast<std::size_t>(RecordSize());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(h->BlockSize()), 0);
  PutLE16(bytes.data() + kNextField, static_cast<std::uint16_t>(next));
  PutLE16(bytes.data() + kPrevField, static_cast<std::uint16_t>(after));
  PutLE16(bytes.data() + kOffsetField, static_cast<std::uint16_t>((count - 1) * RecordSize()));
  std::memcpy(bytes.data() + kBlockHeaderSize, records, count * size);
  // The new block is written whole, with its own links set, before its neighbours point to it, so
  // the chain does not lead to a block without contents.
  if (TEngineCode code = WriteAt(h->BlockOffset(block), bytes.data(), bytes.size())) return code;
  if (reuse) {
    if (TEngineCode code = WriteBlockField(nextFree, kPrevField, 0)) return code;
    h->SetFreeBlock(static_cast<std::uint16_t>(nextFree));
  } else {
    h->SetFileBlocks(static_cast<std::uint16_t>(block));
    h->IncrementAppendedBlocks();
  }
  if (TEngineCode code = WriteBlockField(after, kNextField, block)) return code;
  if (TEngineCode code = WriteBlockField(next, kPrevField, block)) return code;
  if (h->LastBlock() == after) h->SetLastBlock(static_cast<std::uint16_t>(block));
  h->SetUsedBlocks(static_cast<std::uint16_t>(h->UsedBlocks() + 1));
  return ecOk;
}

// Key and KeyBlocks must be current. A duplicate key is refused before any write, and each
// successful branch leaves `entry` and `position` on the new record for StandOn.
TEngineCode TPdxHandle::KeyedAppend(const std::uint8_t* image, bool writeHeader) {
  TPdxHeader* h = PdxHeader();
  const auto size = static_cast<std::size_t>(RecordSize());
  const auto keyOf = [this](const std::uint8_t* record) {
    return std::vector<std::uint8_t>(record, record + Key->Size());
  };
  // The cached copy of a block would no longer match once the file is written below.
  ForgetBlock();
  WalkDirection = 0;
  std::size_t entry = 0;
  std::int32_t position = 0;
  TEngineCode code = ecOk;
  if (KeyBlocks.empty()) {
    // No records: the chain's one empty block takes the record, or a first block is made.
    if (h->FirstBlock() != 0) {
      const std::int32_t block = h->FirstBlock();
      code = WriteAt(h->BlockOffset(block) + kBlockHeaderSize, image, size);
      // Offset 0 means one record, as the last one starts at the beginning of the record area.
      if (code == ecOk) code = WriteBlockField(block, kOffsetField, 0);
    } else {
      code = AppendBlocks(image, 1);
    }
    if (code == ecOk) KeyBlocks.push_back({keyOf(image), h->FirstBlock(), 1});
  } else {
    std::vector<std::uint8_t> records;
    bool found = false;
    if ((code = FindKeyPlace(image, entry, records, position, found))) return code;
    if (found) return ecKeyViolation;
    TPdxIndexEntry& e = KeyBlocks[entry];
    const std::int32_t count = e.Count;
    std::uint8_t* at = records.data() + position * size;
    // FindKeyPlace left room for one more record. With 4 records and position 2, the last two move
    // up one place.
    std::memmove(at + size, at, (count - position) * size);
    std::memcpy(at, image, size);
    const std::int64_t recordsAt = h->BlockOffset(e.Block) + kBlockHeaderSize;
    if (count < CacheCapacity) {
      // Records before `position` are unchanged, so only the rest is written. The offset field
      // follows: `count` old records plus one new put the last at count * RecordSize().
      code = WriteAt(recordsAt + position * static_cast<std::int64_t>(size), at,
                     (count + 1 - position) * size);
      if (code == ecOk) code = WriteBlockField(e.Block, kOffsetField, count * RecordSize());
      if (code == ecOk) {
        ++e.Count;
        // Position 0 means the new key is below all others in the table, so the block's listed
        // first key changes.
        if (position == 0) e.Key = keyOf(image);
      }
    } else if (entry + 1 == KeyBlocks.size() && position == count) {
      // After the last key: a new last block, so that records added in key order fill
      // their blocks.
      std::int32_t block = 0;
      code = InsertBlockAfter(e.Block, image, 1, block);
      if (code == ecOk) {
        KeyBlocks.push_back({keyOf(image), block, 1});
        ++entry;
        position = 0;
      }
    } else {
      // A full block splits: its upper half moves to a new block after it.
      const std::int32_t total = count + 1;
      // With room for 4 records, a fifth makes total 5: 3 stay and 2 move to the new block.
      const std::int32_t left = (total + 1) / 2;
      std::int32_t block = 0;
      // The upper half is stored in the new block before the old block is rewritten and its count
      // lowered, so a failed insert does not cost the old block its records.
      code = InsertBlockAfter(e.Block, records.data() + left * size, total - left, block);
      if (code == ecOk) code = WriteAt(recordsAt, records.data(), left * size);
      if (code == ecOk) code = WriteBlockField(e.Block, kOffsetField, (left - 1) * RecordSize());
      if (code == ecOk) {
        // `e` is updated before the insert, which can reallocate KeyBlocks and leave the reference
        // dangling.
        e.Count = left;
        e.Key = keyOf(records.data());
        KeyBlocks.insert(KeyBlocks.begin() + static_cast<std::ptrdiff_t>(entry) + 1,
                         {keyOf(records.data() + left * size), block, total - left});
        // With left 3, position 3 becomes position 0 of the new block, while position 2 stays in
        // the old one.
        if (position >= left) {
          ++entry;
          position -= left;
        }
      }
    }
  }
  if (code != ecOk) {
    WriteCheck = -1;  // what the file holds is read again before the next write
    return code;
  }
  h->SetRecordCount(h->GetRecordCount() + 1);
  IndexDirty = true;
  const TEngineCode finished = FinishKeyedWrite(writeHeader);
  const TEngineCode stood = StandOn(entry, position);
  // The cursor is placed even when the index write failed, but that failure is the code returned.
  return finished != ecOk ? finished : stood;
}

// The header reaches the file when the operation commits; the index is rewritten now, inside
// the operation.
TEngineCode TPdxHandle::FinishKeyedWrite(bool writeHeader) {
  if (!writeHeader) return ecOk;
  return WriteIndex();
}

// Record numbers count from 1 along KeyBlocks. With counts 4, 3 and 5, entry 2 and position 1 give
// first 8 and Current 9. Current holds the block's first record during LoadBlock, which expects
// that for a forward load, and moves to the wanted one afterwards.
TEngineCode TPdxHandle::StandOn(std::size_t entry, std::int32_t position) {
  std::int32_t first = 1;
  for (std::size_t i = 0; i < entry; ++i) first += KeyBlocks[i].Count;
  Current = first;
  WalkDirection = 0;
  if (TEngineCode code = LoadBlock(KeyBlocks[entry].Block, true)) return code;
  Current = first + position;
  return ecOk;
}

TEngineCode TPdxHandle::GoToKey(const std::uint8_t* image) {
  if (!PdxHeader()->IsKeyed()) return ecInvalidParameter;
  // Needed even for a lookup, because it builds the Key and KeyBlocks that FindKeyPlace searches.
  if (TEngineCode code = CheckWritable()) return code;
  if (KeyBlocks.empty()) return ecRecordNotFound;
  std::size_t entry = 0;
  std::vector<std::uint8_t> records;
  std::int32_t position = 0;
  bool found = false;
  if (TEngineCode code = FindKeyPlace(image, entry, records, position, found)) return code;
  if (!found) return ecRecordNotFound;
  ForgetBlock();
  return StandOn(entry, position);
}

TEngineCode TPdxHandle::KeyTaken(const std::uint8_t* image) {
  if (KeyBlocks.empty()) return ecOk;
  std::size_t entry = 0;
  std::vector<std::uint8_t> records;
  std::int32_t position = 0;
  bool found = false;
  if (TEngineCode code = FindKeyPlace(image, entry, records, position, found)) return code;
  return found ? ecKeyViolation : ecOk;
}

// Once the current record's own key is ruled out, a match found by KeyTaken must belong to another
// record.
TEngineCode TPdxHandle::KeyChangeAllowed(const std::uint8_t* image) {
  if (TEngineCode code = SeekCurrent()) return code;
  if (Key->Compare(CacheSlot(Current), image) == 0) return ecOk;
  return KeyTaken(image);
}

// KeyChangeAllowed must have passed: on a changed key the old record is removed first, and
// KeyedAppend would refuse a duplicate only after that. With the key unchanged, the record is
// overwritten in place and KeyBlocks stays valid.
TEngineCode TPdxHandle::KeyedWrite(const std::uint8_t* image) {
  if (TEngineCode code = SeekCurrent()) return code;
  if (Key->Compare(CacheSlot(Current), image) == 0) return TDsCustomHandle::DoWriteCurrent(image);
  // The key changes: the record leaves its place and goes to the one its new key has.
  const std::vector<std::uint8_t> record(image, image + RecordSize());
  // False holds back the index here; the append that follows writes it for both steps.
  if (TEngineCode code = KeyedDelete(false)) return code;
  return KeyedAppend(record.data(), true);
}

TEngineCode TPdxHandle::KeyedDelete(bool writeHeader) {
  if (TEngineCode code = SeekCurrent()) return code;
  // Noted before the delete, which can change CurrentBlock.
  const std::int32_t block = CurrentBlock;
  if (TEngineCode code = TDsCustomHandle::DoDeleteCurrent(false)) {
    WriteCheck = -1;
    return code;
  }
  auto it = std::find_if(KeyBlocks.begin(), KeyBlocks.end(),
                         [block](const TPdxIndexEntry& e) { return e.Block == block; });
  if (it != KeyBlocks.end()) {
    // Cache and CacheCount now describe what is left in the block. Removing key 20 from 20, 22, 26
    // leaves count 2 and first key 22; a block left with no records drops out of the list.
    if (CacheCount == 0) {
      KeyBlocks.erase(it);
    } else {
      it->Count = CacheCount;
      it->Key.assign(Cache.data(), Cache.data() + Key->Size());
    }
  }
  IndexDirty = true;
  return FinishKeyedWrite(writeHeader);
}
