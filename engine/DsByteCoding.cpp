#include "engine/DsByteCoding.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint8_t* Bytes(void* p) {
  return static_cast<std::uint8_t*>(p);
}

void Complement(std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
}

}  // namespace

void ReverseBytes(void* p, std::size_t n) {
  std::reverse(Bytes(p), Bytes(p) + n);
}

void EncodeFlippedDouble(void* p) {
  std::uint8_t* b = Bytes(p);
  double v;
  std::memcpy(&v, b, 8);
  // Negative zero is written as zero: its negation would be eight zero bytes, the blank slot.
  if (v == 0.0) std::memset(b, 0, 8);
  if (v >= 0.0) {
    b[7] |= 0x80;
  } else {
    Complement(b, 8);
  }
  ReverseBytes(b, 8);
}

std::size_t CountByte(std::uint8_t b, const void* p, std::size_t n) {
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(p);
  return static_cast<std::size_t>(std::count(bytes, bytes + n, b));
}
