#include "tools/pdxtool/CodePageChoice.h"

#include "tools/pdxtool/RawHeader.h"

CP_TYPE ChooseCodePage(const std::string& choice, const std::string& path) {
  if (choice != "auto") return FindCodePageByName(choice).value_or(ascii_ANSI);
  TRawHeader header;
  if (ReadRawHeader(path, header) != 0) return ascii_ANSI;
  return FindCodePageByDriver(header.LanguageDriver).value_or(ascii_ANSI);
}
