// TPdxBlobSpace: where blob values go in a table's ".mb" file, and what becomes free again.
//
// The file is a chain of blocks in 4K units, each starting with its type and its size in units:
//
//   0  header     the first block
//   2  own        one value: 9 bytes of header (type, units as 16 bits, the value's length as 32
//                 bits, modification number as 16 bits), then the value's bytes
//   3  shared     one unit holding up to 64 short values: 12 bytes of header, then 64 entries
//                 of 5 bytes (the value's start in 16-byte chunks from the block's start, its
//                 size in chunks, the modification number as 16 bits, the bytes used in its last
//                 chunk), then the values from byte 336 on; an entry whose start is 0 is free
//   4  free       a run of units that nothing uses
//
// A value below the file's sub-allocation threshold (2K) goes into a shared block, in the
// highest free entry and the first gap of chunks that holds it, as Paradox fills them; a longer
// one gets an own block from a free run or from the end of the file. Freed space becomes a free
// entry, and a block left with no value becomes a free run, joined to the free runs beside it.
//
// The map of the file is read at the first allocation or release and kept in step with every
// write made here; Forget drops it (after a failed write, so that it is read again).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "engine/DsTypes.h"

class TDsFile;

class TPdxBlobSpace {
 public:
  explicit TPdxBlobSpace(TDsFile& file) : file_(file) {}

  // Writes `length` bytes (already in the file's character set) into new space and answers the
  // locator of the value's reference. ecInvalidDatabaseFile when the file's blocks do not make a
  // sound chain, ecCannotWriteFile (or ecCannotSeekFile) when a write fails or the value is too
  // long for a block.
  TEngineCode Allocate(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t& locator);
  // Frees the space of the value at `locator`. A locator that names no value of the file is
  // left alone (0): space is only ever freed where a value lies.
  TEngineCode Free(std::uint32_t locator);
  void Forget() { loaded_ = false; }

  static constexpr std::uint32_t kSharedThreshold = 2048;

 private:
  static constexpr int kEntries = 64;
  struct TShared {
    std::array<std::uint8_t, kEntries> start{};   // in chunks; 0 for a free entry
    std::array<std::uint8_t, kEntries> chunks{};
  };

  TEngineCode Load();
  TEngineCode AllocateShared(const std::uint8_t* bytes, std::uint32_t length,
                             std::uint32_t& locator);
  TEngineCode AllocateOwn(const std::uint8_t* bytes, std::uint32_t length,
                          std::uint32_t& locator);
  // A run of `units` free units taken from the free runs or the end of the file.
  TEngineCode TakeUnits(std::int64_t units, std::int64_t& offset);
  // Marks units free, joined with the free runs on either side.
  TEngineCode FreeUnits(std::int64_t offset, std::int64_t units);
  TEngineCode WriteFreeHeader(std::int64_t offset, std::int64_t units);
  TEngineCode WriteAt(std::int64_t offset, const void* data, std::size_t size);
  // The first chunk of a gap of `chunks` chunks in a shared block, if one has it.
  static std::optional<int> FindGap(const TShared& block, int chunks);
  static int FreeEntry(const TShared& block);
  void Track(std::int64_t offset);

  TDsFile& file_;
  bool loaded_ = false;
  std::int64_t end_ = 0;                        // where the next unit past the file goes
  std::map<std::int64_t, std::int64_t> free_;   // free runs: offset to units
  std::map<std::int64_t, TShared> shared_;      // shared blocks by offset
  // Shared blocks that have a free entry, by their widest gap of chunks.
  std::multimap<int, std::int64_t> roomy_;
  std::map<std::int64_t, std::multimap<int, std::int64_t>::iterator> roomyAt_;
};
