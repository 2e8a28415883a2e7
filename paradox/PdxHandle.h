// TPdxHandle: the cursor over one Paradox table. Records live in a doubly linked chain of data
// blocks; the cache holds exactly one block, and navigation walks the chain. Every walk checks
// block numbers against the file and stops on a loop, so a damaged chain ends in an engine code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/DsCustomHandle.h"
#include "engine/DsFile.h"

class TPdxHeader;
class TPdxBlobHandle;

// Bookmark: CurrentBlock, CacheFirst, Current, each 32-bit.
constexpr int kPdxBookmarkSize = 12;

class TPdxHandle : public TDsCustomHandle {
 public:
  TPdxHandle(const std::string& fileName, bool readOnly, bool exclusive,
             const std::uint8_t* openDescriptor);
  ~TPdxHandle() override;

  TDsFile PxFileHandle;
  std::unique_ptr<TPdxBlobHandle> BlobReader;
  std::int32_t CurrentBlock = 0;
  std::int32_t NextBlock = 0;
  std::int32_t PrevBlock = 0;

  TPdxHeader* PdxHeader() const;
  std::int32_t GetRecordSize() const;

  std::int32_t DeletedCount() override { return 0; }
  std::int32_t RecordCount() override;
  std::int32_t RecordSize() override;
  std::uint8_t RecordStatus(const std::uint8_t*) override { return 0; }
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
  TEngineCode AppendRecord(const std::uint8_t* image, bool writeHeader) override;
  int BookmarkSize() override { return kPdxBookmarkSize; }

  void GetBookmark(std::uint8_t* bookmark) const;
  TEngineCode SetBookmark(const std::uint8_t* bookmark);
  // Loads data block n into the cache; the caller has set Current to the block's first record
  // (moving forward) or its last (moving backward). Answers 0 or an engine code.
  TEngineCode LoadBlock(std::int32_t n);
};
