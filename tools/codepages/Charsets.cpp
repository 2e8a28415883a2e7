#include "tools/codepages/Charsets.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

bool DecodeWithIconv(const char* iconvName, TCharsetMap& map, std::string& error) {
  iconv_t cd = iconv_open("UTF-32LE", iconvName);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    error = std::string("iconv has no converter ") + iconvName + ": " + std::strerror(errno);
    return false;
  }
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[16];
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    map[b].reset();
    // One byte must give exactly one character; anything else counts as unassigned.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
        inLeft == 0 && sizeof out - outLeft == 4)
      map[b] = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
  }
  iconv_close(cd);
  return true;
}

TCharsetMap DecodeKamenicky(const TCharsetMap& cp437) {
  // Kamenicky is code page 437 with Czech and Slovak letters in place of 0x80-0xAF; the letters
  // below are its published layout. Box drawing and symbols from 0xB0 up are those of 437.
  static constexpr char32_t kCzechRows[48] = {
      // 0x80: Č ü é ď ä Ď Ť č ě Ě Ĺ Í ľ ĺ Ä Á
      0x010C,
      0x00FC,
      0x00E9,
      0x010F,
      0x00E4,
      0x010E,
      0x0164,
      0x010D,
      0x011B,
      0x011A,
      0x0139,
      0x00CD,
      0x013E,
      0x013A,
      0x00C4,
      0x00C1,
      // 0x90: É ž Ž ô ö Ó ů Ú ý Ö Ü Š Ľ Ý Ř ť
      0x00C9,
      0x017E,
      0x017D,
      0x00F4,
      0x00F6,
      0x00D3,
      0x016F,
      0x00DA,
      0x00FD,
      0x00D6,
      0x00DC,
      0x0160,
      0x013D,
      0x00DD,
      0x0158,
      0x0165,
      // 0xA0: á í ó ú ň Ň Ů Ô š ř ŕ Ŕ ¼ § « »
      0x00E1,
      0x00ED,
      0x00F3,
      0x00FA,
      0x0148,
      0x0147,
      0x016E,
      0x00D4,
      0x0161,
      0x0159,
      0x0155,
      0x0154,
      0x00BC,
      0x00A7,
      0x00AB,
      0x00BB,
  };
  TCharsetMap map = cp437;
  for (int i = 0; i < 48; ++i) map[0x80 + i] = kCzechRows[i];
  return map;
}
