#include "tools/pdxtool/TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tools/codepages/Charsets.h"
#include "tools/pdxtool/CharacterSets.h"

namespace {

std::string Utf8Of(UChar32 c) {
  std::string text;
  icu::UnicodeString(c).toUTF8String(text);
  return text;
}

std::string HexByte(unsigned char b) {
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[b >> 4] + kHex[b & 15];
}

// Counts every byte sequence that decodes to nothing, then substitutes as ICU would.
void CountToUnicode(const void* context, UConverterToUnicodeArgs* args, const char* units,
                    int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason <= UCNV_IRREGULAR) {
    auto* loss = static_cast<TTextLoss*>(const_cast<void*>(context));
    if (loss->Count++ == 0) {
      for (int32_t i = 0; i < length; ++i) {
        loss->First += (i ? " " : "") + HexByte(static_cast<unsigned char>(units[i]));
      }
    }
  }
  UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, error);
}

void CountFromUnicode(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                      int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                      UErrorCode* error) {
  if (reason <= UCNV_IRREGULAR) {
    auto* loss = static_cast<TTextLoss*>(const_cast<void*>(context));
    if (loss->Count++ == 0) loss->First = Utf8Of(codePoint);
  }
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, error);
}

// The UTF-8 of each byte of a set whose every character is one byte, made once, so that a
// text decodes by lookup: the same text a converter gives byte by byte, and the same count of
// bytes that stand for no character.
class TByteTable {
 public:
  // From each byte's character; a byte without one becomes U+FFFD.
  explicit TByteTable(const TCharsetMap& map) {
    for (int b = 0; b < 256; ++b) {
      Set(b, Utf8Of(map[b] ? static_cast<UChar32>(*map[b]) : 0xFFFD), !map[b]);
    }
  }
  // From a converter of such a set: each byte converted alone, as the converter substitutes.
  explicit TByteTable(UConverter* converter) {
    for (int b = 0; b < 256; ++b) {
      TTextLoss loss;
      UErrorCode error = U_ZERO_ERROR;
      ucnv_resetToUnicode(converter);
      ucnv_setToUCallBack(converter, CountToUnicode, &loss, nullptr, nullptr, &error);
      const char byte = static_cast<char>(b);
      UChar buffer[4];
      const int32_t n = ucnv_toUChars(converter, buffer, 4, &byte, 1, &error);
      std::string utf8;
      icu::UnicodeString(false, buffer, U_SUCCESS(error) ? n : 0).toUTF8String(utf8);
      Set(b, utf8, loss.Count > 0);
    }
    ucnv_resetToUnicode(converter);
  }

  void Decode(std::string_view bytes, std::string& utf8, TTextLoss& loss) const {
    const std::size_t start = utf8.size();
    utf8.resize(start + bytes.size() * sizeof(TEntry::Utf8));
    char* out = utf8.data() + start;
    for (char c : bytes) {
      const TEntry& e = entries_[static_cast<unsigned char>(c)];
      std::memcpy(out, e.Utf8, sizeof e.Utf8);
      out += e.Size;
      if (e.Lost && loss.Count++ == 0) loss.First = HexByte(static_cast<unsigned char>(c));
    }
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
  }

 private:
  struct TEntry {
    char Utf8[4];  // a character of one byte's set takes at most four
    std::uint8_t Size;
    bool Lost;
  };
  void Set(int b, const std::string& utf8, bool lost) {
    TEntry& e = entries_[static_cast<std::size_t>(b)];
    e.Size = static_cast<std::uint8_t>(std::min(utf8.size(), sizeof e.Utf8));
    std::memcpy(e.Utf8, utf8.data(), e.Size);
    e.Lost = lost;
  }
  std::array<TEntry, 256> entries_{};
};

// The byte of each character, for a converter whose every character is one byte and whose
// characters each map alone (no sequence of them has a byte of its own): asked of the converter
// once per character as characters come, so that a text of known characters encodes by lookup.
class TByteEncoder {
 public:
  explicit TByteEncoder(UConverter* converter) : converter_(converter), bytes_(0x10000, kUnknown) {}

  // Whether characters map alone in `converter`'s set.
  static bool MapsAlone(UConverter* converter) {
    UErrorCode error = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    ucnv_getUnicodeSet(converter, set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &error);
    const bool alone = U_SUCCESS(error) && !uset_hasStrings(set);
    uset_close(set);
    return alone;
  }

  // Appends the bytes of `utf8`; false, with nothing appended, when the text is not well formed
  // or holds a character the converter does not map to a byte of its own, for the converter
  // to encode (and count) whole.
  bool Encode(std::string_view utf8, std::string& bytes) {
    const std::size_t start = bytes.size();
    const auto* text = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
      UChar32 c = 0;
      U8_NEXT(text, i, length, c);
      const int byte = c >= 0 && c < 0x10000 ? ByteOf(c) : kNone;
      if (byte == kNone) {
        bytes.resize(start);
        return false;
      }
      bytes += static_cast<char>(byte);
    }
    return true;
  }

 private:
  static constexpr std::int16_t kUnknown = -2, kNone = -1;

  int ByteOf(UChar32 c) {
    std::int16_t& known = bytes_[static_cast<std::size_t>(c)];
    if (known != kUnknown) return known;
    TTextLoss loss;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter_, CountFromUnicode, &loss, nullptr, nullptr, &error);
    const UChar unit = static_cast<UChar>(c);
    char out[4];
    const int32_t n = ucnv_fromUChars(converter_, out, sizeof out, &unit, 1, &error);
    known =
        U_SUCCESS(error) && loss.Count == 0 && n == 1 ? static_cast<std::uint8_t>(out[0]) : kNone;
    return known;
  }

  UConverter* converter_;
  std::vector<std::int16_t> bytes_;  // by character of the Basic Multilingual Plane
};

class TIcuCodec final : public TTextCodec {
 public:
  TIcuCodec(std::string name, UConverter* converter)
      : TTextCodec(std::move(name)), converter_(converter) {
    if (ucnv_getMaxCharSize(converter) == 1) {
      bytes_.emplace(converter);
      if (TByteEncoder::MapsAlone(converter)) encoder_.emplace(converter);
    }
  }
  ~TIcuCodec() override { ucnv_close(converter_); }

  void Decode(std::string_view bytes, std::string& utf8, TTextLoss& loss, bool last) override {
    if (bytes_) {
      bytes_->Decode(bytes, utf8, loss);
      return;
    }
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter_, CountToUnicode, &loss, nullptr, nullptr, &error);
    const char* source = bytes.data();
    const char* end = source + bytes.size();
    std::array<UChar, 4096> buffer;
    do {
      error = U_ZERO_ERROR;
      UChar* target = buffer.data();
      ucnv_toUnicode(converter_, &target, buffer.data() + buffer.size(), &source, end, nullptr,
                     last, &error);
      icu::UnicodeString(false, buffer.data(), static_cast<int32_t>(target - buffer.data()))
          .toUTF8String(utf8);
    } while (error == U_BUFFER_OVERFLOW_ERROR);
  }

  void Encode(std::string_view utf8, std::string& bytes, TTextLoss& loss) override {
    if (encoder_ && encoder_->Encode(utf8, bytes)) return;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter_);
    ucnv_setFromUCallBack(converter_, CountFromUnicode, &loss, nullptr, nullptr, &error);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    const UChar* source = text.getBuffer();
    const UChar* end = source + text.length();
    std::array<char, 4096> buffer;
    do {
      error = U_ZERO_ERROR;
      char* target = buffer.data();
      ucnv_fromUnicode(converter_, &target, buffer.data() + buffer.size(), &source, end, nullptr,
                       true, &error);
      bytes.append(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
    } while (error == U_BUFFER_OVERFLOW_ERROR);
  }

 private:
  UConverter* converter_;
  std::optional<TByteTable> bytes_;      // for a set of one byte a character
  std::optional<TByteEncoder> encoder_;  // for such a set whose characters map alone
};

// A single-byte set given as each byte's character.
class TTableCodec final : public TTextCodec {
 public:
  TTableCodec(std::string name, const TCharsetMap& map)
      : TTextCodec(std::move(name)), decoder_(map) {
    for (int b = 255; b >= 0; --b) {
      if (map[b]) bytes_[*map[b]] = static_cast<char>(b);
    }
  }

  void Decode(std::string_view bytes, std::string& utf8, TTextLoss& loss, bool) override {
    decoder_.Decode(bytes, utf8, loss);
  }

  void Encode(std::string_view utf8, std::string& bytes, TTextLoss& loss) override {
    for (std::size_t i = 0; i < utf8.size();) {
      UChar32 c = 0;
      U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(utf8.data()), i, utf8.size(), c);
      if (auto it = bytes_.find(static_cast<char32_t>(c)); it != bytes_.end()) {
        bytes += it->second;
      } else {
        if (loss.Count++ == 0) loss.First = Utf8Of(c);
        bytes += '\x1A';
      }
    }
  }

 private:
  TByteTable decoder_;
  std::unordered_map<char32_t, char> bytes_;
};

std::optional<TCharsetMap> BuiltMap(std::string_view charset, std::string& error) {
  TCharsetMap map;
  if (charset == kMikCharset) {
    if (!DecodeWithIconv("MIK", map, error)) return std::nullopt;
    return map;
  }
  if (!DecodeWithIconv("CP437", map, error)) return std::nullopt;
  return DecodeKamenicky(map);
}

}  // namespace

bool SameCharsetName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::unique_ptr<TTextCodec> TTextCodec::Open(std::string_view charset, std::string& error) {
  if (SameCharsetName(charset, kMikCharset) || SameCharsetName(charset, kKamenickyCharset)) {
    const std::string_view name = SameCharsetName(charset, kMikCharset) ? kMikCharset : kKamenickyCharset;
    auto map = BuiltMap(name, error);
    if (!map) return nullptr;
    return std::make_unique<TTableCodec>(std::string(name), *map);
  }
  UErrorCode status = U_ZERO_ERROR;
  // An empty name would open ICU's default converter.
  UConverter* converter =
      charset.empty() ? nullptr : ucnv_open(std::string(charset).c_str(), &status);
  if (U_FAILURE(status) || !converter) {
    error = "unknown character set '" + std::string(charset) + "'";
    return nullptr;
  }
  return std::make_unique<TIcuCodec>(std::string(charset), converter);
}

std::string CanonicalCharset(std::string_view name) {
  if (SameCharsetName(name, kMikCharset)) return std::string(kMikCharset);
  if (SameCharsetName(name, kKamenickyCharset)) return std::string(kKamenickyCharset);
  UErrorCode status = U_ZERO_ERROR;
  if (name.empty()) return {};
  UConverter* converter = ucnv_open(std::string(name).c_str(), &status);
  if (U_FAILURE(status) || !converter) return {};
  const std::string canonical = ucnv_getName(converter, &status);
  ucnv_close(converter);
  return U_SUCCESS(status) ? canonical : std::string();
}
