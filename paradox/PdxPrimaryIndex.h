// The primary index (".px") of a keyed Paradox table. The file has a header laid out like a
// table's (record size, header size, file type 1, block size, record count, block counts,
// first and last block; the root block at 0x1E, the number of levels at 0x20, the key field
// count at 0x21, the key fields' descriptors at 0x58) followed by index blocks that have data
// blocks' 6-byte headers. An index record is the key followed by three 16-bit flipped integers:
// the block it leads to, the records under it and a word kept 0. On level 1 the block is a data
// block of the table, the key that of its first record and the count its records; above level 1
// the block is an index block of the level below, the key that of its first entry and the
// count the records of all data blocks under it. The root is the single block of the top level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DsFile.h"
#include "engine/DsTypes.h"

// One data block as the index lists it.
struct TPdxIndexEntry {
  std::vector<std::uint8_t> Key;  // the key of the block's first record
  std::int32_t Block = 0;
  std::int32_t Count = 0;  // records in the block
};

struct TPdxIndexFile {
  std::vector<std::uint8_t> Header;  // the whole header area as read, or as made for a new file
  std::vector<TPdxIndexEntry> Entries;  // level 1, in index order
  int Levels = 0;
  int BlockSize = 0;
};

// Reads `file` as the index of a table whose key is `keySize` bytes of `keyFields` fields. ecOk,
// or ecIndexMismatch for a file that is no such index or whose levels disagree (a count or key of
// an upper level that is not its children's, a block outside the file, a loop), ecCannotSeekFile or
// ecCannotReadFile when it cannot be read.
TEngineCode PdxReadPrimaryIndex(TDsFile& file, int keySize, int keyFields, TPdxIndexFile& index);

// A header for a new index of the table whose header image (at least 0x58 bytes and the field
// descriptors that follow its fixed part) is `tableHeader`; `fileName` is the index's own name.
std::vector<std::uint8_t> PdxNewIndexHeader(const std::uint8_t* tableHeader,
                                            const std::uint8_t* keyDescriptors, int keyFields,
                                            int keySize, const std::string& fileName);

// Writes `index` (its header and entries; Levels and the block counts are set from the
// entries) as the whole of `file`. ecOk, ecCannotSeekFile, or ecCannotWriteFile when it cannot be
// written, ecIndexMismatch when the entries need more levels or blocks than the file can hold.
TEngineCode PdxWritePrimaryIndex(TDsFile& file, TPdxIndexFile& index, int keySize);
