#include "tools/pdxtool/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void EncodeGroup(const std::uint8_t* g, std::size_t n, std::string& out) {
  const std::uint32_t v = static_cast<std::uint32_t>(g[0]) << 16 |
                          static_cast<std::uint32_t>(n > 1 ? g[1] : 0) << 8 |
                          static_cast<std::uint32_t>(n > 2 ? g[2] : 0);
  out += kAlphabet[v >> 18 & 63];
  out += kAlphabet[v >> 12 & 63];
  out += n > 1 ? kAlphabet[v >> 6 & 63] : '=';
  out += n > 2 ? kAlphabet[v & 63] : '=';
}

}  // namespace

void TBase64Encoder::Update(const std::uint8_t* bytes, std::size_t n, std::string& out) {
  std::size_t i = 0;
  if (pendingCount_ > 0) {
    while (pendingCount_ < 3 && i < n) pending_[pendingCount_++] = bytes[i++];
    if (pendingCount_ < 3) return;
    EncodeGroup(pending_, 3, out);
    pendingCount_ = 0;
  }
  out.reserve(out.size() + (n - i) / 3 * 4);
  for (; i + 3 <= n; i += 3) EncodeGroup(bytes + i, 3, out);
  while (i < n) pending_[pendingCount_++] = bytes[i++];
}

void TBase64Encoder::Finish(std::string& out) {
  if (pendingCount_ > 0) EncodeGroup(pending_, pendingCount_, out);
  pendingCount_ = 0;
}
