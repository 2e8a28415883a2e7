#include "tools/pdxtool/TableText.h"

#include "engine/Win1251.h"

std::optional<std::string> ToTableText(std::string_view utf8, CP_TYPE codePage, std::string& text) {
  bool lossy = false;
  text = Utf8ToWin1251(utf8, &lossy);
  if (lossy) return "holds a character that Windows-1251 lacks";
  const std::uint8_t* toFile = ToFileTable(codePage);
  const std::uint8_t* fromFile = FromFileTable(codePage);
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (fromFile[toFile[b]] != b) {
      return "holds '" + Win1251ToUtf8(std::string_view(&c, 1)) + "', which the code page " +
             std::string(CodePageName(codePage)) + " cannot store";
    }
  }
  return std::nullopt;
}

std::string FromTableText(const std::string& stored, CP_TYPE codePage) {
  std::string text = stored;
  const std::uint8_t* table = FromFileTable(codePage);
  for (char& c : text) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
  return Win1251ToUtf8(text);
}
