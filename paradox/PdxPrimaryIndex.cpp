#include "paradox/PdxPrimaryIndex.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/DsByteCoding.h"
#include "engine/DsConsts.h"

namespace {

constexpr int kFixed = 0x58;
constexpr int kBlockHeader = 6;
constexpr int kEntryTail = 6;  // block, count, a zero word
constexpr int kMaxLevels = 8;
constexpr int kMaxBlocks = 0xFFFF;

std::int32_t GetFlipped16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8 | p[1]) ^ 0x8000));
}

void PutFlipped16(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) ^ 0x8000);
  p[0] = static_cast<std::uint8_t>(u >> 8);
  p[1] = static_cast<std::uint8_t>(u);
}

class TIndexReader {
 public:
  TIndexReader(TDsFile& file, int keySize, TPdxIndexFile& index)
      : file_(file), keySize_(keySize), recordSize_(keySize + kEntryTail), index_(index) {}

  TEngineCode Open(int keyFields) {
    std::uint8_t fixed[kFixed];
    if (!file_.Seek(0)) return ecCannotSeekFile;
    if (file_.Read(fixed, kFixed) != kFixed) return ecIndexMismatch;
    headerSize_ = GetLE16(fixed + 0x02);
    index_.BlockSize = fixed[0x05] * 1024;
    fileBlocks_ = GetLE16(fixed + 0x0C);
    index_.Levels = fixed[0x20];
    root_ = GetLE16(fixed + 0x1E);
    if (fixed[0x04] != 1 || GetLE16(fixed) != recordSize_ || fixed[0x21] != keyFields ||
        headerSize_ < kFixed || index_.BlockSize == 0 || index_.Levels > kMaxLevels)
      return ecIndexMismatch;
    // Paradox writes the last index block only as far as it uses it: that block need only
    // begin inside the file, and each block only hold its entries.
    fileSize_ = file_.Size();
    if (fileBlocks_ > 0 &&
        fileSize_ <= headerSize_ + static_cast<std::int64_t>(fileBlocks_ - 1) * index_.BlockSize)
      return ecIndexMismatch;
    index_.Header.assign(headerSize_, 0);
    if (!file_.Seek(0)) return ecCannotSeekFile;
    if (file_.Read(index_.Header.data(), headerSize_) != headerSize_) return ecCannotReadFile;
    return ecOk;
  }

  TEngineCode ReadAll() {
    index_.Entries.clear();
    if (index_.Levels == 0)
      return GetLE32(index_.Header.data() + 0x06) == 0 ? ecOk : ecIndexMismatch;
    std::int32_t records = 0;
    return ReadBlock(root_, index_.Levels, nullptr, records);
  }

 private:
  // Reads index block n of `level`; its first key must be `firstKey` (when given) and its
  // entries' counts add up to `records`.
  TEngineCode ReadBlock(std::int32_t n, int level, const std::uint8_t* firstKey,
                        std::int32_t& records) {
    if (n < 1 || n > fileBlocks_ || !seen_.insert(n).second) return ecIndexMismatch;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(index_.BlockSize));
    const std::int64_t start = headerSize_ + static_cast<std::int64_t>(n - 1) * index_.BlockSize;
    const std::int64_t held = std::min<std::int64_t>(index_.BlockSize, fileSize_ - start);
    if (held < kBlockHeader) return ecIndexMismatch;
    if (!file_.Seek(start)) return ecCannotSeekFile;
    if (file_.Read(block.data(), static_cast<std::size_t>(held)) != held) return ecCannotReadFile;
    const auto offsetField = static_cast<std::int16_t>(GetLE16(block.data() + 4));
    const int count = offsetField / recordSize_ + 1;
    if (offsetField < 0 || offsetField % recordSize_ != 0 ||
        kBlockHeader + count * recordSize_ > held)
      return ecIndexMismatch;
    records = 0;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* entry = block.data() + kBlockHeader + i * recordSize_;
      if (i == 0 && firstKey && std::memcmp(entry, firstKey, static_cast<std::size_t>(keySize_)))
        return ecIndexMismatch;
      const std::int32_t child = GetFlipped16(entry + keySize_) & 0xFFFF;
      const std::int32_t count16 = GetFlipped16(entry + keySize_ + 2) & 0xFFFF;
      if (level == 1) {
        index_.Entries.push_back(
            {std::vector<std::uint8_t>(entry, entry + keySize_), child, count16});
        records += count16;
        continue;
      }
      std::int32_t under = 0;
      if (TEngineCode code = ReadBlock(child, level - 1, entry, under)) return code;
      // The count is a 16-bit word: it holds the records under it modulo 65536.
      if ((under & 0xFFFF) != count16) return ecIndexMismatch;
      records += under;
    }
    return ecOk;
  }

  TDsFile& file_;
  std::int64_t fileSize_ = 0;
  int keySize_;
  int recordSize_;
  TPdxIndexFile& index_;
  int headerSize_ = 0;
  std::int32_t fileBlocks_ = 0;
  std::int32_t root_ = 0;
  std::set<std::int32_t> seen_;
};

}  // namespace

TEngineCode PdxReadPrimaryIndex(TDsFile& file, int keySize, int keyFields, TPdxIndexFile& index) {
  TIndexReader reader(file, keySize, index);
  if (TEngineCode code = reader.Open(keyFields)) return code;
  return reader.ReadAll();
}

std::vector<std::uint8_t> PdxNewIndexHeader(const std::uint8_t* tableHeader,
                                            const std::uint8_t* keyDescriptors, int keyFields,
                                            int keySize, const std::string& fileName) {
  std::vector<std::uint8_t> h(2048, 0);
  PutLE16(&h[0x00], static_cast<std::uint16_t>(keySize + kEntryTail));
  PutLE16(&h[0x02], static_cast<std::uint16_t>(h.size()));
  h[0x04] = 1;
  h[0x05] = 2;
  PutLE16(&h[0x1E], 1);
  h[0x21] = static_cast<std::uint8_t>(keyFields);
  h[0x29] = tableHeader[0x29];
  h[0x39] = tableHeader[0x39];
  std::memcpy(&h[kFixed], keyDescriptors, static_cast<std::size_t>(2 * keyFields));
  // After the descriptors: a 4-byte word, then the table-name area holding the file's name.
  const std::size_t nameAt = kFixed + 2 * keyFields + 4;
  const std::size_t nameArea = tableHeader[0x39] == 12 ? 261 : 79;
  std::memcpy(&h[nameAt], fileName.data(), std::min(fileName.size(), nameArea - 1));
  PutLE16(&h[0x51], static_cast<std::uint16_t>(nameAt + nameArea));
  return h;
}

TEngineCode PdxWritePrimaryIndex(TDsFile& file, TPdxIndexFile& index, int keySize) {
  std::vector<std::uint8_t>& h = index.Header;
  const int recordSize = keySize + kEntryTail;
  const int blockSize = h[0x05] * 1024;
  const int perBlock = (blockSize - kBlockHeader) / recordSize;
  if (perBlock < 2) return ecIndexMismatch;
  // Levels from the bottom: each level's blocks hold its entries in order, and the next level
  // up has one entry per block of this one, until a level fits in one block.
  std::vector<std::vector<TPdxIndexEntry>> levels;
  if (!index.Entries.empty()) levels.push_back(index.Entries);
  while (!levels.empty() && levels.back().size() > static_cast<std::size_t>(perBlock)) {
    const auto& below = levels.back();
    std::vector<TPdxIndexEntry> up;
    for (std::size_t i = 0; i < below.size(); i += perBlock) {
      TPdxIndexEntry e{below[i].Key, 0, 0};
      for (std::size_t j = i; j < below.size() && j < i + perBlock; ++j) e.Count += below[j].Count;
      up.push_back(std::move(e));
    }
    levels.push_back(std::move(up));
    if (levels.size() > kMaxLevels) return ecIndexMismatch;
  }
  // Blocks numbered from the root down, each level left to right.
  std::vector<int> firstBlock(levels.size());
  int blocks = 0;
  for (std::size_t l = levels.size(); l-- > 0;) {
    firstBlock[l] = blocks + 1;
    blocks += static_cast<int>((levels[l].size() + perBlock - 1) / perBlock);
  }
  if (blocks > kMaxBlocks) return ecIndexMismatch;
  std::vector<std::uint8_t> body(static_cast<std::size_t>(blocks) * blockSize, 0);
  std::uint32_t entries = 0;
  for (std::size_t l = levels.size(); l-- > 0;) {
    const auto& level = levels[l];
    const int count = static_cast<int>((level.size() + perBlock - 1) / perBlock);
    for (int b = 0; b < count; ++b) {
      const int number = firstBlock[l] + b;
      std::uint8_t* block = body.data() + static_cast<std::size_t>(number - 1) * blockSize;
      const int from = b * perBlock;
      const int n = std::min<int>(perBlock, static_cast<int>(level.size()) - from);
      // All blocks form one chain in number order, root first.
      PutLE16(block, static_cast<std::uint16_t>(number < blocks ? number + 1 : 0));
      PutLE16(block + 2, static_cast<std::uint16_t>(number - 1));
      PutLE16(block + 4, static_cast<std::uint16_t>((n - 1) * recordSize));
      for (int i = 0; i < n; ++i) {
        const TPdxIndexEntry& e = level[static_cast<std::size_t>(from + i)];
        std::uint8_t* p = block + kBlockHeader + i * recordSize;
        std::memcpy(p, e.Key.data(), static_cast<std::size_t>(keySize));
        const int child = l == 0 ? e.Block : firstBlock[l - 1] + (from + i);
        PutFlipped16(p + keySize, child);
        PutFlipped16(p + keySize + 2, e.Count);
        PutFlipped16(p + keySize + 4, 0);
      }
      entries += static_cast<std::uint32_t>(n);
    }
  }
  index.Levels = static_cast<int>(levels.size());
  index.BlockSize = blockSize;
  PutLE32(&h[0x06], entries);
  PutLE16(&h[0x0A], static_cast<std::uint16_t>(blocks));
  PutLE16(&h[0x0C], static_cast<std::uint16_t>(blocks));
  PutLE16(&h[0x0E], static_cast<std::uint16_t>(blocks ? 1 : 0));
  PutLE16(&h[0x10], static_cast<std::uint16_t>(blocks));
  PutLE16(&h[0x1E], 1);
  h[0x20] = static_cast<std::uint8_t>(levels.size());
  if (!file.Seek(0)) return ecCannotSeekFile;
  if (file.Write(h.data(), h.size()) != static_cast<std::int64_t>(h.size()))
    return ecCannotWriteFile;
  if (!body.empty() &&
      file.Write(body.data(), body.size()) != static_cast<std::int64_t>(body.size()))
    return ecCannotWriteFile;
  return file.Truncate(static_cast<std::int64_t>(h.size() + body.size())) ? ecOk
                                                                          : ecCannotWriteFile;
}
