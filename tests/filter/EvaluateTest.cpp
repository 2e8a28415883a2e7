// Evaluation: field values, every operator on each pair of kinds, NULL and the invalid value,
// string rules under the options, precedence, and the floating-point faults.
#include <gtest/gtest.h>

#include <chrono>

#include "FilterFixture.h"
#include "engine/DsValues.h"
#include "filter/DsMathErrors.h"
#include "paradox/PdxField.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

constexpr std::int32_t kDay = 739971;            // 21 December 2026
constexpr std::int32_t kDay0 = 693594;           // 30 December 1899, day 0 of the values
constexpr std::int32_t kOldDay = kDay0 - 36522;  // 1 January 1800
constexpr std::int32_t kHalfPastTen = 37800000;  // 10:30 in milliseconds
constexpr std::int32_t kAfternoon = (13 * 3600 + 45 * 60 + 30) * 1000;  // 13:45:30

double StampMs(std::int32_t day, std::int32_t ms) {
  return static_cast<double>(day) * 86400000.0 + ms;
}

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

std::string EvalOn(TFlatTable& table, std::int32_t record, const std::string& text,
                   std::uint8_t options = 0) {
  table.ReadRecord(record);
  TDsDbParser parser(&table);
  parser.SetOptions(options);
  parser.SetText(text);
  return Describe(parser.EvaluateValue());
}

void CheckCasesOn(TFlatTable& table, const std::vector<TCase>& cases) {
  for (const TCase& c : cases)
    EXPECT_EQ(EvalOn(table, c.Record, c.Text, c.Options), c.Expected)
        << "record " << c.Record << ": " << c.Text << " (options " << int(c.Options) << ")";
}

// Record 1 holds a value in every field (Range blank), record 2 other values, record 3 nothing.
// Records 4 to 8 hold further values: 4 one in most fields (Firm 3, Name 'abc', Price 2.5, Small
// 7, PriceText '12.5', D 21.12.2026, T 13:45:30, 42 in the field with a Cyrillic name), 5 only
// Count, 6 the extremes (Firm 2147483647, Name two blanks, negative numbers, day 0 and midnight),
// 7 upper case and a date of 1800, 8 a Windows-1251 name.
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
        {"Big", pxfNumber, 8},       {"\xD6\xE5\xED\xE0", pxfLong, 4},
    };
    const double stamp = StampMs(kDay, kHalfPastTen);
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
        {std::int32_t{3},
         {},
         std::string("abc"),
         2.5,
         true,
         kDay,
         kAfternoon,
         StampMs(kDay, kAfternoon),
         std::int16_t{7},
         12.34,
         Bcd(10.25, 2),
         {},
         std::string("m"),
         std::int32_t{1},
         std::string("12.5"),
         150.0,
         {},
         std::int32_t{42}},
        {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, std::int32_t{2}},
        {std::int32_t{2147483647},
         {},
         std::string("  "),
         -2.7,
         false,
         kDay0,
         std::int32_t{0},
         StampMs(kDay0, 0),
         std::int16_t{-5},
         -0.5,
         Bcd(-3.5, 2),
         {},
         {},
         std::int32_t{3},
         std::string("abc")},
        {std::int32_t{-1},
         {},
         std::string("ABC"),
         0.0,
         {},
         kOldDay,
         {},
         StampMs(kOldDay, 6 * 3600000),
         std::int16_t{1},
         {},
         {},
         {},
         {},
         std::int32_t{4},
         std::string(" 12")},
        {{}, {}, std::string("\xA8\xE6\xE8\xEA")},
    };
    table_ = TFlatTable::Make(dir_.file("t.flat"), columns, rows);
  }

  std::string Eval(std::int32_t record, const std::string& text, std::uint8_t options = 0) {
    return EvalOn(*table_, record, text, options);
  }
  void CheckCases(const std::vector<TCase>& cases) { CheckCasesOn(*table_, cases); }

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
      {4, "Small", "int 7"},
      {5, "Count", "int 2"},
      {4, "Price", "float 2.5"},
      {4, "Cur", "float 12.34"},
      {4, "Amount", "float 10.25"},
      {4, "TS", "datetime 46377.5732638889"},
      {4, "T", "time 0.573263888888889"},
      {4, "Notes", "invalid"},
      {5, "Small", "null"},
      {5, "Firm", "null"},
      {5, "Price", "null"},
      {5, "Cur", "null"},
      {5, "Amount", "null"},
      {5, "TS", "null"},
      {5, "Notes", "null"},
      {6, "Name", "'  '"},
      {6, "Price", "float -2.7"},
      {6, "Amount", "float -3.5"},
      {6, "D", "date 0"},
      {6, "T", "time 0"},
      {7, "TS", "datetime -36522.25"},
      {7, "D", "date -36522"},
      {8, "Name", "'\xA8\xE6\xE8\xEA'"},
      {8, "Name='\xB8*'", "true", foCaseInsensitive},
      {8, "Name='\xB8*'", "false"},
      {8, "Name='\xA8??\xEA'", "true"},
      {8, "UPPER(Name)", "'\xA8\xC6\xC8\xCA'"},
      {8, "POSTEXT('\xC6', Name)", "int 2"},
      {8, "POS('\xC6', Name)", "int 0"},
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
      {4, "FIELD('Firm')", "int 3"},
      {4, "FIELD('fIRM')", "int 3"},
      {4, "FIELD('unit PRICE')=150", "true"},
      {4, "FIELD('\xD6\xE5\xED\xE0')=42", "true"},
      {4, "FIELD('\xF6\xE5\xED\xE0')=42", "true"},
      {4, "FIELD('Notes')", "invalid"},
      {5, "FIELD('Name')=NULL", "true"},
      {5, "FIELD('Name')=''", "false"},
      {5, "FIELD('Name')=''", "true", foNoPartialCompare},
      {4, "FIELD", "invalid"},
      {4, "FIELD('Firm'", "invalid"},
      {4, "FIELD 'Firm'", "invalid"},
  });
}

// Functions over field values: blank fields are NULL, and results take part in patterns.
TEST_F(EvaluateTest, FunctionsOfFieldValues) {
  CheckCases({
      {6, "TRUNC(Price)", "float -2"},
      {5, "TRUNC(Price)", "invalid"},
      {6, "FRAC(Price)", "float -0.7"},
      {6, "INTTOSTR(Firm)", "'2147483647'"},
      {4, "FLOATTOSTR(Price)", "'2.5'"},
      {4, "UPPER(Name)", "'ABC'"},
      {4, "UPPER(Name, 1)", "invalid"},
      {4, "UPPER(Name)='AB*'", "true"},
      {4, "POS('c', Name)=3", "true"},
      {4, "COPY(Name, 1)", "invalid"},
      {4, "COPY(Name, 2, 5)", "'bc'"},
      {4, "UPPER(COPY(Name, 1, 2))", "'AB'"},
      {4, "INTTOSTR(POS('c', Name))", "'3'"},
      {6, "TRIM(Name)", "''"},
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
      {4, "Firm=3 5", "invalid"},
      {4, "Firm=4) OR Firm=3", "false"},
      {4, "Firm=3, garbage", "true"},
      {4, "((Firm=3))", "true"},
      {4, "(Firm=3))", "true"},
      {4, "()", "invalid"},
      {4, "=3", "invalid"},
      {4, "Firm==3", "invalid"},
      {4, "(", "invalid"},
      {4, ")", "invalid"},
  });
}

// Blanks, control and marks such as ";", "[", "?" and characters above 127 are skipped;
// "!=" is "<>" and a lone "!" is skipped.
TEST_F(EvaluateTest, SkippedCharacters) {
  CheckCases({
      {4, "Firm=3;", "true"},
      {4, "[Firm]=3", "true"},
      {4, "\"Firm\"=3", "true"},
      {4, "Firm\t=\n3", "true"},
      {4, "Firm:=3", "true"},
      {4, "Firm?=3", "true"},
      {4, "Firm%=3", "true"},
      {4, "!Firm=3", "true"},
      {4, "Firm=!3", "true"},
      {4, "Firm!=3", "false"},
      {4, "Firm!=4", "true"},
      {4, "Firm=3 & Small=7", "invalid"},
      {4, "\xD6\xE5\xED\xE0=42", "invalid"},
      {4,
       "\xD6"
       "firm=3",
       "true"},
      {4, "Name=\"abc\"", "invalid"},
  });
}

// The readers' steps seen through a NULL comparison, the one rule that takes an invalid right
// operand: where a reader leaves the reading decides whether the expression ends cleanly.
TEST_F(EvaluateTest, WhereTheReadersStop) {
  CheckCases({
      {4, "NULL=", "false"},
      {5, "Firm=", "false"},
      {5, "Firm<>", "true"},
      {4, "NULL=-", "false"},
      {4, "NULL=)", "false"},
      {4, "NULL=,", "false"},
      {4, "NULL=(", "false"},
      {4, "NULL=(1 2)", "false"},
      {4, "NULL=(1,)", "false"},
      {4, "NULL=(1,2)", "invalid"},
      {4, "NULL=UPPER 5", "false"},
      {4, "NULL=UPPER 5 6", "invalid"},
      {4, "NULL=UPPER('a' 'b')", "false"},
      {4, "NULL=UPPER('a','b')", "invalid"},
      {4, "NULL=POS('a') 7", "false"},
      {4, "NULL=TRUNC() OR 5", "false"},
      {4, "NULL=NOT 5", "invalid"},
      {4, "NULL=nosuch 5", "invalid"},
      {4, "(NULL=(1 2))=FALSE", "false"},
      {4, "UPPER(,'a')", "'A'"},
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
      {4, "2+3*4", "int 14"},
      {4, "(2+3)*4", "int 20"},
      {4, "2*3+4", "int 10"},
      {4, "10-2*3", "int 4"},
      {4, "8/4/2", "float 1"},
      {4, "8/4", "float 2"},
      {4, "2.5*2", "float 5"},
      {4, "1+2.5", "float 3.5"},
      {4, "7/2*2", "float 7"},
      {4, "2*1.5", "float 3"},
      {4, "1+2=3", "true"},
      {4, "3=1+2", "invalid"},
      {4, "6=2*3", "true"},
      {4, "1<2<3", "invalid"},
      {4, "1=1 AND 2=2", "invalid"},
      {4, "Firm=3 AND Small=7", "invalid"},
      {4, "(Firm=3)AND(Small=7)", "true"},
      {4, "(Firm=3)AND(Small=8)", "false"},
      {4, "(Firm=4)OR(Small=7)", "true"},
      {4, "(Firm=3)XOR(Small=7)", "false"},
      {4, "(Firm=3) and (Small=7)", "true"},
      {4, "(Firm=3) AnD (Small=7)", "true"},
      {4, "1+1", "int 2"},
  });
}

// A "-" belongs to the number right after it at the start of the text or right after "<", "="
// or ">"; elsewhere it is the operator, and in the place of an operand it is invalid.
TEST_F(EvaluateTest, SignsOfNumbers) {
  CheckCases({
      {6, "Small=-5", "true"},
      {6, "Small = -5", "invalid"},
      {6, "-5=Small", "true"},
      {6, " -5=Small", "invalid"},
      {6, "Small>-6", "true"},
      {6, "Small<-4", "true"},
      {6, "Small<>-5", "false"},
      {6, "Small>=-5", "true"},
      {6, "Small<=-6", "false"},
      {4, "Firm=-Firm", "true"},
      {6, "Small=-Small", "true"},
      {6, "Small=- 5", "false"},
      {4, "-1", "int -1"},
      {4, "-1.5", "float -1.5"},
      {4, "5-3-1", "int 1"},
      {4, "1-2", "int -1"},
      {4, "3 - -1", "invalid"},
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
      {4, "2147483647*2", "int -2"},
      {4, "0-2147483647-2", "int 2147483647"},
      {6, "Firm+1", "int -2147483648"},
      {4, "2147483647", "int 2147483647"},
      {4, "2147483648", "invalid"},
      {6, "Firm=2147483648", "invalid"},
      {4, "1.2.3", "invalid"},
      {4, "Price=1.2.3", "invalid"},
      {4, "1.5", "float 1.5"},
      {4, "1.", "float 1"},
      {4, "-2147483648", "int -2147483648"},
      {4, "007", "int 7"},
      {4, "1.50=1.5", "true"},
      {4, "Firm=.3", "true"},
      {4, ".5", "int 5"},
      {4, "1e5", "int 1"},
      {4, "TRUE", "true"},
      {4, "false", "false"},
      {4, "null", "null"},
      {4, "True AND tRuE", "true"},
      {4, "TRUE=FALSE", "false"},
      {4, "TRUE>FALSE", "true"},
      {4, "FALSE<>TRUE", "true"},
      {4, "FALSE<=FALSE", "true"},
      {4, "TRUE AND FALSE", "false"},
      {4, "TRUE AND NULL", "invalid"},
      {4, "NULL AND TRUE", "invalid"},
      {4, "NULL OR TRUE", "invalid"},
      {4, "NOT TRUE", "invalid"},
      {4, "TRUE AND NOT FALSE", "invalid"},
      {4, "TRUE NOT FALSE", "invalid"},
      {4, "NOT (Firm=3)", "invalid"},
      {4, "Flag=TRUE", "true"},
      {6, "Flag AND TRUE", "false"},
      {4, "Flag=1", "invalid"},
      {4, "AND", "invalid"},
      {4, "'a' AND 'b'", "invalid"},
      {4, "1 OR 2", "invalid"},
      {4, "_x", "invalid"},
      {4, "$5", "invalid"},
      {4, "Num3", "invalid"},
      {4, "Price=2.5", "true"},
      {4, "Price>2", "true"},
      {4, "Price<3", "true"},
      {4, "Price>=2.5", "true"},
      {4, "Price<=2.4", "false"},
      {4, "Price<>2.5", "false"},
      {4, "Cur=12.34", "true"},
      {4, "Amount=10.25", "true"},
      {6, "Amount<0", "true"},
      {6, "Amount=-3.5", "true"},
      {6, "Cur=-0.5", "true"},
      {6, "Price=-2.7", "true"},
      {4, "Small*2=14", "true"},
      {4, "Firm/2=1.5", "true"},
      {4, "Price*2=5", "true"},
      {4, "Price+Firm=5.5", "true"},
      {4, "Firm-Small", "int -4"},
      {4, "Count+Small", "int 8"},
      {4, "Count=1", "true"},
      {4, "1=1.0", "true"},
      {4, "2>1.5", "true"},
      {4, "NULL/0", "invalid"},
      {5, "Firm/0", "invalid"},
      {4, "'a'/0", "invalid"},
  });
}

TEST_F(EvaluateTest, StringsMeetingNumbers) {
  CheckCases({
      {1, "pricetext>10", "true"},      {2, "pricetext>10", "invalid"},
      {1, "10<pricetext", "true"},      {1, "' 12.5'=12.5", "true"},
      {1, "'12.5 '=12.5", "invalid"},   {1, "'-1e2'=-100", "true"},
      {1, "'3'*2", "float 6"},          {1, "2*'3'", "float 6"},
      {1, "''=0", "invalid"},           {1, "'ab'+'cd'", "'abcd'"},
      {1, "'ab'-'cd'", "invalid"},      {1, "'x'=TRUE", "invalid"},
      {1, "'TRUE'=TRUE", "invalid"},    {4, "PriceText=12.5", "true"},
      {4, "PriceText+1", "float 13.5"}, {4, "PriceText*2", "float 25"},
      {4, "' 12'=12", "true"},          {4, "'12 '=12", "invalid"},
      {4, "'-3.5'<0", "true"},          {4, "'+2'=2", "true"},
      {4, "'1e3'=1000", "true"},        {4, "'1,5'=1.5", "invalid"},
      {4, "12='12'", "true"},           {4, "'abc'=1", "invalid"},
      {4, "'12'+1", "float 13"},        {4, "1+'12'", "float 13"},
      {4, "'2'*'3'", "invalid"},        {4, "'ab'+'cd'='abcd'", "true"},
      {4, "Name+'x'", "'abcx'"},        {4, "Name+NULL", "invalid"},
      {4, "'a'+1", "invalid"},          {4, "'abc", "'abc'"},
      {4, "Name='abc", "true"},         {4, "Name='ab", "false"},
      {4, "'a\"b'", "'a\"b'"},          {4, "''", "''"},
  });
}

TEST_F(EvaluateTest, ConcatenationKeeps255Characters) {
  const std::string a(200, 'a');
  const std::string b(100, 'b');
  EXPECT_EQ(Eval(1, "'" + a + "'+'" + b + "'"), "'" + a + std::string(55, 'b') + "'");
}

// Every string value keeps at most its first 255 characters: literals, fields and results.
TEST_F(EvaluateTest, StringsKeep255Characters) {
  const std::string literal = "'" + std::string(300, 'a') + "'";
  EXPECT_EQ(Eval(4, literal), "'" + std::string(255, 'a') + "'");
  EXPECT_EQ(Eval(4, "UPPER(" + literal + ")"), "'" + std::string(255, 'A') + "'");
  EXPECT_EQ(Eval(4, literal + "='" + std::string(255, 'a') + "'"), "true");
  EXPECT_EQ(Eval(4, literal + "='a*' AND TRUE"), "true") << "the text after it is still read";
  // A full slot of the widest text field has no terminating zero.
  auto wide = TFlatTable::Make(dir_.file("wide.flat"), {{"Long", pxfAlpha, 255}},
                               {{std::string(255, 'z')}});
  const std::string z255 = "'" + std::string(255, 'z') + "'";
  CheckCasesOn(*wide, {
                          {1, "Long", z255},
                          {1, "Long+'x'", z255},
                          {1, "Long='" + std::string(254, 'z') + "?'", "true"},
                          {1, "LENGTH(Long)", "invalid"},
                      });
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
      {4, "firm=4", "false"},
      {5, "Firm=3", "false"},
      {5, "Firm>0", "invalid"},
      {5, "Firm<>3", "true"},
      {5, "Firm=NULL", "true"},
      {4, "Firm=NULL", "invalid"},
      {4, "Firm<>NULL", "true"},
      {5, "Name=nosuch", "false"},
      {4, "Name=nosuch", "invalid"},
      {4, "'abc'=NULL", "false"},
      {4, "'abc'<>NULL", "true"},
      {4, "''<>NULL", "false"},
      {4, "'abc'>NULL", "invalid"},
      {4, "TRUE=NULL", "invalid"},
      {4, "D=NULL", "invalid"},
      {6, "TRIM(Name)=NULL", "true"},
      {6, "TRIM(Name)=''", "true", foNoPartialCompare},
      {6, "TRIM(Name)=''", "false"},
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
      {1, "'abc'='abc'", "true"},
      {1, "'ABC'='abc'", "false"},
      {1, "'ABC'='abc'", "true", foCaseInsensitive},
      {1, "'abc'='a*'", "true"},
      {1, "'abc'='*c'", "true"},
      {1, "'abc'='a?c'", "true"},
      {1, "'abc'='*'", "true"},
      {1, "''='?'", "false"},
      {1, "''='*?'", "false"},
      {1, "'a'='*?'", "true"},
      {1, "'abc'='?'", "false"},
      {1, "'abc'='\?\?\?'", "true"},
      {1, "'abc'='a*b*c'", "true"},
      {1, "'abc'='*b*'", "true"},
      {1, "'abc'='abc*'", "true"},
      {1, "'abc'='*abc'", "true"},
      {1, "'abc'='*abc*'", "true"},
      {1, "'abc'='ab'", "false"},
      {1, "'abc'='abcd'", "false"},
      {1, "'abc'='a*d'", "false"},
      {1, "'abc'='*x*'", "false"},
      {1, "'abc'='A*'", "false"},
      {1, "'abc'='A*'", "true", foCaseInsensitive},
      {1, "'ab'='ab*b'", "false"},
      {1, "'aba'='ab*ba'", "false"},
      {1, "'abba'='ab*ba'", "true"},
      {1, "'aaa'='a*a*a'", "true"},
      {1, "'aa'='a*a*a'", "false"},
      {1, "'abc'='a***c'", "true"},
      {1, "'abxbc'='*b*c'", "true"},
      {1, "'abc'='*bc*c'", "false"},
      {1, "'aXbYc'='a*?b*c'", "true"},
      {1, "'xabcx'='*b?x'", "true"},
      {1, "'abXcd'='ab*?d'", "true"},
      {1, "'a?c'='abc'", "false"},
      {1, "'a*'='abc'", "false"},
      {1, "'abc'='abc '", "false"},
      {1, "'abc '='abc*'", "true"},
      {1, "'\xE6'='?'", "true"},
      {1, "'\xA8\xE6\xE8\xEA'='\xB8*'", "true", foCaseInsensitive},
      {1, "'\xA8\xE6\xE8\xEA'='\xB8*'", "false"},
      {1, "'abc'<>'a*'", "true"},
      {1, "'abc'<'abd'", "true"},
      {1, "'b'>'a'", "true"},
      {1, "'a'<'B'", "true"},
      {1, "'Z'<'a'", "false"},
      {1, "'a'<>'A'", "true"},
      {1, "'a'<>'A'", "false", foCaseInsensitive},
      {1, "'abc'<'ABC'", "false", foCaseInsensitive},
      {1, "'abc'<='abc'", "true"},
      {1, "'\xC6'>'\xE0'", "true"},
      {1, "'\xB8'>'\xE5'", "true"},
      {1, "'abc '<>'abc'", "true"},
      {1, "'abc'>'abc '", "false"},
      {1, "'abc'='abc'", "true", foNoPartialCompare},
      {1, "'abc'='a*'", "false", foNoPartialCompare},
      {1, "'a*'='a*'", "true", foNoPartialCompare},
      {1, "'ABC'='abc'", "false", foNoPartialCompare},
      {1, "'ABC'='abc'", "true", foNoPartialCompare | foCaseInsensitive},
      {1, "'abc'='A*'", "false", foNoPartialCompare | foCaseInsensitive},
      {1, "'abc '='abc'", "false", foNoPartialCompare | foCaseInsensitive},
      {1, "'\xA8\xE6'='\xB8\xE6'", "true", foNoPartialCompare | foCaseInsensitive},
      {1, "'\xA8\xE6'='\xB8\xE6'", "false", foNoPartialCompare},
      {1, "'a\x01'<>'a'", "true"},
      {1, "'\x01'<>''", "true"},
      {1, "'a\xADz'<>'az'", "true"},
      {1, "'a\xADz'='az'", "false", foNoPartialCompare},
      {1, "'a\x7Fz'='az'", "false", foNoPartialCompare},
      {1, "'A\xADZ'='az'", "false", foNoPartialCompare | foCaseInsensitive},
      {1, "'A\xADZ'='a\xADz'", "true", foNoPartialCompare | foCaseInsensitive},
      {1,
       "'a\xA0"
       "b'='a b'",
       "false", foNoPartialCompare | foCaseInsensitive},
      {1, "'\xB9'='No'", "false", foNoPartialCompare | foCaseInsensitive},
      {1, "'\xB9'<>'no'", "true", foCaseInsensitive},
  });
}

// The pattern match without regard to case folds through the Windows-1251 capitals; the other
// bytes match only themselves.
TEST_F(EvaluateTest, PatternsFoldThroughTheWindows1251Capitals) {
  struct TPair {
    unsigned char Lower, Upper;
  };
  const TPair folded[] = {{0x61, 0x41}, {0x7A, 0x5A}, {0xE0, 0xC0}, {0xFF, 0xDF}, {0xF7, 0xD7},
                          {0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
                          {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2},
                          {0xB4, 0xA5}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF}};
  const TPair apart[] = {{0xB5, 0xA5}, {0x7B, 0x5B}, {0x60, 0x40}, {0xB9, 0xA9}, {0xA8, 0xB5}};
  auto match = [&](unsigned char a, unsigned char b, std::uint8_t options) {
    return Eval(1, std::string("'x") + char(a) + "'='x" + char(b) + "'", options);
  };
  for (const TPair& p : folded) {
    SCOPED_TRACE(testing::Message() << std::hex << int(p.Lower) << " " << int(p.Upper));
    EXPECT_EQ(match(p.Lower, p.Upper, foCaseInsensitive), "true");
    EXPECT_EQ(match(p.Upper, p.Lower, foCaseInsensitive), "true");
    EXPECT_EQ(match(p.Lower, p.Upper, 0), "false");
  }
  for (const TPair& p : apart) {
    SCOPED_TRACE(testing::Message() << std::hex << int(p.Lower) << " " << int(p.Upper));
    EXPECT_EQ(match(p.Lower, p.Upper, foCaseInsensitive), "false");
    EXPECT_EQ(match(p.Upper, p.Lower, foCaseInsensitive), "false");
    EXPECT_EQ(match(p.Lower, p.Lower, foCaseInsensitive), "true");
  }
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
      {4, "'22.12.2026'>D", "true"},
      {4, "D='abc'", "invalid"},
      {4, "D=''", "invalid"},
      {4, "D='30.12.1899'", "false"},
      {6, "D='30.12.1899'", "true"},
      {6, "D='29.12.1899'", "invalid"},
      {7, "D='01.01.1800'", "true"},
      {4, "D-'20.12.2026'", "date 1"},
      {4, "'22.12.2026'-D", "date 1"},
      {4, "D=TS", "false"},
      {4, "D<TS", "true"},
      {4, "TS='21.12.2026 13:45:30'", "true"},
      {4, "TS>'21.12.2026 13:00:00'", "true"},
      {4, "TS<'21.12.2026 13:00:00'", "false"},
      {4, "TS='21.12.2026 25:00:00'", "invalid"},
      {7, "TS='01.01.1800 06:00:00'", "true"},
      {4, "T='13:45:30'", "true"},
      {4, "T>'12:00:00'", "true"},
      {4, "'14:00:00'>T", "true"},
      {4, "T-T", "time 0"},
      {4, "T='25:00:00'", "invalid"},
      {4, "T='abc'", "invalid"},
      {4, "D=T", "invalid"},
      {4, "D=1", "invalid"},
      {4, "D=1.5", "invalid"},
      {4, "D>NULL", "invalid"},
      {4, "T=TS", "invalid"},
      {4, "T+D", "invalid"},
      {4, "'21.12.2026'='21.12.2026'", "true"},
  });
}

// A year of two digits falls within the fifty years before the current one and the forty-nine
// after it.
TEST_F(EvaluateTest, TwoDigitYearsFallWithinTheCenturyWindow) {
  const int current =
      static_cast<int>(std::chrono::year_month_day(
                           std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()))
                           .year());
  for (int year : {current - 50, current - 1, current, current + 49}) {
    std::string two = std::to_string(year % 100);
    if (two.size() < 2) two.insert(0, "0");
    const std::string text = "(D-'01.01." + two + "')=(D-'01.01." + std::to_string(year) + "')";
    EXPECT_EQ(Eval(4, text), "true") << text;
  }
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
      {4, "TS='12/21/2026 13:45:30'", "true"},
  });
}

// The user's decimal separator reaches STRTOFLOAT and FLOATTOSTR; number literals and the number
// reading of the conversions keep the ".". Times read in the user's time format.
TEST_F(EvaluateTest, DecimalSeparatorAndTimeFormatFollowTheUser) {
  {
    TDsLocaleSettings comma = TLocaleScope::Defaults();
    comma.DecimalSeparator = ',';
    TLocaleScope scope(comma);
    CheckCases({
        {4, "STRTOFLOAT('1,5')", "float 1.5"},
        {4, "STRTOFLOAT('1.5')", "invalid"},
        {4, "FLOATTOSTR(1.5)", "'1,5'"},
        {4, "FLOATTOSTR(Price)", "'2,5'"},
        {4, "1.5", "float 1.5"},
        {4, "'1.5'=1.5", "true"},
        {4, "'1,5'=1.5", "invalid"},
        {4, "PriceText>10", "true"},
    });
  }
  {
    TDsLocaleSettings minutes = TLocaleScope::Defaults();
    minutes.ShortTimeFormat = "hh:nn";
    TLocaleScope scope(minutes);
    CheckCases({
        {4, "T>'13:45'", "true"},
        {4, "T<'13:46'", "true"},
        {4, "T='25:00'", "invalid"},
    });
  }
  {
    TDsLocaleSettings seconds = TLocaleScope::Defaults();
    seconds.ShortTimeFormat = "hh:nn:ss";
    TLocaleScope scope(seconds);
    CheckCases({
        {4, "T='13:45:30'", "true"},
        {4, "T>'12:00:00'", "true"},
        {4, "'14:00:00'>T", "true"},
        {4, "T='25:00:00'", "invalid"},
        {4, "T='abc'", "invalid"},
        {4, "TS='21.12.2026 13:45:30'", "true"},
        {4, "TS>'21.12.2026 13:00:00'", "true"},
        {4, "TS<'21.12.2026 13:00:00'", "false"},
        {4, "TS='21.12.2026 25:00:00'", "invalid"},
        {7, "TS='01.01.1800 06:00:00'", "true"},
    });
  }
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
      {"1/0=1", TFault::ZeroDivide},
      {"1.5/0", TFault::ZeroDivide},
      {"-1/0.0", TFault::ZeroDivide},
      {"0/0", TFault::InvalidOp},
      {"0.0/0", TFault::InvalidOp},
      {"big*10", TFault::Overflow},
      {"big+big", TFault::Overflow},
      {"big-(0-big)", TFault::Overflow},
      {"big/0.1", TFault::Overflow},
      {"(1/0=1) OR TRUE", TFault::ZeroDivide},
      {"Price/0", TFault::ZeroDivide},
      {"Firm/0", TFault::ZeroDivide},
      {"'4'/0", TFault::ZeroDivide},
      {"(1=2) AND (1/0=1)", TFault::ZeroDivide},
      {"STRTOFLOAT('1e308')*10", TFault::Overflow},
      {"STRTOFLOAT('1e308')+STRTOFLOAT('1e308')", TFault::Overflow},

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

// Words are read as constants first, then keywords, fields and functions: a field hides a
// function of its name, and a field named like a keyword or a constant is reached by FIELD only.
TEST(EvaluateNamesTest, FieldsAgainstKeywordsAndFunctions) {
  TLocaleScope locale;
  testsupport::TempDir dir;
  auto table = TFlatTable::Make(dir.file("names.flat"),
                                {{"Upper", pxfLong, 4}, {"Xor", pxfLong, 4}, {"Null", pxfLong, 4}},
                                {{std::int32_t{4}, std::int32_t{5}, std::int32_t{6}}});
  CheckCasesOn(*table, {
                           {1, "Upper=4", "true"},
                           {1, "UPPER('a')", "invalid"},
                           {1, "upper+1", "int 5"},
                           {1, "LOWER('A')", "'a'"},
                           {1, "Xor=5", "invalid"},
                           {1, "FIELD('xor')=5", "true"},
                           {1, "Null", "null"},
                           {1, "FIELD('NULL')", "int 6"},
                       });
  // "_" and "$" belong to words, so such a name is written bare.
  auto marks =
      TFlatTable::Make(dir.file("marks.flat"), {{"Sum_$1", pxfLong, 4}}, {{std::int32_t{7}}});
  CheckCasesOn(*marks, {{1, "sum_$1=7", "true"}, {1, "sum_=7", "invalid"}});
  // A field named Field hides FIELD itself.
  auto hidden =
      TFlatTable::Make(dir.file("field.flat"), {{"Field", pxfAlpha, 10}}, {{std::string("Field")}});
  CheckCasesOn(*hidden, {{1, "Field", "'Field'"}, {1, "FIELD('Field')", "invalid"}});
}

// FIELD takes any string value, so the name may change from record to record under one token
// list.
TEST(EvaluateNamesTest, FieldNameFromTheRecord) {
  TLocaleScope locale;
  testsupport::TempDir dir;
  auto table = TFlatTable::Make(dir.file("which.flat"),
                                {{"Which", pxfAlpha, 10}, {"A", pxfLong, 4}, {"B", pxfAlpha, 10}},
                                {{std::string("A"), std::int32_t{1}, std::string("one")},
                                 {std::string("b"), std::int32_t{2}, std::string("two")},
                                 {std::string("C"), std::int32_t{3}, std::string("three")},
                                 {std::string("a"), {}, {}}});
  TDsDbParser parser(table.get());
  parser.SetText("FIELD(Which)");
  const std::pair<std::int32_t, const char*> values[] = {
      {1, "int 1"}, {2, "'two'"}, {3, "invalid"}, {4, "int 0"}, {1, "int 1"}};
  for (const auto& [record, value] : values) {
    table->ReadRecord(record);
    EXPECT_EQ(Describe(parser.EvaluateValue()), value) << "record " << record;
  }
  EXPECT_EQ(EvalOn(*table, 2, "FIELD(LOWER(Which)+'')"), "'two'");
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
  try {
    table_->SetFilter("nosuch=1", 0);
    ADD_FAILURE() << "accepted";
  } catch (const EMathError&) {
    ADD_FAILURE() << "a floating-point fault";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid filter expression.");
  }
  table_->ClearFilter();
  table_->ReadRecord(2);  // B is blank
  EXPECT_THROW(table_->SetFilter("b>0", 0), Exception);
  EXPECT_EQ(table_->SetFilter("b=3", 0), 0) << "NULL = 3 is FALSE, not invalid";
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

// The cursor's filter over the fields of every kind: only a boolean TRUE shows a record.
class CursorFilterKindsTest : public EvaluateTest {
 protected:
  std::vector<std::int32_t> Visible() {
    std::vector<std::int32_t> seen;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(table_->RecordSize()));
    TRecInfo info;
    table_->GoBeforeFirst();
    while (table_->ReadNext(image.data(), &info) == 0) seen.push_back(info.RecordNumber);
    return seen;
  }
};

TEST_F(CursorFilterKindsTest, OnlyTrueShowsARecord) {
  struct TVisibleCase {
    const char* Text;
    std::uint8_t Options;
    std::vector<std::int32_t> Records;
  };
  const TVisibleCase cases[] = {
      {"Firm=3", 0, {1, 4}},
      {"Firm>0", 0, {1, 2, 4, 6}},
      {"Firm<>3", 0, {2, 3, 5, 6, 7, 8}},
      {"Name='*'", 0, {1, 2, 4, 6, 7, 8}},
      {"Name='A*'", foCaseInsensitive, {1, 4, 7}},
      {"Name='A*'", 0, {7}},
      {"Flag", 0, {1, 4}},
      {"Name", 0, {}},
      {"(Firm=3)OR(Flag=FALSE)", 0, {1, 2, 4, 6}},
      {"D>'01.01.1900'", 0, {1, 2, 4}},
      {"Name=NULL", 0, {3, 5}},
  };
  for (const TVisibleCase& c : cases) {
    ASSERT_EQ(table_->ClearFilter(), 0);
    table_->ReadRecord(1);  // the record at hand for the check
    EXPECT_NO_THROW(table_->SetFilter(c.Text, c.Options)) << c.Text;
    EXPECT_EQ(Visible(), c.Records) << c.Text << " (options " << int(c.Options) << ")";
  }
}

}  // namespace
}  // namespace filtertest
