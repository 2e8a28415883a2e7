// The texts of doubles in dump: the shortest that reads back, exactly as std::to_chars writes
// it, for values of every kind (the short decimals of prices take a way of their own).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "tools/pdxtool/ValueText.h"

namespace {

std::string Expected(double value) {
  char text[64];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string Written(double value) {
  TValueText text;
  EXPECT_TRUE(NumberText(value, text));
  return std::string(text.View());
}

TEST(NumberText, SameAsToCharsForEveryKindOfValue) {
  std::mt19937_64 random(20261225);
  auto check = [](double v) {
    ASSERT_EQ(Written(v), Expected(v)) << "for " << Expected(v);
    ASSERT_EQ(Written(-v), Expected(-v));
  };
  // Around the edges of the short way: the exponent form's ties and wins, the integers near
  // 2^50, the smallest and largest magnitudes taken.
  for (double v : {0.0,
                   1.0,
                   0.1,
                   0.001,
                   0.0015,
                   0.000123,
                   1e-3,
                   9.99e-4,
                   100000.0,
                   1200.0,
                   1e14,
                   1e15,
                   123456789012345.0,
                   999999999999999.9,
                   1125899906842623.0,
                   1125899906842624.0,
                   0.1 + 0.2,
                   1.0 / 3,
                   2.5e-3,
                   12345678.12345678,
                   5e-324,
                   1.7976931348623157e308,
                   4.35,
                   0.3,
                   1e21,
                   1e22,
                   9007199254740993.0}) {
    check(v);
  }
  std::uniform_int_distribution<int> decimals(0, 10), digits(1, 17);
  for (int n = 0; n < 500000; ++n) {
    // m / 10^k with up to 17 digits and 10 decimals: the values the short way is for, and
    // those just past what it takes.
    const int d = digits(random);
    const auto m = static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, d)));
    check(m / std::pow(10.0, decimals(random)));
    // Any double at all, by its bits.
    double any;
    const std::uint64_t bits = random();
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) check(any);
    // Neighbours of short decimals, one unit in the last place away.
    check(std::nextafter(m / 100, 1e300));
  }
}

}  // namespace
