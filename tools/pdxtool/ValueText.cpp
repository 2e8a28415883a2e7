#include "tools/pdxtool/ValueText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/DsValues.h"

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// "00" to "99": the fields of dates and times go two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* PutTwoDigits(char* at, std::uint64_t value) {
  std::memcpy(at, &kDigitPairs[2 * value], 2);
  return at + 2;
}

// `value` in decimal with at least `width` digits, zeros first, at `at`; answers the end.
char* PutDigits(char* at, std::uint64_t value, int width) {
  if (width == 2 && value < 100) return PutTwoDigits(at, value);
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (; width > n; --width) *at++ = '0';
  while (n > 0) *at++ = digits[--n];
  return at;
}

// As printf's %04d: a year below zero takes its minus within the four places.
char* PutDate(char* at, std::int32_t dayNumber) {
  int year = 0, month = 0, day = 0;
  DecodeDayNumber(dayNumber, year, month, day);
  if (year >= 0 && year <= 9999) {
    at = PutTwoDigits(PutTwoDigits(at, static_cast<std::uint64_t>(year / 100)),
                      static_cast<std::uint64_t>(year % 100));
  } else {
    if (year < 0) *at++ = '-';
    at = PutDigits(at, static_cast<std::uint64_t>(std::llabs(year)), year < 0 ? 3 : 4);
  }
  *at++ = '-';
  at = PutTwoDigits(at, static_cast<std::uint64_t>(month));
  *at++ = '-';
  return PutTwoDigits(at, static_cast<std::uint64_t>(day));
}

char* PutTime(char* at, std::int64_t msOfDay) {
  if (msOfDay < 0) *at++ = '-';
  const auto ms = static_cast<std::uint64_t>(std::llabs(msOfDay));
  at = PutDigits(at, ms / 3600000, 2);
  *at++ = ':';
  at = PutTwoDigits(at, ms / 60000 % 60);
  *at++ = ':';
  at = PutTwoDigits(at, ms / 1000 % 60);
  *at++ = '.';
  *at++ = static_cast<char>('0' + ms % 1000 / 100);
  return PutTwoDigits(at, ms % 100);
}

// Powers of ten that a double holds exactly.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

int DecimalDigits(std::uint64_t n) {
  int digits = 1;
  while (n >= 10) n /= 10, ++digits;
  return digits;
}

// std::to_chars's shortest text for a value of a few decimals, as prices and quantities are,
// without its general search: the fewest decimals k whose rounding m / 10^k reads back as the
// value give its shortest digits. It writes the fixed form only, so answers none when the
// exponent form is shorter (to_chars takes the fixed one on a tie), for zero, and for values
// with more decimals or more digits than a double holds exactly.
char* PutShortDecimal(char* at, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-3 && magnitude < 1e15)) return nullptr;
  for (int k = 0; k < static_cast<int>(std::size(kPowersOfTen)); ++k) {
    const double scaled = std::nearbyint(magnitude * kPowersOfTen[k]);
    // Below 2^50 the product is within 1/8 of its integer and no other integer reads back.
    if (scaled >= 1125899906842624.0) return nullptr;
    if (scaled / kPowersOfTen[k] != magnitude) continue;
    auto m = static_cast<std::uint64_t>(scaled);
    const int digits = DecimalDigits(m);
    int significant = digits;
    for (std::uint64_t t = m; t % 10 == 0; t /= 10) --significant;
    const int exponent = digits - 1 - k;
    const int exponentForm =
        significant + (significant > 1) + 2 + std::max(2, DecimalDigits(std::abs(exponent)));
    const int fixedForm = k == 0 ? digits : std::max(digits, k + 1) + 1;
    if (fixedForm > exponentForm) return nullptr;
    if (value < 0) *at++ = '-';
    char text[20];
    char* end = std::to_chars(text, text + sizeof text, m).ptr;
    if (k == 0) return std::copy(text, end, at);
    const int whole = digits - k;  // digits before the point, none when below 1
    if (whole <= 0) {
      *at++ = '0';
      *at++ = '.';
      at = std::fill_n(at, -whole, '0');
      return std::copy(text, end, at);
    }
    at = std::copy(text, text + whole, at);
    *at++ = '.';
    return std::copy(text + whole, end, at);
  }
  return nullptr;
}

}  // namespace

void IntegerText(std::int64_t value, TValueText& text) {
  text.End(std::to_chars(text.Begin(), text.Limit(), value).ptr);
}

bool NumberText(double value, TValueText& text) {
  if (!std::isfinite(value)) return false;
  char* end = PutShortDecimal(text.Begin(), value);
  text.End(end ? end : std::to_chars(text.Begin(), text.Limit(), value).ptr);
  return true;
}

void DateText(std::int32_t dayNumber, TValueText& text) {
  text.End(PutDate(text.Begin(), dayNumber));
}

void TimeText(std::int64_t msOfDay, TValueText& text) {
  text.End(PutTime(text.Begin(), msOfDay));
}

bool TimestampText(double ms, TValueText& text) {
  // Day numbers beyond 32 bits lie past any calendar the engine decodes.
  if (!std::isfinite(ms) || std::fabs(ms) > 2147483647.0 * kMsPerDay) return false;
  const auto whole = static_cast<std::int64_t>(std::llround(ms));
  std::int64_t day = whole / kMsPerDay;
  std::int64_t rest = whole % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --day;
  }
  char* at = PutDate(text.Begin(), static_cast<std::int32_t>(day));
  *at++ = 'T';
  text.End(PutTime(at, rest));
  return true;
}

std::string HexText(const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(2 * n, '0');
  for (std::size_t i = 0; i < n; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return text;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Exactly `n` digits at `at` as a number, moving `at` past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t n) {
  if (text.size() - at < n) return std::nullopt;
  int v = 0;
  for (std::size_t k = 0; k < n; ++k, ++at) {
    if (!IsDigit(text[at])) return std::nullopt;
    v = v * 10 + (text[at] - '0');
  }
  return v;
}

std::optional<std::int32_t> DayAt(std::string_view text, std::size_t& at) {
  const auto year = Digits(text, at, 4);
  if (!year || at >= text.size() || text[at++] != '-') return std::nullopt;
  const auto month = Digits(text, at, 2);
  if (!month || at >= text.size() || text[at++] != '-') return std::nullopt;
  const auto day = Digits(text, at, 2);
  if (!day) return std::nullopt;
  const std::int32_t n = EncodeDayNumber(*year, *month, *day);
  if (n == 0) return std::nullopt;
  return n;
}

std::optional<std::int32_t> TimeAt(std::string_view text, std::size_t& at) {
  const auto hours = Digits(text, at, 2);
  if (!hours || at >= text.size() || text[at++] != ':') return std::nullopt;
  const auto minutes = Digits(text, at, 2);
  if (!minutes) return std::nullopt;
  int seconds = 0, ms = 0;
  if (at < text.size() && text[at] == ':') {
    ++at;
    const auto s = Digits(text, at, 2);
    if (!s) return std::nullopt;
    seconds = *s;
    if (at < text.size() && text[at] == '.') {
      ++at;
      const auto m = Digits(text, at, 3);
      if (!m) return std::nullopt;
      ms = *m;
    }
  }
  if (*hours > 23 || *minutes > 59 || seconds > 59) return std::nullopt;
  return ((*hours * 60 + *minutes) * 60 + seconds) * 1000 + ms;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const std::size_t digits = text.size() - i;
  if (digits == 0 || digits > 18 || (text[i] == '0' && digits > 1)) return std::nullopt;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -v : v;
}

bool ScanJsonNumber(std::string_view t, std::size_t& i) {
  auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    return i > start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  if (i < t.size() && t[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return true;
}

std::optional<double> ParseNumber(std::string_view text) {
  std::size_t scanned = 0;
  if (!ScanJsonNumber(text, scanned) || scanned != text.size()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

std::optional<std::int32_t> ParseDate(std::string_view text) {
  std::size_t at = 0;
  const auto day = DayAt(text, at);
  if (!day || at != text.size()) return std::nullopt;
  return day;
}

std::optional<std::int32_t> ParseTime(std::string_view text) {
  std::size_t at = 0;
  const auto ms = TimeAt(text, at);
  if (!ms || at != text.size()) return std::nullopt;
  return ms;
}

std::optional<double> ParseTimestamp(std::string_view text) {
  std::size_t at = 0;
  const auto day = DayAt(text, at);
  if (!day || at >= text.size() || text[at++] != 'T') return std::nullopt;
  const auto ms = TimeAt(text, at);
  if (!ms || at != text.size()) return std::nullopt;
  return static_cast<double>(*day) * kMsPerDay + *ms;
}

std::optional<std::string> ParseHex(std::string_view text) {
  auto nibble = [](char c) -> int {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes(text.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<char>(hi << 4 | lo);
  }
  return bytes;
}
