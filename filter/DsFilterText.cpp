#include "filter/DsFilterText.h"

#include <charconv>
#include <chrono>

#include "engine/DsLocale.h"
#include "engine/DsValues.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  text = SkipBlanks(text);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Reads an unsigned decimal number of at most 4 digits at the front of `text`.
bool TakeNumber(std::string_view& text, int& value, int& digits) {
  value = 0;
  digits = 0;
  while (!text.empty() && IsDigit(text.front()) && digits < 5) {
    value = value * 10 + (text.front() - '0');
    ++digits;
    text.remove_prefix(1);
  }
  return digits > 0 && digits <= 4;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

int CurrentYear() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

// The order of day, month and year in the short date format, as the letters 'd', 'm', 'y'.
void DateOrder(char order[3]) {
  const std::string& format = TDsLocale::Settings().ShortDateFormat;
  int n = 0;
  for (char c : format) {
    const char letter = static_cast<char>(c | 0x20);
    if ((letter == 'd' || letter == 'm' || letter == 'y') && n < 3 &&
        std::string_view(order, n).find(letter) == std::string_view::npos)
      order[n++] = letter;
  }
  if (n != 3) order[0] = 'd', order[1] = 'm', order[2] = 'y';
}

// Reads a date from the front of `text` as a date-time day number.
bool TakeDate(std::string_view& text, TDateTime& value) {
  char order[3];
  DateOrder(order);
  const char separator = TDsLocale::Settings().DateSeparator;
  int parts[3];
  int digits[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !TakeChar(text, separator)) return false;
    if (!TakeNumber(text, parts[i], digits[i])) return false;
  }
  int year = 0, month = 0, day = 0;
  for (int i = 0; i < 3; ++i) {
    if (order[i] == 'y') {
      year = parts[i];
      // A year of one or two digits falls within fifty years before the current one onwards.
      if (digits[i] <= 2) {
        const int base = CurrentYear() - 50;
        year += base / 100 * 100;
        if (year < base) year += 100;
      }
    } else if (order[i] == 'm') {
      month = parts[i];
    } else {
      day = parts[i];
    }
  }
  // The day number is 0 for a date the calendar does not have.
  const std::int32_t dayNumber = EncodeDayNumber(year, month, day);
  if (dayNumber == 0) return false;
  value = dayNumber - kDeltaDate;
  return true;
}

bool TakeTime(std::string_view& text, TDateTime& value) {
  const char separator = TDsLocale::Settings().TimeSeparator;
  int hour = 0, minute = 0, second = 0, digits = 0;
  if (!TakeNumber(text, hour, digits) || !TakeChar(text, separator) ||
      !TakeNumber(text, minute, digits))
    return false;
  if (TakeChar(text, separator) && !TakeNumber(text, second, digits)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  value = (hour * 3600 + minute * 60 + second) / 86400.0;
  return true;
}

}  // namespace

bool ReadDecimalText(std::string_view text, double& value) {
  return ReadNumberText(SkipBlanks(text), '.', value);
}

bool ReadLocaleFloatText(std::string_view text, double& value) {
  return ReadNumberText(TrimBlanks(text), TDsLocale::Settings().DecimalSeparator, value);
}

bool ReadInt32Text(std::string_view text, std::int32_t& value) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
    base = 16;
    text.remove_prefix(1);
  }
  // from_chars takes a sign of its own; here the digits must follow directly.
  if (text.empty() || text.front() == '-') return false;
  std::int64_t magnitude = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, magnitude, base);
  if (ec != std::errc() || ptr != end) return false;
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

bool ReadDateText(std::string_view text, TDateTime& value) {
  text = SkipBlanks(text);
  TDateTime read = 0;
  if (!TakeDate(text, read) || !TrimBlanks(text).empty() || read == -1) return false;
  value = read;
  return true;
}

bool ReadTimeText(std::string_view text, TDateTime& value) {
  text = SkipBlanks(text);
  TDateTime read = 0;
  if (!TakeTime(text, read) || !TrimBlanks(text).empty()) return false;
  value = read;
  return true;
}

bool ReadDateTimeText(std::string_view text, TDateTime& value) {
  text = SkipBlanks(text);
  TDateTime date = 0;
  if (!TakeDate(text, date)) return false;
  TDateTime time = 0;
  text = SkipBlanks(text);
  if (!text.empty() && !TakeTime(text, time)) return false;
  if (!TrimBlanks(text).empty()) return false;
  // Before 30 December 1899 the time of day counts away from zero.
  const TDateTime read = date < 0 ? date - time : date + time;
  if (read == -1) return false;
  value = read;
  return true;
}
