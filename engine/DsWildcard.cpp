#include "engine/DsWildcard.h"

#include <array>

namespace {

constexpr std::array<std::uint8_t, 256> MakeFoldTable() {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (int i = 0x61; i <= 0x7A; ++i) t[i] = static_cast<std::uint8_t>(i - 0x20);
  for (int i = 0xE0; i <= 0xFF; ++i) t[i] = static_cast<std::uint8_t>(i - 0x20);
  constexpr std::uint8_t pairs[][2] = {
      {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
      {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5},
      {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF},
  };
  for (const auto& p : pairs) t[p[0]] = p[1];
  return t;
}

constexpr std::array<std::uint8_t, 256> kFoldTable = MakeFoldTable();

// How a value's character meets a pattern's: equal, or equal after folding, each optionally
// after mapping the value's character.
struct SameChar {
  bool operator()(char a, char b) const { return a == b; }
};
struct SameFolded {
  bool operator()(char a, char b) const {
    return a == b ||
           FoldChar1251(static_cast<std::uint8_t>(a)) == FoldChar1251(static_cast<std::uint8_t>(b));
  }
};
template <typename Eq>
struct Mapped {
  const char* map;
  bool operator()(char a, char b) const { return Eq()(map[static_cast<std::uint8_t>(a)], b); }
};

// Position by position, the pattern's anyChar matching anything; both of the same length.
template <typename Eq>
bool MatchSegment(std::string_view value, std::string_view segment, char anyChar, Eq eq) {
  for (std::size_t i = 0; i < segment.size(); ++i)
    if (segment[i] != anyChar && !eq(value[i], segment[i])) return false;
  return true;
}

template <typename Eq>
bool Match(std::string_view value, std::string_view pattern, char anyChar, char anyRun, Eq eq) {
  // The part before the first anyRun is compared as it is read: most values differ at once.
  std::size_t run = 0;
  for (; run < pattern.size() && pattern[run] != anyRun; ++run)
    if (run == value.size() || (pattern[run] != anyChar && !eq(value[run], pattern[run])))
      return false;
  if (run == pattern.size()) return !value.empty() && value.size() == pattern.size();

  std::string_view rest = value.substr(run);
  std::size_t p = run;
  for (;;) {
    while (p < pattern.size() && pattern[p] == anyRun) ++p;
    const std::size_t next = pattern.find(anyRun, p);
    if (next == std::string_view::npos) {
      const std::string_view last = pattern.substr(p);
      return rest.size() >= last.size() &&
             MatchSegment(rest.substr(rest.size() - last.size()), last, anyChar, eq);
    }
    const std::string_view segment = pattern.substr(p, next - p);
    std::size_t at = 0;
    while (at + segment.size() <= rest.size() &&
           !MatchSegment(rest.substr(at), segment, anyChar, eq))
      ++at;
    if (at + segment.size() > rest.size()) return false;
    rest = rest.substr(at + segment.size());
    p = next;
  }
}

}  // namespace

std::size_t CharPos(std::string_view text, char c, std::size_t start) {
  if (text.empty()) return 0;
  const std::size_t at = text.find(c, start > 0 ? start - 1 : 0);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool WildcardMatch(std::string_view value, std::string_view pattern, char anyChar, char anyRun) {
  return Match(value, pattern, anyChar, anyRun, SameChar());
}

bool WildcardMatchText(std::string_view value, std::string_view pattern, char anyChar,
                       char anyRun) {
  return Match(value, pattern, anyChar, anyRun, SameFolded());
}

bool WildcardMatch(std::string_view value, std::string_view pattern, char anyChar, char anyRun,
                   const char* map) {
  return Match(value, pattern, anyChar, anyRun, Mapped<SameChar>{map});
}

bool WildcardMatchText(std::string_view value, std::string_view pattern, char anyChar, char anyRun,
                       const char* map) {
  return Match(value, pattern, anyChar, anyRun, Mapped<SameFolded>{map});
}

std::uint8_t FoldChar1251(std::uint8_t c) {
  return kFoldTable[c];
}
