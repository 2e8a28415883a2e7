// Reading texts as numbers, dates and times for the filter language's conversions and functions.
// Each reader accepts the whole text or nothing. The date and time readers follow the user's
// formats (DsLocale.h) and answer false for a text that reads as exactly -1 (29 December 1899,
// 00:00), the mark their callers treat as failure.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/DsTypes.h"

// Optional leading blanks and sign, digits, an optional "." fraction, an optional exponent.
bool ReadDecimalText(std::string_view text, double& value);
// The same with the user's decimal separator, blanks allowed on both sides.
bool ReadLocaleFloatText(std::string_view text, double& value);
// Optional leading blanks and sign, then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; the value must fit 32 bits.
bool ReadInt32Text(std::string_view text, std::int32_t& value);

// A date in the order of the user's short date format, parts separated by the date separator.
bool ReadDateText(std::string_view text, TDateTime& value);
// Hours and minutes, optionally seconds, separated by the time separator.
bool ReadTimeText(std::string_view text, TDateTime& value);
// A date, optionally followed by blanks and a time.
bool ReadDateTimeText(std::string_view text, TDateTime& value);
