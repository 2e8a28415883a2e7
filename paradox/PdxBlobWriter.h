// Writing blob values into a table's ".mb" file, in the layout Paradox itself writes and
// TPdxBlobHandle reads:
//
//   header block   4K at offset 0: type 0, its size in 4K units (1), the allocation sizes
//   own block      type 2 at a 4K boundary: 9 bytes of header (type, size in 4K units as
//                  16 bits, the blob's length as 32 bits, modification number as 16 bits),
//                  then the blob's bytes, the rest of the block zero
//
// A value longer than its slot's leader gets a block of its own at the end of the file; the
// slot's reference (its last 10 bytes) then holds the block's offset with index 0xFF, the length
// and the modification number, and the leader holds the value's first bytes. A value that fits
// the leader lies there alone and the ".mb" file is not touched. Blocks are never reused: a
// value that replaces another leaves the old block unreferenced.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"

struct TPdxTableDef;

// Whether a definition has a field that keeps its value in the blob file.
bool PdxHasBlobFields(const TPdxTableDef& def);

// Creates (or empties) the blob file at `path` with its header block alone. 5 when it cannot be
// created, 6 when the header cannot be written.
TEngineCode PdxCreateBlobFile(const std::string& path);
