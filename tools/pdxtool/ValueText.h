// The texts of decoded field values as pdxtool writes and reads them, the same in every format.
// Numbers always use "." whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A value's text, built in place: the texts below are written into one without allocating.
class TValueText {
 public:
  std::string_view View() const { return {chars_, size_}; }
  // Room for the longest text written here, a timestamp of a seven-digit year.
  char* Begin() { return chars_; }
  char* Limit() { return chars_ + sizeof chars_; }
  void End(const char* end) { size_ = static_cast<std::size_t>(end - chars_); }

 private:
  char chars_[40];
  std::size_t size_ = 0;
};

// An integer in decimal.
void IntegerText(std::int64_t value, TValueText& text);
// The shortest text that reads back as the same double; false for infinities and NaN, which
// JSON cannot hold.
bool NumberText(double value, TValueText& text);
// Day number (1 January of year 1 = day 1) as YYYY-MM-DD; a year before 1 as -YYY, 0000 or
// with more digits, a year past 9999 with all its digits.
void DateText(std::int32_t dayNumber, TValueText& text);
// Milliseconds since midnight as HH:MM:SS.mmm, the hours with as many digits as they take,
// below zero with a minus.
void TimeText(std::int64_t msOfDay, TValueText& text);
// A timestamp (milliseconds, whole days = day number) as YYYY-MM-DDTHH:MM:SS.mmm; false when
// it is not a finite value within the calendar's reach.
bool TimestampText(double ms, TValueText& text);
// Lowercase hexadecimal, two digits per byte.
std::string HexText(const std::uint8_t* bytes, std::size_t n);

// Reads a number of JSON's grammar, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, from `at`
// on, moving `at` past it; false, with `at` on the character that breaks the grammar, when
// there is none.
bool ScanJsonNumber(std::string_view text, std::size_t& at);

// The readers of those texts; none for a text that is not one. Numbers follow JSON's grammar.
std::optional<std::int64_t> ParseInteger(std::string_view text);  // at most 18 digits
std::optional<double> ParseNumber(std::string_view text);         // finite values only
// YYYY-MM-DD of years 1-9999 as a day number.
std::optional<std::int32_t> ParseDate(std::string_view text);
// HH:MM[:SS[.mmm]] within one day, as milliseconds.
std::optional<std::int32_t> ParseTime(std::string_view text);
// A date and a time joined by T, as milliseconds whose whole days are the day number.
std::optional<double> ParseTimestamp(std::string_view text);
// Hexadecimal of either case, two digits per byte.
std::optional<std::string> ParseHex(std::string_view text);
