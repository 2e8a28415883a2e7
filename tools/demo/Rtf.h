// A small writer of RTF documents in Windows-1251: the caller gives control words and text, the
// writer escapes the text so that the file is plain ASCII.
#pragma once

#include <string>
#include <string_view>

enum class TRtfEncoding {
  Ansi,     // characters of Windows-1251 as \'hh
  Unicode,  // every non-ASCII character as \uN with its \'hh fallback (\uc1)
};

class TRtfDocument {
 public:
  // Starts the document: header, font and colour tables (see Rtf.cpp) and the info group.
  TRtfDocument(TRtfEncoding encoding, std::string_view title);

  // Control words and groups, written as given.
  TRtfDocument& Raw(std::string_view rtf);
  // Text, UTF-8; backslashes and braces are escaped, a tab becomes \tab, a line feed \line.
  TRtfDocument& Text(std::string_view utf8);
  // One paragraph: \pard with the paragraph controls `pard`, then the text in a group with the
  // character controls `chars`, then \par.
  TRtfDocument& Paragraph(std::string_view pard, std::string_view chars, std::string_view utf8);

  // The document, closed.
  std::string Finish() const { return rtf_ + "}\r\n"; }

 private:
  TRtfEncoding encoding_;
  std::string rtf_;
};

// Colour table indices of the documents.
enum : int { kRtfBlack = 1, kRtfBrick = 2, kRtfGreen = 3, kRtfMaroon = 4, kRtfOrange = 5 };
