#include "app/rtf/RtfCodePages.h"

#include <unicode/ucnv.h>

#include <string>

namespace rtf {

int CodePageOfCharset(int charset) {
  switch (charset) {
    case 2:
      return 1252;  // symbol fonts: their bytes are shown as the Latin page
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 255:
      return 437;
    default:
      return 0;
  }
}

namespace {

UConverter* OpenConverter(int codePage) {
  UErrorCode status = U_ZERO_ERROR;
  std::string names[3];
  if (codePage == 10000) {
    names[0] = "macintosh";
  } else if (codePage == 65001) {
    names[0] = "UTF-8";
  } else {
    const std::string n = std::to_string(codePage);
    names[0] = "windows-" + n;
    names[1] = "cp" + n;
    names[2] = "ibm-" + n;
  }
  for (const std::string& name : names) {
    if (name.empty()) continue;
    status = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name.c_str(), &status);
    if (U_SUCCESS(status) && c != nullptr) return c;
  }
  return nullptr;
}

}  // namespace

TextDecoder::~TextDecoder() {
  for (const Entry& e : converters_)
    if (e.converter != nullptr) ucnv_close(e.converter);
}

UConverter* TextDecoder::ConverterFor(int codePage) {
  UConverter* c = nullptr;
  bool known = false;
  for (const Entry& e : converters_) {
    if (e.codePage == codePage) {
      c = e.converter;
      known = true;
      break;
    }
  }
  if (!known) {
    c = OpenConverter(codePage);
    converters_.push_back({codePage, c});  // a code page ICU lacks is remembered as absent
  }
  if (c == nullptr && codePage != 1252) return ConverterFor(1252);
  return c;
}

void TextDecoder::Append(int codePage, std::string_view bytes, QString& out) {
  if (bytes.empty()) return;
  UConverter* c = ConverterFor(codePage);
  if (c == nullptr) {
    out.append(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return;
  }
  // No code page yields more than two UTF-16 units per byte.
  const qsizetype old = out.size();
  const auto capacity = static_cast<qsizetype>(bytes.size() * 2 + 1);
  out.resize(old + capacity);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n =
      ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data() + old), static_cast<int32_t>(capacity),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  out.resize(old + (U_SUCCESS(status) ? n : 0));
}

}  // namespace rtf
