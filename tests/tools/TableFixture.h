// Small Paradox tables written byte by byte by the tests: version 11 (class 4), 2K blocks, all
// records in one data block, with the slot encodings of the format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdxtooltest {

using Bytes = std::vector<std::uint8_t>;

struct TFixtureField {
  std::string Name;  // stored as given, in the table's code page
  std::uint8_t Type;
  std::uint8_t Size;  // for BCD the decimal places
};

// The ".db" file holding `records`, each the concatenation of its fields' slots.
Bytes BuildTable(const std::vector<TFixtureField>& fields, const std::vector<Bytes>& records,
                 const std::string& driver = "ascii");

// Slot encoders.
Bytes Blank(std::size_t size);
Bytes Alpha(std::string_view text, std::size_t size);
Bytes Short(std::int16_t v);
Bytes Long(std::int32_t v);  // also dates, times and autoincrement values
Bytes Double(double v);      // number, currency, timestamp
Bytes Logical(bool v);
// A blob held wholly in its leader (no ".mb" file is read): slot of `size` bytes.
Bytes LeaderBlob(std::string_view contents, std::size_t size);

Bytes Concat(const std::vector<Bytes>& slots);

}  // namespace pdxtooltest
