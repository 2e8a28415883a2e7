#include "tests/tools/TableFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pdxtooltest {

namespace {

constexpr std::size_t kHeaderSize = 2048;
constexpr std::size_t kBlockSize = 2048;

void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v));
  Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

std::size_t SlotWidth(const TFixtureField& f) {
  return f.Type == 0x17 ? 18 : f.Size;
}

// Most significant byte first.
Bytes BigEndian(std::uint64_t v, std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[n - 1 - i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

}  // namespace

Bytes BuildTable(const std::vector<TFixtureField>& fields, const std::vector<Bytes>& records,
                 const std::string& driver) {
  std::size_t recordSize = 0;
  for (const auto& f : fields) recordSize += SlotWidth(f);
  for (const auto& r : records) EXPECT_EQ(r.size(), recordSize) << "record size";
  EXPECT_LE(records.size() * recordSize, kBlockSize - 6) << "fixture holds one block";

  Bytes file(kHeaderSize + kBlockSize, 0);
  Put16(file, 0x00, static_cast<std::uint16_t>(recordSize));
  Put16(file, 0x02, kHeaderSize);
  file[0x04] = 2;
  file[0x05] = kBlockSize / 1024;
  Put32(file, 0x06, static_cast<std::uint32_t>(records.size()));
  Put16(file, 0x0A, 1);
  Put16(file, 0x0C, 1);
  Put16(file, 0x0E, 1);
  Put16(file, 0x10, 1);
  file[0x21] = static_cast<std::uint8_t>(fields.size());
  Put32(file, 0x25, 0xFF00FF00);
  file[0x39] = 11;
  Put16(file, 0x58, 0x010B);
  Put16(file, 0x5A, 0x010B);

  std::size_t at = 120;
  for (const auto& f : fields) {
    file[at++] = f.Type;
    file[at++] = f.Size;
  }
  at += 4 + 4 * fields.size() + 79;
  for (const auto& f : fields) {
    std::memcpy(&file[at], f.Name.data(), f.Name.size());
    at += f.Name.size() + 1;
  }
  for (std::size_t i = 0; i < fields.size(); ++i, at += 2) {
    Put16(file, at, static_cast<std::uint16_t>(i + 1));
  }
  std::memcpy(&file[at], driver.data(), driver.size());
  EXPECT_LT(at + driver.size(), kHeaderSize);

  const std::size_t block = kHeaderSize;
  Put16(file, block + 4,
        static_cast<std::uint16_t>((static_cast<int>(records.size()) - 1) *
                                   static_cast<int>(recordSize)));
  at = block + 6;
  for (const auto& r : records) {
    std::memcpy(&file[at], r.data(), r.size());
    at += r.size();
  }
  return file;
}

Bytes Blank(std::size_t size) {
  return Bytes(size, 0);
}

Bytes Alpha(std::string_view text, std::size_t size) {
  Bytes b(size, 0);
  std::memcpy(b.data(), text.data(), std::min(size, text.size()));
  return b;
}

Bytes Short(std::int16_t v) {
  return BigEndian(static_cast<std::uint16_t>(v) ^ 0x8000u, 2);
}

Bytes Long(std::int32_t v) {
  return BigEndian(static_cast<std::uint32_t>(v) ^ 0x80000000u, 4);
}

Bytes Double(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const std::uint64_t sign = 1ull << 63;
  return BigEndian(bits & sign ? ~bits : bits | sign, 8);
}

Bytes Logical(bool v) {
  return {static_cast<std::uint8_t>(v ? 0x81 : 0x80)};
}

Bytes LeaderBlob(std::string_view contents, std::size_t size) {
  Bytes b(size, 0);
  EXPECT_LE(contents.size(), size - 10) << "a leader blob fits its leader";
  std::memcpy(b.data(), contents.data(), contents.size());
  const std::size_t ref = size - 10;
  Put32(b, ref + 4, static_cast<std::uint32_t>(contents.size()));
  return b;
}

Bytes Concat(const std::vector<Bytes>& slots) {
  Bytes out;
  for (const auto& s : slots) out.insert(out.end(), s.begin(), s.end());
  return out;
}

}  // namespace pdxtooltest
