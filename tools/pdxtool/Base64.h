// Base64 with the standard alphabet and padding, encoded as the bytes arrive so that a blob of
// any size is written with a fixed amount of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TBase64Encoder {
 public:
  // Appends to `out` the characters of every complete 3-byte group seen so far.
  void Update(const std::uint8_t* bytes, std::size_t n, std::string& out);
  // Appends the last, padded group; the encoder is then ready for a new value.
  void Finish(std::string& out);

 private:
  std::uint8_t pending_[3] = {};
  std::size_t pendingCount_ = 0;
};

// The bytes of a base64 text of whole, padded groups; none when it is not one.
std::optional<std::string> DecodeBase64(std::string_view text);
