// Decimal number texts as BCD values, digit by digit, so that 1.23 is stored as 1.23 and not as
// the nearest double.
#pragma once

#include <cstdint>
#include <string_view>

// Writes the decoded 18-byte BCD form (precision 32, sign-and-places, 32 packed digits) of the
// number `text` (JSON's grammar) with `places` decimal places, rounded half away from zero.
// False when the text is no number or the value needs more than 32 digits.
bool DecimalToBcd(std::string_view text, int places, std::uint8_t* bcd);
