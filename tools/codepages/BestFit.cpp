#include "tools/codepages/BestFit.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool IsMark(UChar32 c) {
  const auto type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// The one character left after dropping combining marks, or -1.
UChar32 SingleBase(const icu::UnicodeString& text) {
  UChar32 base = -1;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (IsMark(c)) continue;
    if (base >= 0) return -1;
    base = c;
  }
  return base;
}

[[noreturn]] void Fail(const char* what, UErrorCode status) {
  std::fprintf(stderr, "gen_codepages: %s: %s\n", what, u_errorName(status));
  std::exit(1);
}

icu::Transliterator& LatinAscii() {
  static std::unique_ptr<icu::Transliterator> t = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) Fail("Latin-ASCII transliterator", status);
    return made;
  }();
  return *t;
}

}  // namespace

std::vector<char32_t> BestFitCandidates(char32_t c) {
  std::vector<char32_t> candidates;
  // Spacing accents (¨ ´ ¸) decompose to a space and a mark; a space only stands for a space.
  const bool isSpace = u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
  const auto add = [&](UChar32 s) {
    if (s >= 0 && (s != ' ' || isSpace) && static_cast<char32_t>(s) != c &&
        std::ranges::find(candidates, s) == candidates.end())
      candidates.push_back(static_cast<char32_t>(s));
  };
  const icu::UnicodeString original(static_cast<UChar32>(c));
  for (const auto instance :
       {&icu::Normalizer2::getNFDInstance, &icu::Normalizer2::getNFKDInstance}) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    if (U_FAILURE(status)) Fail("normalizer", status);
    const icu::UnicodeString decomposed = normalizer->normalize(original, status);
    if (U_FAILURE(status)) Fail("normalizing", status);
    add(SingleBase(decomposed));
  }
  icu::UnicodeString latin = original;
  LatinAscii().transliterate(latin);
  add(SingleBase(latin));
  return candidates;
}
