#include "tools/pdxtool/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/DsValues.h"

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

}  // namespace

std::optional<std::string> NumberText(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

std::string DateText(std::int32_t dayNumber) {
  int year = 0, month = 0, day = 0;
  DecodeDayNumber(dayNumber, year, month, day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string TimeText(std::int64_t msOfDay) {
  const char* sign = msOfDay < 0 ? "-" : "";
  const std::int64_t ms = std::llabs(msOfDay);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%02lld:%02lld:%02lld.%03lld", sign,
                static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return buf;
}

std::optional<std::string> TimestampText(double ms) {
  // Day numbers beyond 32 bits lie past any calendar the engine decodes.
  if (!std::isfinite(ms) || std::fabs(ms) > 2147483647.0 * kMsPerDay) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(std::llround(ms));
  std::int64_t day = whole / kMsPerDay;
  std::int64_t rest = whole % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --day;
  }
  return DateText(static_cast<std::int32_t>(day)) + "T" + TimeText(rest);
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
