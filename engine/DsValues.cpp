#include "engine/DsValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/DsLocale.h"

namespace {

constexpr int kPrecision = 15;  // significant digits of FloatToStr
constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int32_t kUnixEpochDay = 719163;  // day number of 1 January 1970

// Decimal digits of a magnitude, without allocation beyond the result.
std::string UnsignedToStr(std::uint64_t v) {
  char buf[24];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return std::string(p, buf + sizeof buf);
}

std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

int Nibble(const std::uint8_t* digits, int i) {
  const std::uint8_t b = digits[i / 2];
  return i % 2 == 0 ? b >> 4 : b & 0x0F;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void SetNibble(std::uint8_t* digits, int i, int d) {
  std::uint8_t& b = digits[i / 2];
  b = i % 2 == 0 ? static_cast<std::uint8_t>((b & 0x0F) | (d << 4))
                 : static_cast<std::uint8_t>((b & 0xF0) | d);
}

}  // namespace

bool ReadNumberText(std::string_view text, char separator, double& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would also take a second sign, "inf" or "nan": only the plain form is read here.
  if (text.empty() || !(IsDigit(text.front()) || text.front() == separator)) return false;
  char plain[256];  // the text with "." for the separator
  if (text.size() > sizeof plain) return false;
  bool digits = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      digits = true;
    } else if (c == separator) {
      c = '.';
    } else if (c == '.' || (c != 'e' && c != 'E' && c != '-' && c != '+')) {
      return false;
    }
    plain[i] = c;
  }
  if (!digits) return false;
  const char* end = plain + text.size();
  double read = 0;
  auto [ptr, ec] = std::from_chars(plain, end, read);
  if (ec != std::errc() || ptr != end || !std::isfinite(read)) return false;
  value = negative ? -read : read;
  return true;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";

  // d.dddddddddddddde+X: the 15 significant digits, rounded, and the decimal exponent.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*e", kPrecision - 1, std::fabs(value));
  char digits[kPrecision];
  int count = 0;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  const int exponent = std::atoi(p + 1);
  while (count > 1 && digits[count - 1] == '0') --count;

  const char separator = TDsLocale::Settings().DecimalSeparator;
  std::string out = value < 0 ? "-" : "";
  if (exponent >= kPrecision || exponent < -4) {
    out += digits[0];
    if (count > 1) {
      out += separator;
      out.append(digits + 1, count - 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += '0';
    out += separator;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits, count);
  } else {
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) out += i < count ? digits[i] : '0';
    if (count > whole) {
      out += separator;
      out.append(digits + whole, count - whole);
    }
  }
  return out;
}

std::string CurrToStr(std::int64_t tenThousandths) {
  const std::uint64_t m = Magnitude(tenThousandths);
  std::string out = tenThousandths < 0 ? "-" : "";
  out += UnsignedToStr(m / 10000);
  std::uint64_t fraction = m % 10000;
  if (fraction != 0) {
    int width = 4;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --width;
    }
    const std::string digits = UnsignedToStr(fraction);
    out += TDsLocale::Settings().DecimalSeparator;
    out.append(width - digits.size(), '0');
    out += digits;
  }
  return out;
}

std::string CurrencyToStr(double value) {
  const double scaled = std::round(value * 10000);
  if (!(std::fabs(scaled) < 9.2e18)) return FloatToStr(value);
  return CurrToStr(static_cast<std::int64_t>(scaled));
}

std::string IntToStr(std::int64_t value) {
  return (value < 0 ? "-" : "") + UnsignedToStr(Magnitude(value));
}

// The integer digits must all be decimal digits. Of the fraction only four places and one
// rounding digit are read (half away from zero), and reading stops at the first nibble that is
// not a digit: tables written by some programs leave filler in the low places of a BCD value.
bool BCDToCurr(const std::uint8_t* bcd, std::int64_t& tenThousandths) {
  const int precision = bcd[0];
  const bool negative = (bcd[1] & 0x80) != 0;
  const int places = bcd[1] & 0x3F;
  const std::uint8_t* digits = bcd + 2;
  if ((bcd[1] & 0x40) != 0 || precision == 0 || precision > 32 || places > precision) return false;

  constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::uint64_t whole = 0;
  for (int i = 0; i < precision - places; ++i) {
    const int d = Nibble(digits, i);
    if (d > 9 || whole > (kLimit - d) / 10) return false;
    whole = whole * 10 + d;
  }
  std::uint64_t fraction = 0;
  bool roundUp = false;
  bool stopped = false;
  for (int k = 0; k < 5; ++k) {
    const int i = precision - places + k;
    const int d = stopped || k >= places ? 0 : Nibble(digits, i);
    if (d > 9) {
      stopped = true;
      --k;
      continue;
    }
    if (k < 4)
      fraction = fraction * 10 + d;
    else
      roundUp = d >= 5;
  }
  if (whole > (kLimit - fraction - (roundUp ? 1 : 0)) / 10000) return false;
  const std::int64_t m = static_cast<std::int64_t>(whole * 10000 + fraction + (roundUp ? 1 : 0));
  tenThousandths = negative ? -m : m;
  return true;
}

bool CurrToBCD(double value, int places, std::uint8_t* bcd) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e33 || places < 0 || places > 32) return false;
  // Enough digits beyond the places that the first of them decides the rounding (half away
  // from zero) as the exact value would.
  constexpr int kGuard = 30;
  char text[40 + 32 + kGuard];
  const int n = std::snprintf(text, sizeof text, "%.*f", places + kGuard, std::fabs(value));
  if (n <= 0 || n >= static_cast<int>(sizeof text)) return false;
  char digits[sizeof text];
  int count = 0;
  for (int i = 0; i < n - kGuard; ++i)
    if (text[i] != '.') digits[count++] = text[i];
  if (text[n - kGuard] >= '5') {
    int i = count - 1;
    for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      std::memmove(digits + 1, digits, count++);
      digits[0] = '1';
    }
  }
  int first = 0;
  while (first < count && digits[first] == '0') ++first;
  if (count - first > 32) return false;
  std::memset(bcd, 0, 18);
  bcd[0] = 32;
  bcd[1] = static_cast<std::uint8_t>(places | (value < 0 && first < count ? 0x80 : 0));
  for (int i = first; i < count; ++i) SetNibble(bcd + 2, 32 - count + i, digits[i] - '0');
  return true;
}

TDateTime TimeStampToDateTime(std::int32_t day, std::int32_t msOfDay) {
  const double whole = static_cast<double>(day) - kDeltaDate;
  const double fraction = static_cast<double>(msOfDay) / kMsPerDay;
  return day >= kDeltaDate ? whole + fraction : whole - fraction;
}

TDateTime MsTimeStampToDateTime(double ms) {
  // 31 December 9999 ends before day 3652060.
  constexpr double kLimit = 3652060.0 * kMsPerDay;
  const double rounded = std::round(ms);
  if (!(std::fabs(rounded) < kLimit)) return 0;
  const auto whole = static_cast<std::int64_t>(rounded);
  return TimeStampToDateTime(static_cast<std::int32_t>(whole / kMsPerDay),
                             static_cast<std::int32_t>(whole % kMsPerDay));
}

void DateTimeToTimeStamp(TDateTime value, std::int32_t& day, std::int32_t& msOfDay) {
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) {
    day = 0;
    msOfDay = 0;
    return;
  }
  double whole = std::trunc(value);
  std::int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  if (ms >= kMsPerDay) {  // the fraction rounded up to the next day
    ms -= kMsPerDay;
    whole += value < 0 ? -1 : 1;
  }
  day = static_cast<std::int32_t>(whole) + kDeltaDate;
  msOfDay = static_cast<std::int32_t>(ms);
}

// Civil-calendar arithmetic after H. Hinnant's days_from_civil / civil_from_days.
std::int32_t EncodeDayNumber(int year, int month, int day) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0))
    return 0;
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + kUnixEpochDay;
}

void DecodeDayNumber(std::int32_t dayNumber, int& year, int& month, int& day) {
  const std::int64_t z = static_cast<std::int64_t>(dayNumber) - kUnixEpochDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}
