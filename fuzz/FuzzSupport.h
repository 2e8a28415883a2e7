// What the fuzz targets share: a scratch folder of their own, files written into it, and the
// scratch table they write into.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace fuzz {

// Takes a fuzz input apart: numbers from its end, bytes from its front, so that the numbers that
// steer a target mutate apart from the data it reads. (The same split as libFuzzer's
// FuzzedDataProvider, kept here so that the targets also build without clang for the replays.)
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t remaining_bytes() const { return size_; }

  template <typename T>
  T ConsumeIntegralInRange(T min, T max) {
    const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    std::uint64_t result = 0;
    for (std::size_t bits = 0; bits < 8 * sizeof(T) && (range >> bits) > 0 && size_ > 0;
         bits += 8)
      result = (result << 8) | data_[--size_];
    if (range != ~std::uint64_t{0}) result %= range + 1;
    return static_cast<T>(static_cast<std::uint64_t>(min) + result);
  }
  template <typename T>
  T ConsumeIntegral() {
    return ConsumeIntegralInRange<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  }
  bool ConsumeBool() { return ConsumeIntegral<std::uint8_t>() & 1; }
  std::vector<std::uint8_t> ConsumeBytes(std::size_t count) {
    count = std::min(count, size_);
    std::vector<std::uint8_t> bytes(data_, data_ + count);
    data_ += count;
    size_ -= count;
    return bytes;
  }
  std::vector<std::uint8_t> ConsumeRemainingBytes() { return ConsumeBytes(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// A folder for this process's files, made on first use (under $TMPDIR, else /tmp).
const std::string& ScratchDir();
std::string ScratchFile(const std::string& name);
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::string& path);
void RemoveFile(const std::string& path);

// Creates the scratch table at `path` anew (with its ".mb"): one field of each type the kiosk's
// tables and pdxtool use, memo and graphic included unless `blobs` is false. Aborts when the
// engine refuses, since every later input would then test nothing.
void CreateScratchTable(const std::string& path, bool blobs = true);

}  // namespace fuzz
