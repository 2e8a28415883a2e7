#include "tools/demo/Rtf.h"

#include <unicode/utf8.h>

#include "engine/Win1251.h"

namespace {

const char kHeader[] =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\r\n"
    "{\\fonttbl{\\f0\\fswiss\\fcharset204 DejaVu Sans;}{\\f1\\froman\\fcharset204 DejaVu "
    "Serif;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red184\\green64\\blue30;\\red47\\green127\\blue31;"
    "\\red110\\green30\\blue20;\\red240\\green138\\blue36;}\r\n"
    "{\\*\\generator Vantir demo catalogue;}\r\n";

void AppendHex(std::string& out, int byte) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\'";
  out += kDigits[byte >> 4 & 15];
  out += kDigits[byte & 15];
}

}  // namespace

TRtfDocument::TRtfDocument(TRtfEncoding encoding, std::string_view title)
    : encoding_(encoding), rtf_(kHeader) {
  Raw("{\\info{\\title ").Text(title).Raw("}{\\author Glimvex}}\r\n");
  Raw("\\viewkind4\\uc1\\pard\\f0\\fs20\r\n");
}

TRtfDocument& TRtfDocument::Raw(std::string_view rtf) {
  rtf_ += rtf;
  return *this;
}

TRtfDocument& TRtfDocument::Text(std::string_view utf8) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    const char32_t cp = c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
    if (cp == '\t') {
      rtf_ += "\\tab ";
    } else if (cp == '\n') {
      rtf_ += "\\line ";
    } else if (cp == '\\' || cp == '{' || cp == '}') {
      rtf_ += '\\';
      rtf_ += static_cast<char>(cp);
    } else if (cp >= 0x20 && cp < 0x7F) {
      rtf_ += static_cast<char>(cp);
    } else {
      const int byte = Win1251Byte(cp);
      if (encoding_ == TRtfEncoding::Unicode || byte < 0) {
        // \uN takes a signed 16-bit number; beyond the BMP nothing here is needed.
        const int n = cp > 0xFFFF ? '?' : static_cast<int16_t>(static_cast<uint16_t>(cp));
        rtf_ += "\\u" + std::to_string(n);
        if (byte < 0)
          rtf_ += '?';
        else
          AppendHex(rtf_, byte);
      } else {
        AppendHex(rtf_, byte);
      }
    }
  }
  return *this;
}

TRtfDocument& TRtfDocument::Paragraph(std::string_view pard, std::string_view chars,
                                      std::string_view utf8) {
  Raw("\\pard").Raw(pard).Raw("{").Raw(chars);
  // A control word needs its delimiting blank; after the brace a blank would be text.
  if (!chars.empty()) Raw(" ");
  return Text(utf8).Raw("}\\par\r\n");
}
