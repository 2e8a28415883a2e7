#include "tools/pdxtool/BcdText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/pdxtool/ValueText.h"

namespace {

constexpr int kDigits = 32;

void SetNibble(std::uint8_t* digits, int index, int value) {
  std::uint8_t& b = digits[index / 2];
  b = index % 2 == 0 ? static_cast<std::uint8_t>((b & 0x0F) | value << 4)
                     : static_cast<std::uint8_t>((b & 0xF0) | value);
}

}  // namespace

bool DecimalToBcd(std::string_view text, int places, std::uint8_t* bcd) {
  if (places < 0 || places > kDigits || !ParseNumber(text)) return false;
  const bool negative = text[0] == '-';
  if (negative) text.remove_prefix(1);

  // All digits of the mantissa, and where the decimal point falls among them.
  std::string digits;
  long point = -1;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = static_cast<long>(digits.size());
    } else {
      digits += text[i];
    }
  }
  if (point < 0) point = static_cast<long>(digits.size());
  // Zero's exponent may be of any length and says nothing; any other mantissa's is within a
  // few hundred of its digit count, since the number was checked to be a finite double.
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  if (zero) digits.clear();
  if (i < text.size() && !zero) point += std::stol(std::string(text.substr(i + 1)));
  // The digits of value * 10^places are those before `cut`; the one at `cut` rounds.
  const long cut = point + places;
  std::string scaled;
  for (long k = 0; k < cut; ++k) {
    scaled += k < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0';
  }
  const bool roundUp = cut >= 0 && cut < static_cast<long>(digits.size()) &&
                       digits[static_cast<std::size_t>(cut)] >= '5';
  if (roundUp) {
    long k = static_cast<long>(scaled.size()) - 1;
    for (; k >= 0 && scaled[static_cast<std::size_t>(k)] == '9'; --k) {
      scaled[static_cast<std::size_t>(k)] = '0';
    }
    if (k >= 0) {
      ++scaled[static_cast<std::size_t>(k)];
    } else {
      scaled.insert(scaled.begin(), '1');
    }
  }
  const std::size_t first = scaled.find_first_not_of('0');
  const std::string significant = first == std::string::npos ? "" : scaled.substr(first);
  if (significant.size() > kDigits) return false;

  std::memset(bcd, 0, 18);
  bcd[0] = kDigits;
  bcd[1] = static_cast<std::uint8_t>(places | (negative && !significant.empty() ? 0x80 : 0));
  const int start = kDigits - static_cast<int>(significant.size());
  for (std::size_t k = 0; k < significant.size(); ++k) {
    SetNibble(bcd + 2, start + static_cast<int>(k), significant[k] - '0');
  }
  return true;
}

bool BcdToDecimal(const std::uint8_t* bcd, TValueText& text) {
  const int precision = bcd[0];
  const int places = bcd[1] & 0x3F;
  if ((bcd[1] & 0x40) != 0 || precision == 0 || precision > kDigits || places > precision)
    return false;
  char digits[kDigits];
  for (int i = 0; i < precision; ++i) {
    const int d = i % 2 == 0 ? bcd[2 + i / 2] >> 4 : bcd[2 + i / 2] & 0x0F;
    if (d > 9) return false;
    digits[i] = static_cast<char>('0' + d);
  }
  const int point = precision - places;  // the digits before it are the whole part
  int first = 0;
  while (first < point && digits[first] == '0') ++first;
  int last = precision;
  while (last > point && digits[last - 1] == '0') --last;
  char* out = text.Begin();
  if ((bcd[1] & 0x80) != 0 && (first < point || last > point)) *out++ = '-';
  if (first == point) *out++ = '0';
  out = std::copy(digits + first, digits + point, out);
  if (last > point) {
    *out++ = '.';
    out = std::copy(digits + point, digits + last, out);
  }
  text.End(out);
  return true;
}
