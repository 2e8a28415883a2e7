#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/DsLocale.h"
#include "engine/DsValues.h"

namespace {

// Installs a locale with the given decimal separator for one test.
class LocaleGuard {
 public:
  explicit LocaleGuard(char decimalSeparator) {
    TDsLocaleSettings s;
    s.DecimalSeparator = decimalSeparator;
    previous_ = TDsLocale::Install(s);
  }
  ~LocaleGuard() { TDsLocale::Install(previous_); }

 private:
  TDsLocaleSettings previous_;
};

TEST(FloatToStr, GeneralFormatWith15SignificantDigits) {
  LocaleGuard guard('.');
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {100.0, "100"},
      {1.23, "1.23"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {12345.678, "12345.678"},
      {123456789012345.0, "123456789012345"},
      {100000000000000.0, "100000000000000"},
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},  // rounding to 15 digits moves the exponent
      {1e20, "1E20"},
      {-1.5e20, "-1.5E20"},
      {0.0001, "0.0001"},
      {0.00015, "0.00015"},
      {0.00001, "1E-5"},
      {1.5e-5, "1.5E-5"},
      {1e-300, "1E-300"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
}

TEST(FloatToStr, UsesTheLocaleDecimalSeparator) {
  LocaleGuard guard(',');
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStr(1.5e-5), "1,5E-5");
  EXPECT_EQ(FloatToStr(0.25), "0,25");
  EXPECT_EQ(CurrToStr(12300), "1,23");
}

// The one number reader behind the filter's conversions and the variant's.
TEST(ReadNumberText, TheWholeTextInThePlainFormOnly) {
  struct Case {
    std::string text;
    char separator;
    bool reads;
    double value;
  };
  const Case cases[] = {
      {"12", '.', true, 12},
      {"-1.5", '.', true, -1.5},
      {"+.5", '.', true, 0.5},
      {"5.", '.', true, 5},
      {"1,5E3", ',', true, 1500},
      {"2e-2", '.', true, 0.02},
      {"1,5", '.', false, 0},
      {"1.5", ',', false, 0},  // the other separator
      {"", '.', false, 0},
      {"-", '.', false, 0},
      {".", '.', false, 0},
      {"+-1", '.', false, 0},  // one sign only
      {"--1", '.', false, 0},
      {" 1", '.', false, 0},  // blanks are the callers' to strip
      {"1 ", '.', false, 0},
      {"1e", '.', false, 0},
      {"e5", '.', false, 0},
      {"inf", '.', false, 0},
      {"nan", '.', false, 0},
      {"1e999", '.', false, 0},  // beyond a double
      {"0x10", '.', false, 0},
      {std::string(256, '1'), '.', true, std::stod(std::string(256, '1'))},
      {std::string(257, '1'), '.', false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    double value = -42;
    EXPECT_EQ(ReadNumberText(c.text, c.separator, value), c.reads);
    EXPECT_DOUBLE_EQ(value, c.reads ? c.value : -42);  // untouched on failure
  }
}

TEST(CurrToStr, AtMostFourDecimalsWithoutTrailingZeros) {
  LocaleGuard guard('.');
  struct Case {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {10000, "1"},
      {12300, "1.23"},
      {-12300, "-1.23"},
      {15, "0.0015"},
      {-5, "-0.0005"},
      {1000, "0.1"},
      {123456789, "12345.6789"},
      {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
      {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
  };
  for (const auto& c : cases) EXPECT_EQ(CurrToStr(c.value), c.text) << c.text;
}

TEST(IntToStr, Decimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// The decoded BCD form of a digit string whose last `places` digits are the fraction.
struct Bcd {
  std::uint8_t bytes[18] = {};
  Bcd(const char* digits, int places, bool negative = false) {
    bytes[0] = 32;
    bytes[1] = static_cast<std::uint8_t>(places | (negative ? 0x80 : 0));
    const int n = static_cast<int>(std::strlen(digits));
    for (int i = 0; i < n; ++i) {
      const int at = 32 - n + i;
      const char c = digits[i];
      const int d = c >= 'a' ? c - 'a' + 10 : c - '0';
      bytes[2 + at / 2] |= static_cast<std::uint8_t>(at % 2 == 0 ? d << 4 : d);
    }
  }
};

TEST(BCDToCurr, ValuesAndRounding) {
  struct Case {
    Bcd bcd;
    std::int64_t expected;
  } cases[] = {
      {Bcd("123", 2), 12300},
      {Bcd("123", 2, true), -12300},
      {Bcd("1", 0), 10000},
      {Bcd("0", 2), 0},
      {Bcd("12345", 4), 12345},
      {Bcd("1234565", 6), 12346},       // 1.234565
      {Bcd("1234449", 7), 1234},        // 0.1234449
      {Bcd("123450", 6), 1235},         // 0.123450: half rounds up
      {Bcd("123450", 6, true), -1235},  // ... and away from zero when negative
      {Bcd("99995", 5), 10000},         // the rounding carries into the whole part
      {Bcd("9999", 32), 0},             // 0.000...9999 at 32 places
      {Bcd("9223372036854775807", 4), std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : cases) {
    std::int64_t v = -1;
    EXPECT_TRUE(BCDToCurr(c.bcd.bytes, v)) << c.expected;
    EXPECT_EQ(v, c.expected);
  }
}

TEST(BCDToCurr, FillerInTheLowPlacesEndsTheValue) {
  // 32 places whose low digits are filler, as Paradox leaves them: 0.12299999999999999980b...
  const std::uint8_t c[18] = {32,   0x20, 0x12, 0x29, 0x99, 0x99, 0x99, 0x99, 0x99,
                              0x99, 0x98, 0x0B, 0x00, 0xE0, 0x00, 0x00, 0xBF, 0x4A};
  std::int64_t v = 0;
  ASSERT_TRUE(BCDToCurr(c, v));
  EXPECT_EQ(v, 1230);

  // Filler inside the first four places: the digits before it are the value.
  Bcd early("12a9", 4);
  ASSERT_TRUE(BCDToCurr(early.bytes, v));
  EXPECT_EQ(v, 1200);
}

TEST(BCDToCurr, RefusesWhatIsNotANumberOrDoesNotFit) {
  Bcd wholeFiller("1a3", 1);
  Bcd tooLarge("9223372036854775808", 4);
  Bcd huge("99999999999999999999999999999999", 0);
  Bcd special("1", 0);
  special.bytes[1] |= 0x40;
  Bcd noPrecision("1", 0);
  noPrecision.bytes[0] = 0;
  Bcd placesBeyond("1", 0);
  placesBeyond.bytes[1] = 33;
  for (const Bcd* b : {&wholeFiller, &tooLarge, &huge, &special, &noPrecision, &placesBeyond}) {
    std::int64_t v = 7;
    EXPECT_FALSE(BCDToCurr(b->bytes, v));
  }
}

TEST(CurrToBCD, RoundTripsThroughBCDToCurr) {
  struct Case {
    double value;
    int places;
    std::int64_t expected;
  } cases[] = {
      {1.23, 2, 12300}, {-1.23, 2, -12300}, {1.0, 0, 10000},   {0.123, 32, 1230},
      {-0.5, 1, -5000}, {0.0, 2, 0},        {1.005, 3, 10050}, {2.5, 0, 30000},  // rounded
  };
  for (const auto& c : cases) {
    std::uint8_t bcd[18];
    ASSERT_TRUE(CurrToBCD(c.value, c.places, bcd)) << c.value;
    EXPECT_EQ(bcd[0], 32);
    EXPECT_EQ(bcd[1] & 0x3F, c.places);
    std::int64_t v = 0;
    ASSERT_TRUE(BCDToCurr(bcd, v)) << c.value;
    EXPECT_EQ(v, c.expected) << c.value;
  }
}

TEST(CurrToBCD, WritesThePackedDigits) {
  std::uint8_t bcd[18];
  ASSERT_TRUE(CurrToBCD(-1.23, 2, bcd));
  const Bcd expected("123", 2, true);
  EXPECT_EQ(0, std::memcmp(bcd, expected.bytes, 18));
  ASSERT_TRUE(CurrToBCD(-0.0, 2, bcd));
  EXPECT_EQ(bcd[1], 2) << "zero carries no sign";
}

TEST(CurrToBCD, RefusesWhatDoesNotFit) {
  std::uint8_t bcd[18];
  EXPECT_FALSE(CurrToBCD(1e30, 4, bcd));
  EXPECT_FALSE(CurrToBCD(1.0, 33, bcd));
  EXPECT_FALSE(CurrToBCD(1.0, -1, bcd));
  EXPECT_FALSE(CurrToBCD(std::numeric_limits<double>::quiet_NaN(), 2, bcd));
  EXPECT_FALSE(CurrToBCD(1.0, 32, bcd)) << "33 digits";
  EXPECT_TRUE(CurrToBCD(0.5, 32, bcd));
}

TEST(DayNumbers, KnownDates) {
  struct Case {
    int year, month, day;
    std::int32_t number;
  } cases[] = {
      {1, 1, 1, 1},         {1899, 12, 30, 693594}, {1900, 3, 1, 693655},    {2000, 2, 29, 730179},
      {2005, 1, 1, 731947}, {1970, 1, 1, 719163},   {9999, 12, 31, 3652059},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDayNumber(c.year, c.month, c.day), c.number) << c.number;
    int y = 0, m = 0, d = 0;
    DecodeDayNumber(c.number, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
  }
}

TEST(DayNumbers, InvalidDatesGiveZero) {
  struct Case {
    int year, month, day;
  } cases[] = {{1900, 2, 29}, {2001, 2, 29}, {2005, 13, 1}, {2005, 0, 1},
               {2005, 4, 31}, {2005, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(EncodeDayNumber(c.year, c.month, c.day), 0);
}

TEST(DayNumbers, EveryDayRoundTripsAndFollowsThePreviousOne) {
  int py = 1, pm = 1, pd = 0;
  for (std::int32_t n = 1; n <= 3652059; ++n) {
    int y = 0, m = 0, d = 0;
    DecodeDayNumber(n, y, m, d);
    const bool nextDay = y == py && m == pm && d == pd + 1;
    const bool nextMonth = y == py && m == pm + 1 && d == 1;
    const bool nextYear = y == py + 1 && m == 1 && d == 1 && pm == 12;
    if (!(nextDay || nextMonth || nextYear) || EncodeDayNumber(y, m, d) != n) {
      ADD_FAILURE() << "day " << n << " is " << y << "-" << m << "-" << d;
      break;
    }
    py = y, pm = m, pd = d;
  }
}

TEST(TimeStamps, ToDateTimeAndBack) {
  struct Case {
    std::int32_t day, ms;
    TDateTime value;
  } cases[] = {
      {693594, 0, 0.0},
      {693594, 43200000, 0.5},
      {731947, 45000000, 38353.0 + 45000000.0 / 86400000},
      {693595, 21600000, 1.25},
      {693593, 43200000, -1.5},  // below day 693594 the time counts away from zero
      {693592, 21600000, -2.25},
      {1, 0, -693593.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(c.day, c.ms), c.value) << c.day << " " << c.ms;
    std::int32_t day = 0, ms = 0;
    DateTimeToTimeStamp(c.value, day, ms);
    EXPECT_EQ(day, c.day) << c.value;
    EXPECT_EQ(ms, c.ms) << c.value;
  }
}

TEST(TimeStamps, FractionRoundingToAFullDayCarries) {
  std::int32_t day = 0, ms = 0;
  DateTimeToTimeStamp(1.0 - 1e-12, day, ms);
  EXPECT_EQ(day, 693595);
  EXPECT_EQ(ms, 0);
  DateTimeToTimeStamp(-1.0 - (1.0 - 1e-12), day, ms);
  EXPECT_EQ(day, 693592);
  EXPECT_EQ(ms, 0);
}

}  // namespace
