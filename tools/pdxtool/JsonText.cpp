#include "tools/pdxtool/JsonText.h"

#include <array>

namespace {

// Which bytes a JSON string cannot hold as they are.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[c] = true;
  escaped['"'] = escaped['\\'] = true;
  return escaped;
}();

}  // namespace

char* PutJsonEscaped(std::string_view text, char* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (!kEscaped[u]) {
      *out++ = c;
    } else if (u >= 0x20) {
      *out++ = '\\';
      *out++ = c;
    } else {
      *out++ = '\\';
      *out++ = 'u';
      *out++ = '0';
      *out++ = '0';
      *out++ = kHex[u >> 4];
      *out++ = kHex[u & 0xF];
    }
  }
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out(text.size() * kJsonEscapedWidth + 2, '"');
  char* end = PutJsonEscaped(text, out.data() + 1);
  *end++ = '"';
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}
