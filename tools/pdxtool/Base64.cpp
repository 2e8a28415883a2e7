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

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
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

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    // Padding only closes the last group: "xx==" or "xxx=".
    const bool last = i + 4 == text.size();
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int s = k >= 4 - static_cast<std::size_t>(pad) ? 0 : Sextet(text[i + k]);
      if (s < 0) return std::nullopt;
      v = v << 6 | static_cast<std::uint32_t>(s);
    }
    bytes += static_cast<char>(v >> 16);
    if (pad < 2) bytes += static_cast<char>(v >> 8);
    if (pad < 1) bytes += static_cast<char>(v);
  }
  return bytes;
}
