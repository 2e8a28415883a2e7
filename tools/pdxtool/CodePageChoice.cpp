#include "tools/pdxtool/CodePageChoice.h"


#include "tools/pdxtool/CharacterSets.h"
#include "tools/pdxtool/RawHeader.h"
#include "tools/pdxtool/TextCodec.h"

namespace {

bool IsParadoxMember(CP_TYPE cp) {
  const std::string_view member = CodePageName(cp);
  return member.rfind("Paradox_", 0) == 0 || member.rfind("Pdox_", 0) == 0;
}

TCodePage OfMember(CP_TYPE cp) {
  return {cp, std::string(CharsetOf(cp)), true};
}

}  // namespace

std::optional<TCodePage> CodePageNamed(std::string_view name) {
  for (int i = 0; i < kCodePageCount; ++i) {
    const auto cp = static_cast<CP_TYPE>(i);
    if (SameCharsetName(CodePageName(cp), name)) return OfMember(cp);
  }
  const std::string canonical = CanonicalCharset(name);
  if (canonical.empty()) return std::nullopt;
  // A driver of that set stands for it, so that a filter compares as it would: the default
  // one, else the first of Paradox's own, else the first of any.
  std::optional<CP_TYPE> found;
  for (int i = 0; i < kCodePageCount; ++i) {
    const auto cp = static_cast<CP_TYPE>(i);
    if (CanonicalCharset(CharsetOf(cp)) != canonical) continue;
    if (cp == ascii_ANSI || (IsParadoxMember(cp) && (!found || !IsParadoxMember(*found)))) {
      found = cp;
      if (cp == ascii_ANSI) break;
    } else if (!found) {
      found = cp;
    }
  }
  if (found) return TCodePage{*found, std::string(name), true};
  // A set of no driver: the engine passes the bytes untranslated.
  return TCodePage{ascii_ANSI, std::string(name), false};
}

TCodePage ChooseCodePage(const std::string& choice, const std::string& path, std::string& note) {
  if (choice != "auto") return CodePageNamed(choice).value_or(OfMember(ascii_ANSI));
  TRawHeader header;
  if (ReadRawHeader(path, header) != 0) return OfMember(ascii_ANSI);
  if (auto cp = FindCodePageByDriver(header.LanguageDriver)) return OfMember(*cp);
  if (!header.LanguageDriver.empty()) {
    note = "the language driver '" + header.LanguageDriver + "' is unknown; the text is read as " +
           std::string(CharsetOf(ascii_ANSI)) + " (ascii_ANSI)";
  }
  return OfMember(ascii_ANSI);
}

TCodePage ChooseCodePage(const std::string& choice, const std::string& path) {
  std::string note;
  return ChooseCodePage(choice, path, note);
}
