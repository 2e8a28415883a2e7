#include "paradox/PdxBlobSpace.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"
#include "engine/DsFile.h"

namespace {

constexpr std::int64_t kUnit = 4096;
constexpr std::uint8_t kOwnType = 2, kSharedType = 3, kFreeType = 4;
constexpr int kOwnHeader = 9;
constexpr int kEntryTable = 12;
constexpr int kEntrySize = 5;
constexpr int kChunk = 16;
constexpr int kFirstChunk = 21;  // after the entry table: (12 + 64 * 5) rounded up to a chunk
constexpr int kBlockChunks = static_cast<int>(kUnit / kChunk);
constexpr std::uint32_t kOwnIndex = 0xFF;
constexpr std::uint16_t kModification = 1;
constexpr std::int64_t kMaxUnits = 0xFFFF;          // a block's size field is 16 bits
constexpr std::int64_t kLocatorLimit = 0x100000000;  // offsets share 32 bits with the index

}  // namespace

TEngineCode TPdxBlobSpace::WriteAt(std::int64_t offset, const void* data, std::size_t size) {
  TEngineCode code = ecOk;
  if (!file_.Seek(offset))
    code = ecCannotSeekFile;
  else if (file_.Write(data, size) != static_cast<std::int64_t>(size))
    code = ecCannotWriteFile;
  // What the file holds after a failed write is not known here: read it again next time.
  if (code != ecOk) Forget();
  return code;
}

TEngineCode TPdxBlobSpace::Load() {
  if (loaded_) return ecOk;
  free_.clear();
  shared_.clear();
  roomy_.clear();
  roomyAt_.clear();
  const std::int64_t size = file_.Size();
  if (size < 0) return ecCannotSeekFile;
  std::uint8_t head[kEntryTable + kEntries * kEntrySize];
  std::int64_t offset = 0;
  while (offset < size) {
    if (!file_.Seek(offset)) return ecCannotSeekFile;
    const std::int64_t got = file_.Read(head, sizeof head);
    if (got < 0) return ecCannotReadFile;
    const std::uint8_t type = head[0];
    const std::int64_t units = got >= 3 ? GetLE16(head + 1) : 0;
    // Every block is of a kind this writer knows; anything else is a file it cannot change
    // without risk to the values it holds. The last block may end past the file's end (pxlib
    // writes no padding after the last value); new space then starts after it.
    if (units == 0) return ecInvalidDatabaseFile;
    if ((offset == 0) != (type == 0)) return ecInvalidDatabaseFile;
    if (type == kSharedType) {
      if (units != 1 || got < static_cast<std::int64_t>(sizeof head)) return ecInvalidDatabaseFile;
      TShared block;
      for (int i = 0; i < kEntries; ++i) {
        const std::uint8_t* entry = head + kEntryTable + kEntrySize * i;
        if (entry[0] == 0) continue;
        if (entry[0] < kFirstChunk || entry[1] == 0 || entry[0] + entry[1] > kBlockChunks)
          return ecInvalidDatabaseFile;
        block.start[static_cast<std::size_t>(i)] = entry[0];
        block.chunks[static_cast<std::size_t>(i)] = entry[1];
      }
      shared_[offset] = block;
      Track(offset);
    } else if (type == kFreeType) {
      // Free runs side by side count as one.
      auto last = free_.empty() ? free_.end() : std::prev(free_.end());
      if (last != free_.end() && last->first + last->second * kUnit == offset &&
          last->second + units <= kMaxUnits)
        last->second += units;
      else
        free_[offset] = units;
    } else if (type != kOwnType && offset != 0) {
      return ecInvalidDatabaseFile;
    }
    offset += units * kUnit;
  }
  if (offset < kUnit) return ecInvalidDatabaseFile;  // no header block
  end_ = offset;
  loaded_ = true;
  return ecOk;
}

namespace {

// The gaps of chunks between a shared block's values, in order.
template <typename Visit>
void ForEachGap(const std::array<std::uint8_t, 64>& starts,
                const std::array<std::uint8_t, 64>& sizes, Visit visit) {
  std::vector<std::pair<int, int>> used;
  for (std::size_t i = 0; i < starts.size(); ++i)
    if (starts[i] != 0) used.emplace_back(starts[i], sizes[i]);
  std::sort(used.begin(), used.end());
  int from = kFirstChunk;
  for (const auto& [start, size] : used) {
    if (start > from && visit(from, start - from)) return;
    from = std::max(from, start + size);
  }
  if (kBlockChunks > from) visit(from, kBlockChunks - from);
}

}  // namespace

std::optional<int> TPdxBlobSpace::FindGap(const TShared& block, int chunks) {
  std::optional<int> found;
  ForEachGap(block.start, block.chunks, [&](int start, int size) {
    if (size >= chunks) found = start;
    return found.has_value();
  });
  return found;
}

int TPdxBlobSpace::FreeEntry(const TShared& block) {
  // From the last entry down, as Paradox fills them.
  for (int i = kEntries - 1; i >= 0; --i)
    if (block.start[static_cast<std::size_t>(i)] == 0) return i;
  return -1;
}

void TPdxBlobSpace::Track(std::int64_t offset) {
  if (auto at = roomyAt_.find(offset); at != roomyAt_.end()) {
    roomy_.erase(at->second);
    roomyAt_.erase(at);
  }
  auto it = shared_.find(offset);
  if (it == shared_.end() || FreeEntry(it->second) < 0) return;
  int widest = 0;
  ForEachGap(it->second.start, it->second.chunks, [&](int, int size) {
    widest = std::max(widest, size);
    return false;
  });
  if (widest > 0) roomyAt_[offset] = roomy_.emplace(widest, offset);
}

TEngineCode TPdxBlobSpace::WriteFreeHeader(std::int64_t offset, std::int64_t units) {
  std::uint8_t header[3] = {kFreeType};
  PutLE16(header + 1, static_cast<std::uint16_t>(units));
  return WriteAt(offset, header, sizeof header);
}

TEngineCode TPdxBlobSpace::TakeUnits(std::int64_t units, std::int64_t& offset) {
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < units) continue;
    offset = it->first;
    const std::int64_t rest = it->second - units;
    free_.erase(it);
    if (rest == 0) return ecOk;
    free_[offset + units * kUnit] = rest;
    return WriteFreeHeader(offset + units * kUnit, rest);
  }
  if (end_ + units * kUnit > kLocatorLimit) return ecCannotWriteFile;
  offset = end_;
  end_ += units * kUnit;
  return ecOk;
}

TEngineCode TPdxBlobSpace::FreeUnits(std::int64_t offset, std::int64_t units) {
  // The block itself first, so that no stale header says it is in use.
  if (TEngineCode code = WriteFreeHeader(offset, units)) return code;
  auto next = free_.lower_bound(offset);
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second * kUnit == offset && prev->second + units <= kMaxUnits) {
      offset = prev->first;
      units += prev->second;
      free_.erase(prev);
    }
  }
  if (next != free_.end() && offset + units * kUnit == next->first &&
      units + next->second <= kMaxUnits) {
    units += next->second;
    free_.erase(next);
  }
  free_[offset] = units;
  return WriteFreeHeader(offset, units);
}

TEngineCode TPdxBlobSpace::AllocateShared(const std::uint8_t* bytes, std::uint32_t length,
                                          std::uint32_t& locator) {
  const int chunks = static_cast<int>((length + kChunk - 1) / kChunk);
  std::uint8_t entry[kEntrySize] = {0, static_cast<std::uint8_t>(chunks)};
  PutLE16(entry + 2, kModification);
  entry[4] = static_cast<std::uint8_t>(length - kChunk * (chunks - 1));

  std::int64_t offset = 0;
  int start = kFirstChunk;
  int index = kEntries - 1;
  auto roomy = roomy_.lower_bound(chunks);
  if (roomy != roomy_.end()) {
    offset = roomy->second;
    const TShared& block = shared_[offset];
    start = *FindGap(block, chunks);
    index = FreeEntry(block);
    entry[0] = static_cast<std::uint8_t>(start);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(chunks * kChunk), 0);
    std::memcpy(data.data(), bytes, length);
    if (TEngineCode code = WriteAt(offset + start * kChunk, data.data(), data.size())) return code;
    if (TEngineCode code = WriteAt(offset + kEntryTable + kEntrySize * index, entry, kEntrySize))
      return code;
  } else {
    if (TEngineCode code = TakeUnits(1, offset)) return code;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(kUnit), 0);
    image[0] = kSharedType;
    PutLE16(image.data() + 1, 1);
    entry[0] = static_cast<std::uint8_t>(start);
    std::memcpy(image.data() + kEntryTable + kEntrySize * index, entry, kEntrySize);
    std::memcpy(image.data() + start * kChunk, bytes, length);
    if (TEngineCode code = WriteAt(offset, image.data(), image.size())) return code;
  }
  TShared& block = shared_[offset];
  block.start[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(start);
  block.chunks[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(chunks);
  Track(offset);
  locator = static_cast<std::uint32_t>(offset) | static_cast<std::uint32_t>(index);
  return ecOk;
}

TEngineCode TPdxBlobSpace::AllocateOwn(const std::uint8_t* bytes, std::uint32_t length,
                                       std::uint32_t& locator) {
  const std::int64_t units = (kOwnHeader + static_cast<std::int64_t>(length) + kUnit - 1) / kUnit;
  if (units > kMaxUnits) return ecCannotWriteFile;
  std::int64_t offset = 0;
  if (TEngineCode code = TakeUnits(units, offset)) return code;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(units * kUnit), 0);
  block[0] = kOwnType;
  PutLE16(block.data() + 1, static_cast<std::uint16_t>(units));
  PutLE32(block.data() + 3, length);
  PutLE16(block.data() + 7, kModification);
  std::memcpy(block.data() + kOwnHeader, bytes, length);
  if (TEngineCode code = WriteAt(offset, block.data(), block.size())) return code;
  locator = static_cast<std::uint32_t>(offset) | kOwnIndex;
  return ecOk;
}

TEngineCode TPdxBlobSpace::Allocate(const std::uint8_t* bytes, std::uint32_t length,
                                    std::uint32_t& locator) {
  if (TEngineCode code = Load()) return code;
  if (length > 0 && length < kSharedThreshold) return AllocateShared(bytes, length, locator);
  return AllocateOwn(bytes, length, locator);
}

TEngineCode TPdxBlobSpace::Free(std::uint32_t locator) {
  if (TEngineCode code = Load()) return code;
  const std::int64_t offset = locator & ~0xFFu;
  const std::uint32_t index = locator & 0xFFu;
  if (offset == 0 || offset >= end_) return ecOk;
  if (index == kOwnIndex) {
    std::uint8_t header[3];
    if (!file_.Seek(offset) || file_.Read(header, sizeof header) != sizeof header) return ecOk;
    const std::int64_t units = GetLE16(header + 1);
    if (header[0] != kOwnType || units == 0 || offset + units * kUnit > end_) return ecOk;
    return FreeUnits(offset, units);
  }
  auto it = shared_.find(offset);
  if (it == shared_.end() || index >= kEntries || it->second.start[index] == 0) return ecOk;
  const std::uint8_t none[kEntrySize] = {};
  if (TEngineCode code = WriteAt(offset + kEntryTable + kEntrySize * index, none, kEntrySize))
    return code;
  it->second.start[index] = 0;
  it->second.chunks[index] = 0;
  const bool empty = std::all_of(it->second.start.begin(), it->second.start.end(),
                                 [](std::uint8_t start) { return start == 0; });
  if (!empty) {
    Track(offset);
    return ecOk;
  }
  shared_.erase(it);
  Track(offset);  // drops it from the blocks with room
  return FreeUnits(offset, 1);
}
