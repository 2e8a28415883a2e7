// Small Paradox tables written byte by byte by the tests: version 11 (class 4), 2K blocks, all
// records in one data block. The slot encodings are those of tests/support/PdxBytes.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/PdxBytes.h"

namespace pdxtooltest {

using Bytes = std::vector<std::uint8_t>;
using testsupport::PdxDouble;
using testsupport::PdxLogical;
using testsupport::PdxLong;
using testsupport::PdxShort;
using testsupport::PdxText;

struct TFixtureField {
  std::string Name;  // stored as given, in the table's code page
  std::uint8_t Type;
  std::uint8_t Size;  // for BCD the decimal places
};

// The ".db" file holding `records`, each the concatenation of its fields' slots.
Bytes BuildTable(const std::vector<TFixtureField>& fields, const std::vector<Bytes>& records,
                 const std::string& driver = "ascii");

// A blob held wholly in its leader (no ".mb" file is read): slot of `size` bytes.
Bytes LeaderBlob(std::string_view contents, std::size_t size);

Bytes Concat(const std::vector<Bytes>& slots);

}  // namespace pdxtooltest
