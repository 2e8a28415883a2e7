// The operators of the filter language: apply(operator, left, right) first converts a string
// operand that meets a number, date or time, then looks the pair of kinds up in the operation
// table. Every combination the table does not list gives the invalid value.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/DsWildcard.h"
#include "filter/DsDbValue.h"
#include "filter/DsFilterOptions.h"

// `options` are the parser's (foCaseInsensitive, foNoPartialCompare); they steer how two
// strings compare. "+" of two strings writes their sum into `room` (kMaxTokenString bytes), which
// no other operator uses. Floating-point faults raise the exceptions of DsMathErrors.h.
TDsValue ApplyOperator(TDsTokenKind op, const TDsValue& left, const TDsValue& right,
                       std::uint8_t options, char* room);

// Whether `op` on these operands matches the right one as a pattern ("?" one character, "*" any
// run) that the whole left text must match: "=" of two texts without foNoPartialCompare.
inline bool IsPatternMatch(TDsTokenKind op, const TDsValue& left, const TDsValue& right,
                           std::uint8_t options) {
  return op == tkEqual && left.Kind == tkString && right.Kind == tkString &&
         (options & foNoPartialCompare) == 0;
}

// That match, case folded under foCaseInsensitive; with a `caseMap` (256 bytes) each character
// of the text is mapped through it first, as if the mapped text were matched.
inline bool PatternMatch(std::string_view text, std::string_view pattern, std::uint8_t options,
                         const char* caseMap) {
  const bool ignoreCase = (options & foCaseInsensitive) != 0;
  if (caseMap != nullptr) {
    return ignoreCase ? WildcardMatchText(text, pattern, '?', '*', caseMap)
                      : WildcardMatch(text, pattern, '?', '*', caseMap);
  }
  return ignoreCase ? WildcardMatchText(text, pattern, '?', '*')
                    : WildcardMatch(text, pattern, '?', '*');
}
