// Small tables for the cursor tests: an "Id" long and a "Name" text of 196 bytes make a record
// of 200 bytes, so that a 1K block holds 5 records and block boundaries are easy to reach.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "paradox/PdxHandle.h"
#include "tests/support/PdxBytes.h"

namespace pdxtest {

constexpr int kRecordSize = 200;
constexpr int kPerBlock = 5;

using Bytes = std::vector<std::uint8_t>;

// One block per inner list, chained in list order, each record holding its id.
testsupport::PdxTableSpec IdTable(const std::vector<std::vector<int>>& idsPerBlock);
Bytes IdRecord(int id);

struct CursorDeleter {
  void operator()(TPdxHandle* cursor) const;
};
using Cursor = std::unique_ptr<TPdxHandle, CursorDeleter>;

// Opens through PdxOpenTable; fails the test (and answers null) when the open fails.
Cursor Open(const std::string& path, bool readOnly = true);

// Opens the sound form of `damaged` (its blocks and records with every link, offset field and
// count derived), then writes `damaged` over the file and reads its header again: the file is
// damaged under an open cursor, which the open's own checks would otherwise refuse. `damaged`
// must not change the number of blocks.
Cursor OpenThenDamage(const std::string& path, const testsupport::PdxTableSpec& damaged,
                      bool readOnly = true);

// The id in a record image.
int IdOf(const std::uint8_t* image);
// The ids of a forward scan from the first record.
std::vector<int> ScanIds(TPdxHandle* cursor);
// The ids of a backward scan from the last record.
std::vector<int> ScanIdsBackward(TPdxHandle* cursor);

// A description as a parameterised test's name: what is not a letter or digit becomes "_".
std::string TestName(std::string description);

}  // namespace pdxtest
