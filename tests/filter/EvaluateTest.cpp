// Evaluation: field values, every operator on each pair of kinds, NULL and the invalid value,
// string rules under the options, precedence, and the floating-point faults.
#include <gtest/gtest.h>

#include "FilterFixture.h"
#include "engine/DsValues.h"
#include "filter/DsMathErrors.h"
#include "paradox/PdxField.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

constexpr std::int32_t kDay = 739971;            // 21 December 2026
constexpr std::int32_t kHalfPastTen = 37800000;  // 10:30 in milliseconds

std::vector<std::uint8_t> Bcd(double value, int places) {
  std::vector<std::uint8_t> bcd(18);
  EXPECT_TRUE(CurrToBCD(value, places, bcd.data()));
  return bcd;
}

struct TCase {
  std::int32_t Record;
  std::string Text;
  std::string Expected;
  std::uint8_t Options = 0;
};

// Record 1 holds a value in every field (Range blank), record 2 other values, record 3 nothing.
class EvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<TColumn> columns = {
        {"Firm", pxfLong, 4},        {"Range", pxfLong, 4},
        {"Name", pxfAlpha, 20},      {"Price", pxfNumber, 8},
        {"Flag", pxfLogical, 1},     {"D", pxfDate, 4},
        {"T", pxfTime, 4},           {"TS", pxfTimestamp, 8},
        {"Small", pxfShort, 2},      {"Cur", pxfCurrency, 8},
        {"Amount", pxfBCD, 2},       {"Raw", pxfBytes, 4},
        {"Notes", pxfMemoBlob, 11},  {"Count", pxfAutoInc, 4},
        {"PriceText", pxfAlpha, 10}, {"Unit price", pxfNumber, 8},
        {"Big", pxfNumber, 8},
    };
    const double stamp = static_cast<double>(kDay) * 86400000.0 + kHalfPastTen;
    const std::vector<TRow> rows = {
        {std::int32_t{3},
         {},
         std::string("abc"),
         12.5,
         true,
         kDay,
         kHalfPastTen,
         stamp,
         std::int16_t{-7},
         2.25,
         Bcd(12.5, 2),
         std::vector<std::uint8_t>{1, 2, 3, 4},
         std::string("x"),
         std::int32_t{1},
         std::string("12.5"),
         150.0,
         1e308},
        {std::int32_t{4}, std::int32_t{2}, std::string("   "), 0.5, false, kDay + 1, 0, 0.0,
         std::int16_t{0}, 0.0, Bcd(0, 2), std::vector<std::uint8_t>{0, 0, 0, 1}, std::string(),
         std::int32_t{2}, std::string("abc"), 0.0, 0.0},
        {},
    };
    table_ = TFlatTable::Make(dir_.file("t.flat"), columns, rows);
  }

  std::string Eval(std::int32_t record, const std::string& text, std::uint8_t options = 0) {
    table_->ReadRecord(record);
    TDsDbParser parser(table_.get());
    parser.SetOptions(options);
    parser.SetText(text);
    return Describe(parser.EvaluateValue());
  }

  void CheckCases(const std::vector<TCase>& cases) {
    for (const TCase& c : cases)
      EXPECT_EQ(Eval(c.Record, c.Text, c.Options), c.Expected)
          << "record " << c.Record << ": " << c.Text << " (options " << int(c.Options) << ")";
  }

  TLocaleScope locale_;
  testsupport::TempDir dir_;
  std::unique_ptr<TFlatTable> table_;
};

TEST_F(EvaluateTest, FieldValuesByType) {
  CheckCases({
      {1, "firm", "int 3"},
      {1, "small", "int -7"},
      {1, "count", "int 1"},
      {1, "flag", "true"},
      {2, "flag", "false"},
      {1, "price", "float 12.5"},
      {1, "cur", "float 2.25"},
      {1, "amount", "float 12.5"},
      {1, "d", "date 46377"},
      {1, "t", "time 0.4375"},
      {1, "ts", "datetime 46377.4375"},
      {1, "name", "'abc'"},
      {2, "name", "'   '"},
      {1, "raw", "invalid"},
      {1, "notes", "invalid"},
      // A blank field is NULL, whatever its type.
      {1, "range", "null"},
      {3, "flag", "null"},
      {3, "name", "null"},
      {3, "d", "null"},
      {3, "t", "null"},
  });
}

TEST_F(EvaluateTest, FieldFunctionSkipsTheBlankTest) {
  CheckCases({
      {3, "FIELD('Flag')", "false"},
      {3, "FIELD('Name')", "''"},
      {3, "FIELD('Small')", "int 0"},
      {3, "FIELD('Firm')", "int 0"},
      {3, "FIELD('Price')", "float 0"},
      {3, "FIELD('D')", "date 0"},
      {3, "FIELD('T')", "time 0"},
      {1, "FIELD('Range')=0", "true"},
      {1, "FIELD('UNIT PRICE')", "float 150"},
      {1, "FIELD('Unit price')>100", "true"},
      {1, "FIELD('Raw')", "invalid"},
      {1, "FIELD('nosuch')", "invalid"},
      {1, "FIELD(1)", "invalid"},
  });
}

TEST_F(EvaluateTest, ReadingStopsAtTheEndOfOneExpression) {
  CheckCases({
      {1, "firm=3", "true"},
      {2, "firm=3", "false"},
      {1, "FIRM = 3", "true"},
      {1, "firm=3 xyz", "true"},
      {1, "firm=3) OR firm=4", "true"},
      {1, "1=1, 2", "true"},
      {1, "firm=", "invalid"},
      {1, "", "invalid"},
      {1, "(firm=3", "invalid"},
      {1, "firm=3 4", "invalid"},
      {1, "nosuch=1", "invalid"},
      {1, "firm=3 AND", "invalid"},
      {1, "x=.5", "invalid"},
  });
}

TEST_F(EvaluateTest, TwoPrecedenceLevelsLeftToRight) {
  CheckCases({
      // ((firm=4) AND range)=2: TRUE AND 2 is invalid.
      {2, "firm=4 AND range=2", "invalid"},
      {2, "(firm=4)AND(range=2)", "true"},
      {2, "(firm=4)AND(range=3)", "false"},
      {2, "(firm=3)OR(range=2)", "true"},
      {1, "1+2*3", "int 7"},
      {1, "(1+2)*3", "int 9"},
      {1, "1-2-3", "int -4"},
      {1, "10/4*2", "float 5"},
      {1, "1=1=TRUE", "true"},
      {1, "2=1+1", "invalid"},
      // No unary operators: "-" or NOT in the place of an operand is invalid.
      {1, "1 + -1", "invalid"},
      {1, "NOT (1=1)", "invalid"},
      {1, "(1=1) NOT (1=1)", "invalid"},
      {1, "NOT", "invalid"},
      // A "-" right after "=" belongs to what follows, even a field.
      {1, "3=-firm", "true"},
      {1, "firm>-1", "true"},
  });
}

TEST_F(EvaluateTest, NumbersAndBooleans) {
  CheckCases({
      {1, "2147483647+1", "int -2147483648"},
      {1, "-2147483648-1", "int 2147483647"},
      {1, "65536*65536", "int 0"},
      {1, "3/2", "float 1.5"},
      {1, "4/2", "float 2"},
      {1, "3*2", "int 6"},
      {1, "1.5+1", "float 2.5"},
      {1, "1-0.25", "float 0.75"},
      {1, "2=2.0", "true"},
      {1, "1<1.5", "true"},
      {1, "2.5>=2.5", "true"},
      {1, "3<>3", "false"},
      {1, "price*2", "float 25"},
      {1, "TRUE AND (1=1)", "true"},
      {1, "TRUE AND 1", "invalid"},
      {1, "TRUE OR FALSE", "true"},
      {1, "FALSE OR FALSE", "false"},
      {1, "TRUE XOR TRUE", "false"},
      {1, "TRUE XOR FALSE", "true"},
      {1, "FALSE<TRUE", "true"},
      {1, "TRUE>=TRUE", "true"},
      {1, "TRUE+TRUE", "invalid"},
      {1, "1=TRUE", "invalid"},
      {1, "1 AND 1", "invalid"},
      {1, "firm=d", "invalid"},
  });
}

TEST_F(EvaluateTest, StringsMeetingNumbers) {
  CheckCases({
      {1, "pricetext>10", "true"},
      {2, "pricetext>10", "invalid"},
      {1, "10<pricetext", "true"},
      {1, "' 12.5'=12.5", "true"},
      {1, "'12.5 '=12.5", "invalid"},
      {1, "'-1e2'=-100", "true"},
      {1, "'3'*2", "float 6"},
      {1, "2*'3'", "float 6"},
      {1, "''=0", "invalid"},
      {1, "'ab'+'cd'", "'abcd'"},
      {1, "'ab'-'cd'", "invalid"},
      {1, "'x'=TRUE", "invalid"},
      {1, "'TRUE'=TRUE", "invalid"},
  });
}

TEST_F(EvaluateTest, ConcatenationKeeps255Characters) {
  const std::string a(200, 'a');
  const std::string b(100, 'b');
  EXPECT_EQ(Eval(1, "'" + a + "'+'" + b + "'"), "'" + a + std::string(55, 'b') + "'");
}

TEST_F(EvaluateTest, NullAndInvalid) {
  CheckCases({
      // NULL on the left: "=" and "<>" ask whether the right is NULL, whatever it is.
      {1, "NULL=NULL", "true"},
      {1, "NULL<>NULL", "false"},
      {1, "NULL=1", "false"},
      {1, "NULL<>1", "true"},
      {1, "NULL=nosuch", "false"},
      {1, "NULL<>nosuch", "true"},
      {1, "NULL>1", "invalid"},
      {1, "NULL+1", "invalid"},
      {1, "NULL AND NULL", "invalid"},
      // Other kinds on the left with NULL on the right: only "<>".
      {1, "1=NULL", "invalid"},
      {1, "1<>NULL", "true"},
      {1, "TRUE<>NULL", "true"},
      {1, "d<>NULL", "true"},
      {1, "1.5>NULL", "invalid"},
      {1, "nosuch=NULL", "invalid"},
      {1, "nosuch<>NULL", "invalid"},
      // A string with NULL asks whether the string is empty.
      {1, "''=NULL", "true"},
      {1, "'a'=NULL", "false"},
      {1, "'a'<>NULL", "true"},
      {1, "'a'>NULL", "invalid"},
      // Blank fields.
      {1, "range>0", "invalid"},
      {1, "range=3", "false"},
      {1, "range=NULL", "true"},
      {1, "range<>NULL", "false"},
      {2, "range=NULL", "invalid"},
      {2, "range<>NULL", "true"},
      {2, "NULL=range", "false"},
      {3, "name=NULL", "true"},
      {3, "name=''", "false", foNoPartialCompare},
      {2, "TRIM(name)=NULL", "true"},
      {2, "TRIM(name)=''", "true", foNoPartialCompare},
      {2, "TRIM(name)=''", "false"},
  });
}

TEST_F(EvaluateTest, StringRulesUnderTheOptions) {
  constexpr std::uint8_t ci = foCaseInsensitive;
  constexpr std::uint8_t whole = foNoPartialCompare;
  CheckCases({
      {1, "name='abc'", "true"},
      {1, "name='ABC'", "false"},
      {1, "name='ABC'", "true", ci},
      {1, "name='a*'", "true"},
      {1, "name='*c'", "true"},
      {1, "name='a?c'", "true"},
      {1, "name='A?C'", "true", ci},
      {1, "'abbc'='a?c'", "false"},
      {1, "'a'='a*'", "true"},
      {1, "'ba'='a*'", "false"},
      {1, "'abcbc'='*bc'", "true"},
      {1, "'ab'='a*b*c'", "false"},
      {1, "''='*'", "true"},
      {1, "''='**'", "true"},
      {1, "''=''", "false"},
      {1, "'abc '='abc'", "false"},
      // Windows-1251 folding: й/Й, ё/Ё; µ folds to nothing else.
      {1, "'\xE9\xB8'='\xC9\xA8'", "false"},
      {1, "'\xE9\xB8'='\xC9\xA8'", "true", ci},
      {1, "'\xB5'='\xB5'", "true", ci},
      // Without pattern comparison: whole strings by the locale.
      {1, "''=''", "true", whole},
      {1, "name='a*'", "false", whole},
      {1, "name='abc'", "true", whole},
      {1, "name='ABC'", "false", whole},
      {1, "name='ABC'", "true", whole | ci},
      {1, "'abc '='abc'", "false", whole},
      // The other comparisons are never patterns.
      {1, "'A1'='A*'", "true"},
      {1, "'A1'<>'A*'", "true"},
      {1, "'a'<'b'", "true"},
      {1, "'b'>'A'", "true"},
      {1, "'abc'<>'ABC'", "true"},
      {1, "'abc'<>'ABC'", "false", ci},
      {1, "'abc'>='ABC'", "true", ci},
      {1, "'abd'>'ABC'", "true", ci},
  });
}

TEST_F(EvaluateTest, DatesAndTimes) {
  CheckCases({
      {1, "d='21.12.2026'", "true"},
      {1, "'21.12.2026'=d", "true"},
      {1, "d=' 21.12.2026 '", "true"},
      {1, "d>'20.12.2026'", "true"},
      {2, "d>'21.12.2026'", "true"},
      {1, "d='21.12.26'", "true"},
      {1, "d='2026-12-21'", "invalid"},
      {1, "d='31.02.2026'", "invalid"},
      // The calendar: leap days, and days and months out of range.
      {1, "d>'29.02.2024'", "true"},
      {1, "d>'29.02.2000'", "true"},
      {1, "d>'29.02.2023'", "invalid"},
      {1, "d>'29.02.1900'", "invalid"},
      {1, "d>'00.12.2026'", "invalid"},
      {1, "d>'01.13.2026'", "invalid"},
      {1, "d='21.12.2026 10:30'", "invalid"},
      // The reading's failure mark: 29 December 1899 is day -1.
      {1, "d>'29.12.1899'", "invalid"},
      {1, "d>'30.12.1899'", "true"},
      {1, "d-d", "date 0"},
      {1, "d+d", "date 92754"},
      {1, "d=ts", "false"},
      {1, "d<ts", "true"},
      {1, "ts-d", "datetime 0.4375"},
      {1, "d+1", "invalid"},
      {1, "d=t", "invalid"},
      {1, "t='10:30'", "true"},
      {1, "t='10:30:00'", "true"},
      {1, "t>'10:29:59'", "true"},
      {1, "t='25:00'", "invalid"},
      {1, "t='10'", "invalid"},
      {1, "t+t", "time 0.875"},
      {1, "t-t", "time 0"},
      {1, "t*t", "invalid"},
      {1, "ts='21.12.2026 10:30'", "true"},
      {1, "ts='21.12.2026'", "false"},
      {1, "ts>'21.12.2026'", "true"},
      {1, "ts=' 21.12.2026  10:30:00 '", "true"},
  });
}

TEST_F(EvaluateTest, DatesFollowTheUserFormat) {
  TDsLocaleSettings us = TLocaleScope::Defaults();
  us.ShortDateFormat = "m/d/yyyy";
  us.DateSeparator = '/';
  TLocaleScope scope(us);
  CheckCases({
      {1, "d='21.12.2026'", "invalid"},
      {1, "d='12/21/2026'", "true"},
      {1, "d='21/12/2026'", "invalid"},
  });
}

TEST_F(EvaluateTest, DeepNestingIsInvalidNotACrash) {
  EXPECT_EQ(Eval(1, std::string(50, '(') + "firm" + std::string(50, ')') + "=3"), "true");
  EXPECT_EQ(Eval(1, std::string(100000, '(') + "1" + std::string(100000, ')')), "invalid");
  std::string calls;
  for (int i = 0; i < 100000; ++i) calls += "TRIM(";
  EXPECT_EQ(Eval(1, calls + "'a'"), "invalid");
}

enum class TFault { ZeroDivide, Overflow, InvalidOp };

TEST_F(EvaluateTest, FloatFaultsRaise) {
  const std::vector<std::pair<std::string, TFault>> cases = {
      {"1/0=1", TFault::ZeroDivide},  {"1.5/0", TFault::ZeroDivide},
      {"-1/0.0", TFault::ZeroDivide}, {"0/0", TFault::InvalidOp},
      {"0.0/0", TFault::InvalidOp},   {"big*10", TFault::Overflow},
      {"big+big", TFault::Overflow},  {"big-(0-big)", TFault::Overflow},
      {"big/0.1", TFault::Overflow},  {"(1/0=1) OR TRUE", TFault::ZeroDivide},
  };
  table_->ReadRecord(1);
  for (const auto& [text, fault] : cases) {
    TDsDbParser parser(table_.get());
    parser.SetText(text);
    try {
      parser.EvaluateValue();
      ADD_FAILURE() << text << " gave a value";
    } catch (const EZeroDivide&) {
      EXPECT_EQ(fault, TFault::ZeroDivide) << text;
    } catch (const EOverflow&) {
      EXPECT_EQ(fault, TFault::Overflow) << text;
    } catch (const EInvalidOp&) {
      EXPECT_EQ(fault, TFault::InvalidOp) << text;
    }
  }
}

// The cursor's filter: only TRUE accepts, the check refuses the invalid value, and a float
// fault passes through the cursor operation to its caller.
class CursorFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = TFlatTable::Make(dir_.file("t.flat"), {{"A", pxfLong, 4}, {"B", pxfLong, 4}},
                              {{std::int32_t{4}, std::int32_t{2}},
                               {std::int32_t{6}, {}},
                               {std::int32_t{1}, std::int32_t{0}}},
                              2);
  }
  std::vector<std::int32_t> Visible() {
    std::vector<std::int32_t> records;
    std::vector<std::uint8_t> image(8);
    table_->GoBeforeFirst();
    while (table_->ReadNext(image.data(), nullptr) == 0) records.push_back(table_->Current);
    return records;
  }
  TLocaleScope locale_;
  testsupport::TempDir dir_;
  std::unique_ptr<TFlatTable> table_;
};

TEST_F(CursorFilterTest, OnlyTrueAccepts) {
  table_->SetFilter("a>1", 0);
  EXPECT_EQ(Visible(), (std::vector<std::int32_t>{1, 2}));
  table_->SetFilter("a+1", 0);  // a number is a valid filter that shows nothing
  EXPECT_EQ(Visible(), std::vector<std::int32_t>{});
  table_->SetFilter("NULL=b", 0);
  EXPECT_EQ(Visible(), std::vector<std::int32_t>{2});
}

TEST_F(CursorFilterTest, TheCheckRefusesTheInvalidValue) {
  table_->ReadRecord(1);
  EXPECT_THROW(table_->SetFilter("a=", 0), Exception);
  EXPECT_EQ(Visible(), std::vector<std::int32_t>{}) << "a refused text stays installed";
  table_->ClearFilter();
  table_->ReadRecord(2);  // B is blank
  EXPECT_THROW(table_->SetFilter("b>0", 0), Exception);
  table_->ClearFilter();
  table_->ReadRecord(1);
  EXPECT_EQ(table_->SetFilter("b>0", 0), 0);
}

TEST_F(CursorFilterTest, FloatFaultLeavesThroughTheCursor) {
  EXPECT_THROW(table_->SetFilter("1/0=1", 0), EZeroDivide);
  table_->ClearFilter();
  table_->ReadRecord(1);
  ASSERT_EQ(table_->SetFilter("a/b>1", 0), 0);
  std::vector<std::uint8_t> image(8);
  table_->GoBeforeFirst();
  ASSERT_EQ(table_->ReadNext(image.data(), nullptr), 0);
  EXPECT_THROW(table_->ReadNext(image.data(), nullptr), EZeroDivide) << "1 / 0 on record 3";
}

}  // namespace
}  // namespace filtertest
