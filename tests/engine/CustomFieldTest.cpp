// The format-independent conversions of TDsCustomField, over a field that hands out a fixed
// decoded value as a format's GetData would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DsCustomField.h"
#include "engine/DsLocale.h"
#include "engine/DsValues.h"

namespace {

class TFixedField : public TDsCustomField {
 public:
  TFixedField(TFieldType type, std::vector<std::uint8_t> decoded, bool blank, std::uint16_t size)
      : type_(type), decoded_(std::move(decoded)), blank_(blank), size_(size) {}

  std::int32_t GetAutoIncValue() override { return 0; }
  std::uint8_t GetPlaces() override { return 0; }
  std::string GetName() override { return "F"; }
  std::uint16_t GetSize() override { return size_; }
  TFieldType GetFieldType() override { return type_; }
  void SetAutoIncValue(std::int32_t) override {}
  void SetPlaces(std::uint8_t) override {}
  void SetName(const std::string&) override {}
  void SetSize(std::uint8_t) override {}
  void SetFieldType(TFieldType) override {}
  void GetData(const std::uint8_t*, void* destination, bool& isBlank) override {
    isBlank = blank_;
    if (destination) std::memcpy(destination, decoded_.data(), decoded_.size());
  }
  void SetData(const void*, std::uint8_t*) override {}
  std::uint16_t GetDataSize() override { return static_cast<std::uint16_t>(decoded_.size()); }

 private:
  TFieldType type_;
  std::vector<std::uint8_t> decoded_;
  bool blank_;
  std::uint16_t size_;
};

template <typename T>
std::vector<std::uint8_t> Decoded(T v) {
  std::vector<std::uint8_t> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

std::vector<std::uint8_t> Text(const std::string& s) {
  std::vector<std::uint8_t> b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// The decoded BCD form of 1.23 (places 2), negative when asked.
std::vector<std::uint8_t> Bcd123(bool negative) {
  std::vector<std::uint8_t> b(18, 0);
  b[0] = 32;
  b[1] = static_cast<std::uint8_t>(2 | (negative ? 0x80 : 0));
  b[16] = 0x01;
  b[17] = 0x23;
  return b;
}

class Conversions : public ::testing::Test {
 protected:
  void SetUp() override {
    TDsLocaleSettings s;
    s.DecimalSeparator = '.';
    previous_ = TDsLocale::Install(s);
  }
  void TearDown() override { TDsLocale::Install(previous_); }

 private:
  TDsLocaleSettings previous_;
};

struct ConversionCase {
  const char* name;
  TFieldType type;
  std::vector<std::uint8_t> decoded;
  bool asBoolean;
  double asFloat;
  std::int32_t asInteger;
  std::string asString;
  TDateTime asDateTime;
};

TEST_F(Conversions, EachTypeGivesItsValues) {
  const double day2005 = 731947 - kDeltaDate;
  const ConversionCase cases[] = {
      {"string", ftString, Text("Hello"), true, 0, 0, "Hello", 0},
      {"wide string", ftWideString, Text("12"), true, 0, 0, "12", 0},
      {"smallint", ftSmallint, Decoded<std::int16_t>(-7), true, -7, -7, "-7", 0},
      {"word", ftWord, Decoded<std::uint16_t>(65535), true, 65535, 65535, "65535", 0},
      {"integer", ftInteger, Decoded<std::int32_t>(-100000), true, -100000, -100000, "-100000", 0},
      {"integer zero", ftInteger, Decoded<std::int32_t>(0), false, 0, 0, "0", 0},
      {"autoinc", ftAutoInc, Decoded<std::int32_t>(42), true, 42, 42, "42", 0},
      {"true", ftBoolean, Decoded<std::uint16_t>(1), true, 1, 1, "True", 0},
      {"false", ftBoolean, Decoded<std::uint16_t>(0), false, 0, 0, "False", 0},
      {"float", ftFloat, Decoded(2.9), true, 2.9, 2, "2.9", 0},
      {"negative float", ftFloat, Decoded(-2.9), true, -2.9, -2, "-2.9", 0},
      {"big float", ftFloat, Decoded(1e20), true, 1e20, 2147483647, "1E20", 0},
      {"currency", ftCurrency, Decoded(12.34567), true, 12.34567, 12, "12.3457", 0},
      {"currency cents", ftCurrency, Decoded(-0.5), false, -0.5, 0, "-0.5", 0},
      {"huge currency", ftCurrency, Decoded(1e30), true, 1e30, 2147483647, "1E30", 0},
      {"bcd", ftBCD, Bcd123(false), true, 1.23, 1, "1.23", 0},
      {"negative bcd", ftBCD, Bcd123(true), true, -1.23, -1, "-1.23", 0},
      {"date", ftDate, Decoded<std::int32_t>(731947), true, 0, 0, "", day2005},
      {"time", ftTime, Decoded<std::int32_t>(45000000), true, 0, 0, "", 0},
      {"timestamp", ftDateTime, Decoded(731947.0 * 86400000 + 45000000), false, 0, 0, "",
       day2005 + 45000000.0 / 86400000},
      {"timestamp rounds", ftDateTime, Decoded(731947.0 * 86400000 + 0.6), true, 0, 0, "",
       day2005 + 1.0 / 86400000},
      {"bytes", ftBytes, {0x01, 0x02}, true, 0, 0, "", 0},
      {"memo", ftMemo, {0x00, 0x02}, false, 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFixedField f(c.type, c.decoded, false, static_cast<std::uint16_t>(c.decoded.size()));
    EXPECT_EQ(f.GetAsBoolean(), c.asBoolean);
    EXPECT_DOUBLE_EQ(f.GetAsFloat(), c.asFloat);
    EXPECT_EQ(f.GetAsInteger(), c.asInteger);
    EXPECT_EQ(f.GetAsString(), c.asString);
    EXPECT_DOUBLE_EQ(f.GetAsDateTime(), c.asDateTime);
    EXPECT_FALSE(f.IsBlank());
  }
}

TEST_F(Conversions, BlankValuesGiveFalseZeroAndTheEmptyText) {
  // An all-zero integer slot decodes to -2147483648; a blank field must not show it.
  const std::pair<TFieldType, std::vector<std::uint8_t>> cases[] = {
      {ftInteger, Decoded<std::int32_t>(INT32_MIN)},
      {ftBoolean, Decoded<std::uint16_t>(128)},
      {ftFloat, Decoded(-0.0)},
      {ftString, Text("x")},
      {ftDate, Decoded<std::int32_t>(INT32_MIN)},
      {ftDateTime, Decoded(-0.0)},
      {ftBCD, Bcd123(false)},
      {ftCurrency, Decoded(-0.0)},
  };
  for (const auto& [type, decoded] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    TFixedField f(type, decoded, true, static_cast<std::uint16_t>(decoded.size()));
    EXPECT_TRUE(f.IsBlank());
    EXPECT_FALSE(f.GetAsBoolean());
    EXPECT_EQ(f.GetAsFloat(), 0);
    EXPECT_EQ(f.GetAsInteger(), 0);
    EXPECT_EQ(f.GetAsString(), "");
    EXPECT_EQ(f.GetAsDateTime(), 0);
  }
}

TEST_F(Conversions, BcdThatDoesNotConvertGivesZero) {
  std::vector<std::uint8_t> bad = Bcd123(false);
  bad[2] = 0xAB;  // filler in the whole part
  TFixedField f(ftBCD, bad, false, 17);
  EXPECT_EQ(f.GetAsFloat(), 0);
  EXPECT_EQ(f.GetAsInteger(), 0);
  EXPECT_EQ(f.GetAsString(), "0");
}

TEST_F(Conversions, TextAsLongAsALargeSlot) {
  // A text wider than the conversions' stack buffer.
  const std::string text(1000, 'x');
  TFixedField f(ftString, Text(text), false, 1000);
  EXPECT_EQ(f.GetAsString(), text);
  EXPECT_TRUE(f.GetAsBoolean());
}

TEST_F(Conversions, TopBitOfTheTypeIsIgnored) {
  TFixedField f(static_cast<TFieldType>(ftInteger | 0x80), Decoded<std::int32_t>(5), false, 4);
  EXPECT_EQ(f.GetAsInteger(), 5);
  EXPECT_EQ(f.GetAsString(), "5");
}

}  // namespace
