// Conversions between decoded field values and numbers, dates and texts, in the user's formats
// (DsLocale.h). Text is Windows-1251.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/DsTypes.h"

// General format with up to 15 significant digits and the locale's decimal separator.
std::string FloatToStr(double value);
// A count of ten-thousandths in general format with at most 4 decimals.
std::string CurrToStr(std::int64_t tenThousandths);
// A currency value so: rounded to ten-thousandths, or in full by FloatToStr when too large for
// a count of them (or not a number).
std::string CurrencyToStr(double value);
std::string IntToStr(std::int64_t value);
// A signed number with `separator` before its fraction and an optional exponent: the whole text
// and nothing else (no blanks, no second sign, no "inf" or "nan"), at most 256 characters.
// Reads without allocation: filters read field texts as numbers per record.
bool ReadNumberText(std::string_view text, char separator, double& value);

// The decoded 18-byte BCD form (precision, sign-and-places, 16 digit bytes) as a count of
// ten-thousandths; false when it does not fit or holds bytes that are not digits where the value
// lies.
bool BCDToCurr(const std::uint8_t* bcd, std::int64_t& tenThousandths);
// A value as the decoded BCD form with the given places; false when it does not fit.
bool CurrToBCD(double value, int places, std::uint8_t* bcd);

// Day numbers count 1 January of year 1 as day 1 (proleptic Gregorian).
constexpr std::int32_t kDeltaDate = 693594;  // day number of 30 December 1899
TDateTime TimeStampToDateTime(std::int32_t day, std::int32_t msOfDay);
void DateTimeToTimeStamp(TDateTime value, std::int32_t& day, std::int32_t& msOfDay);
// A time stamp as tables store it, milliseconds whose whole days are the day number, rounded to
// the millisecond; 0 for a value beyond year 9999 either way, or for what is not a number.
TDateTime MsTimeStampToDateTime(double ms);
// 0 for a date the calendar does not have, or a year outside 1..9999.
std::int32_t EncodeDayNumber(int year, int month, int day);
void DecodeDayNumber(std::int32_t dayNumber, int& year, int& month, int& day);
