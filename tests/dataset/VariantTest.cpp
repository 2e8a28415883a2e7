// Variant conversions as key values and field values use them.
#include "engine/Variant.h"

#include <gtest/gtest.h>

#include "engine/DsLocale.h"

namespace {

class VariantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDsLocaleSettings s;
    s.DecimalSeparator = ',';
    s.ShortDateFormat = "dd.mm.yyyy";
    s.ShortTimeFormat = "hh:nn";
    s.DateSeparator = '.';
    previous = TDsLocale::Install(s);
  }
  void TearDown() override { TDsLocale::Install(previous); }
  TDsLocaleSettings previous;
};

TEST_F(VariantTest, ScalarConversions) {
  struct Case {
    Variant v;
    std::string text;
    double number;
    bool boolean;
  };
  const Case cases[] = {
      {Variant(), "", 0, false},
      {Variant(42), "42", 42, true},
      {Variant(std::int64_t{-7}), "-7", -7, true},
      {Variant(2.5), "2,5", 2.5, true},
      {Variant(true), "True", 1, true},
      {Variant(false), "False", 0, false},
      {Variant(" 12 "), " 12 ", 12, true},
      {Variant("1,5E3"), "1,5E3", 1500, true},
      {Variant::FromDateTime(38353.5), "01.01.2005 12:00", 38353.5, true},
      {Variant::FromDateTime(38353), "01.01.2005", 38353, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.v.AsString(), c.text);
    EXPECT_DOUBLE_EQ(c.v.AsFloat(), c.number);
    EXPECT_EQ(c.v.AsBoolean(), c.boolean);
  }
}

TEST_F(VariantTest, IntegersRoundHalfToEvenAndTextsParse) {
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
  EXPECT_EQ(Variant("+17").AsInteger(), 17);
  EXPECT_EQ(Variant("2,5").AsInteger(), 2);
  EXPECT_EQ(Variant("true").AsBoolean(), true);
  EXPECT_EQ(Variant("0").AsBoolean(), false);
}

TEST_F(VariantTest, ConversionsThatCannotBeMadeRaise) {
  for (const char* text : {"", "abc", "1.5", "12x", "inf", "nan", "--1", "+-1", "1e"})
    EXPECT_THROW(Variant(text).AsFloat(), EVariantError) << text;
  for (const char* text : {"", "abc", "12x", "--1", "+-1", "- 1"})
    EXPECT_THROW(Variant(text).AsInteger(), EVariantError) << text;
  EXPECT_THROW(Variant("yes").AsBoolean(), EVariantError);
  EXPECT_THROW(Variant(1e300).AsInteger(), EVariantError);
  const Variant array = Variant::FromArray({Variant(1), Variant("x")});
  EXPECT_THROW(array.AsString(), EVariantError);
  EXPECT_THROW(array.AsInteger(), EVariantError);
  EXPECT_THROW(Variant(1).Elements(), EVariantError);
  EXPECT_EQ(array.HighBound(), 1);
  EXPECT_EQ(array.Elements()[1], Variant("x"));
  EXPECT_EQ(Variant::FromArray({}).HighBound(), -1);
}

}  // namespace
