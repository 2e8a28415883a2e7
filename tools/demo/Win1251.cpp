#include "tools/demo/Win1251.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <unordered_map>

namespace {

// Built once from ICU's own table by decoding every byte.
const std::unordered_map<char32_t, int>& ReverseTable() {
  static const std::unordered_map<char32_t, int> table = [] {
    std::unordered_map<char32_t, int> t;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status)) return t;
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      UChar out[4];
      status = U_ZERO_ERROR;
      const int32_t n = ucnv_toUChars(conv, out, 4, &byte, 1, &status);
      if (U_SUCCESS(status) && n == 1) t.emplace(out[0], b);
    }
    ucnv_close(conv);
    return t;
  }();
  return table;
}

}  // namespace

int Win1251Byte(char32_t cp) {
  const auto& table = ReverseTable();
  const auto it = table.find(cp);
  return it == table.end() ? -1 : it->second;
}

std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}
