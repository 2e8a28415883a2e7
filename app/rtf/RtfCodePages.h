// Code pages of RTF text: which one a font's \fcharset selects, and decoding \'hh bytes and
// plain text bytes of a code page into UTF-16 through ICU.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

struct UConverter;

namespace rtf {

// The code page that a font character set stands for, or 0 for "the document's code page"
// (ANSI and default character sets, and values this reader does not know).
int CodePageOfCharset(int charset);

// Decodes bytes of Windows and other code pages, keeping one ICU converter per code page.
class TextDecoder {
 public:
  TextDecoder() = default;
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Appends the bytes decoded in `codePage` to `out`; an unknown code page decodes as 1252.
  void Append(int codePage, std::string_view bytes, QString& out);

 private:
  UConverter* ConverterFor(int codePage);
  struct Entry {
    int codePage;
    UConverter* converter;
  };
  std::vector<Entry> converters_;
};

}  // namespace rtf
