// The operators of the filter language: apply(operator, left, right) first converts a string
// operand that meets a number, date or time, then looks the pair of kinds up in the operation
// table. Every combination the table does not list gives the invalid value.
#pragma once

#include <cstdint>

#include "filter/DsDbValue.h"

// `options` are the parser's (foCaseInsensitive, foNoPartialCompare); they steer how two
// strings compare. "+" of two strings writes their sum into `room` (kMaxTokenString bytes), which
// no other operator uses. Floating-point faults raise the exceptions of DsMathErrors.h.
TDsValue ApplyOperator(TDsTokenKind op, const TDsValue& left, const TDsValue& right,
                       std::uint8_t options, char* room);
