// Decimal number texts as BCD values and back, digit by digit, so that 1.23 is stored as 1.23
// and not as the nearest double, and a value of 32 digits or 10 places is written whole.
#pragma once

#include <cstdint>
#include <string_view>

class TValueText;

// Writes the decoded 18-byte BCD form (precision 32, sign-and-places, 32 packed digits) of the
// number `text` (JSON's grammar) with `places` decimal places, rounded half away from zero.
// False when the text is no number or the value needs more than 32 digits.
bool DecimalToBcd(std::string_view text, int places, std::uint8_t* bcd);

// The number a decoded BCD form holds, all its digits: no leading zeros, no trailing zeros after
// the point, no point for a whole number, no minus on zero. False for a form that is not one
// (a reserved flag, precision 0 or over 32, more places than digits, a nibble over 9).
bool BcdToDecimal(const std::uint8_t* bcd, TValueText& text);
