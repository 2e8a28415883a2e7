// Byte encodings of the engine: byte reversal, little-endian integers, and the flipped big-endian
// encodings of the Paradox format. Everything works in place on caller buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

void ReverseBytes(void* p, std::size_t n);

// Little-endian integers as the file headers, block headers and blob references store them.
inline std::uint16_t GetLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t GetLE32(const std::uint8_t* p) {
  return GetLE16(p) | static_cast<std::uint32_t>(GetLE16(p + 2)) << 16;
}
inline void PutLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLE32(std::uint8_t* p, std::uint32_t v) {
  PutLE16(p, static_cast<std::uint16_t>(v));
  PutLE16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// Flipped encodings: the value's top bit inverted, stored most significant byte first. Decoded
// values are in the machine's (little-endian) order. Inline: decoding a field runs them.
inline void DecodeFlipped16(void* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  v = static_cast<std::uint16_t>(__builtin_bswap16(v) ^ 0x8000u);
  std::memcpy(p, &v, 2);
}
inline void EncodeFlipped16(void* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  v = __builtin_bswap16(static_cast<std::uint16_t>(v ^ 0x8000u));
  std::memcpy(p, &v, 2);
}
inline void DecodeFlipped32(void* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  v = __builtin_bswap32(v) ^ 0x80000000u;
  std::memcpy(p, &v, 4);
}
inline void EncodeFlipped32(void* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  v = __builtin_bswap32(v ^ 0x80000000u);
  std::memcpy(p, &v, 4);
}
// A double's bits with the top bit set stand for a value of 0 or above, with it clear for a
// negative one, stored complemented.
inline void DecodeFlippedDouble(void* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  v = __builtin_bswap64(v);
  v = (v >> 63) != 0 ? v & ~(std::uint64_t{1} << 63) : ~v;
  std::memcpy(p, &v, 8);
}
void EncodeFlippedDouble(void* p);

// The same decodings as values read from the slot, for readers that decode many records.
inline std::uint16_t ReadFlipped16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  DecodeFlipped16(&v);
  return v;
}
inline std::uint32_t ReadFlipped32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  DecodeFlipped32(&v);
  return v;
}
inline double ReadFlippedDouble(const std::uint8_t* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  DecodeFlippedDouble(&v);
  return v;
}

// How many of the n bytes at p are b.
std::size_t CountByte(std::uint8_t b, const void* p, std::size_t n);
