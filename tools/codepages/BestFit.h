// Best-fit substitutes for a character that a target character set lacks.
#pragma once

#include <vector>

// The substitutes worth trying for `c`, best first: the character without its accents, its
// compatibility form without accents, and its plain-Latin transliteration, each only when it is
// a single character.
std::vector<char32_t> BestFitCandidates(char32_t c);
