// An independent check of the filter language: expressions over a small table with a field of
// every kind, each with the value that the language's rules give, written down from the rules
// and not from the parser. Each case carries the rule it relies on, shown when it fails.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FilterFixture.h"
#include "filter/DsDbParser.h"
#include "filter/DsFilterOptions.h"
#include "filter/DsMathErrors.h"
#include "paradox/PdxField.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace filtertest;

// What an evaluation gives: a value kind, or one of the floating-point faults.
enum TExpect : std::uint8_t {
  kNone,
  kS,
  kB,
  kI,
  kF,
  kD,
  kT,
  kDT,
  kNull,
  kZeroDivide,
  kInvalidOp,
  kOverflow
};

const char* ExpectName(TExpect e) {
  static constexpr const char* kNames[] = {"invalid", "string",      "boolean",    "integer",
                                           "float",   "date",        "time",       "datetime",
                                           "null",    "zero divide", "invalid op", "overflow"};
  return kNames[e];
}

TExpect KindOf(TDsTokenKind kind) {
  switch (kind) {
    case tkString:
      return kS;
    case tkBoolean:
      return kB;
    case tkInteger:
      return kI;
    case tkFloat:
      return kF;
    case tkDate:
      return kD;
    case tkTime:
      return kT;
    case tkDateTime:
      return kDT;
    case tkNull:
      return kNull;
    default:
      return kNone;
  }
}

struct TOutcome {
  TExpect Kind = kNone;
  TDsToken Value;
};

TOutcome EvaluateText(TDsDbParser& parser, const std::string& text, std::uint8_t options) {
  parser.SetText(text);
  parser.SetOptions(options);
  TOutcome out;
  try {
    out.Value = parser.EvaluateValue();
    out.Kind = KindOf(out.Value.Kind);
  } catch (const EZeroDivide&) {
    out.Kind = kZeroDivide;
  } catch (const EInvalidOp&) {
    out.Kind = kInvalidOp;
  } catch (const EOverflow&) {
    out.Kind = kOverflow;
  }
  return out;
}

struct TAuditCase {
  const char* Expr;
  int Record;  // from 1
  std::uint8_t Options;
  TExpect Kind;
  double Number;     // booleans 0/1, integers, floats, day numbers
  const char* Text;  // strings
  const char* Rule;  // the rule the expectation rests on
};

// Compares an outcome with the expectation; an empty answer means they agree.
std::string Disagreement(const TOutcome& got, TExpect kind, double number, std::string_view text) {
  const std::string actual = got.Kind >= kZeroDivide ? ExpectName(got.Kind) : Describe(got.Value);
  if (got.Kind != kind) return std::string("expected ") + ExpectName(kind) + ", got " + actual;
  const TDsToken& v = got.Value;
  switch (kind) {
    case kB:
      if (v.Boolean != (number != 0))
        return "expected " + std::string(number != 0 ? "true" : "false") + ", got " + actual;
      break;
    case kI:
      if (v.Integer != static_cast<std::int32_t>(number))
        return "expected int " + std::to_string(static_cast<std::int64_t>(number)) + ", got " +
               actual;
      break;
    case kF:
    case kD:
    case kT:
    case kDT:
      if (std::fabs(v.Float - number) > 1e-9 * std::fmax(1.0, std::fabs(number)))
        return "expected " + std::to_string(number) + ", got " + actual;
      break;
    case kS:
      if (v.Str() != text) return "expected '" + std::string(text) + "', got " + actual;
      break;
    default:
      break;
  }
  return {};
}

// Day numbers of the stored form (1 January of year 1 is day 1) and the platform's numbering.
constexpr std::int32_t kDay0 = 693594;                               // 30 December 1899
constexpr std::int32_t kDay = kDay0 + 46377;                         // 21 December 2026
constexpr std::int32_t kOldDay = kDay0 - 36522;                      // 1 January 1800
constexpr std::int32_t kTimeMs = (13 * 3600 + 45 * 60 + 30) * 1000;  // 13:45:30

double StampMs(std::int32_t day, std::int32_t ms) {
  return static_cast<double>(day) * 86400000.0 + ms;
}

// The decoded BCD form: precision 32, sign and places, 32 digits right-aligned.
std::vector<std::uint8_t> Bcd(std::int64_t scaled, int places) {
  std::vector<std::uint8_t> b(18, 0);
  b[0] = 32;
  b[1] = static_cast<std::uint8_t>(places | (scaled < 0 ? 0x80 : 0));
  std::uint64_t v = static_cast<std::uint64_t>(scaled < 0 ? -scaled : scaled);
  for (int nibble = 31; nibble >= 0 && v != 0; --nibble, v /= 10) {
    const std::uint8_t d = static_cast<std::uint8_t>(v % 10);
    b[2 + nibble / 2] |= nibble % 2 == 0 ? static_cast<std::uint8_t>(d << 4) : d;
  }
  return b;
}

std::vector<std::uint8_t> Raw(std::string text, std::size_t size) {
  text.resize(size, '\0');
  return {text.begin(), text.end()};
}

const std::vector<TColumn> kColumns = {
    {"Name", pxfAlpha, 20},    {"Text", pxfAlpha, 20},       {"Small", pxfShort, 2},
    {"Num", pxfLong, 4},       {"Id", pxfAutoInc, 4},        {"Price", pxfNumber, 8},
    {"Cost", pxfCurrency, 8},  {"Amount", pxfBCD, 2},        {"Flag", pxfLogical, 1},
    {"Day", pxfDate, 4},       {"Tm", pxfTime, 4},           {"Stamp", pxfTimestamp, 8},
    {"Memo", pxfMemoBlob, 20}, {"Unit price", pxfNumber, 8}, {"\xD6\xE5\xED\xE0", pxfLong, 4},
};

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {std::string("abc"), std::string("12.5"), std::int16_t{7}, std::int32_t{3}, std::int32_t{1},
       2.5, 12.34, Bcd(1025, 2), true, kDay, std::int32_t{kTimeMs}, StampMs(kDay, kTimeMs),
       Raw("memo text", 20), 150.0, std::int32_t{42}},
      {{}, {}, {}, {}, std::int32_t{2}},
      {std::string("  "), std::string("abc"), std::int16_t{-5}, std::int32_t{2147483647},
       std::int32_t{3}, -2.7, -0.5, Bcd(-350, 2), false, kDay0, std::int32_t{0}, StampMs(kDay0, 0)},
      {std::string("ABC"),
       std::string(" 12"),
       std::int16_t{1},
       std::int32_t{-1},
       std::int32_t{4},
       0.0,
       {},
       {},
       {},
       kOldDay,
       {},
       StampMs(kOldDay, 6 * 3600000)},
      {std::string("\xA8\xE6\xE8\xEA")},
  };
  return rows;
}

TDsLocaleSettings AuditLocale() {
  TDsLocaleSettings s = TLocaleScope::Defaults();
  s.ShortTimeFormat = "hh:nn:ss";
  return s;
}

// Evaluates every case on its record and reports each disagreement with its rule.
void CheckCases(TFlatTable& table, const std::vector<TAuditCase>& cases) {
  TDsDbParser parser(&table);
  for (const TAuditCase& c : cases) {
    table.ReadRecord(c.Record);
    const std::string why =
        Disagreement(EvaluateText(parser, c.Expr, c.Options), c.Kind, c.Number, c.Text);
    EXPECT_TRUE(why.empty()) << "«" << c.Expr << "» on record " << c.Record << " with options "
                             << int(c.Options) << ": " << why << " (" << c.Rule << ")";
  }
}

class FilterAudit : public ::testing::Test {
 protected:
  FilterAudit() : locale_(AuditLocale()) {
    table_ = TFlatTable::Make(dir_.file("audit.tbl"), kColumns, Rows());
  }

  void Check(const std::vector<TAuditCase>& cases) { CheckCases(*table_, cases); }

  TLocaleScope locale_;
  testsupport::TempDir dir_;
  std::unique_ptr<TFlatTable> table_;
};

TEST_F(FilterAudit, NamesAndNull) {
  Check({
      {"Num=3", 1, 0, kB, 1, "", "Field names in a filter are matched without regard to case"},
      {"NUM = 3", 1, 0, kB, 1, "", "«firm=3» and «FIRM = 3» tokenise alike"},
      {"num=4", 1, 0, kB, 0, "", "holding 4: FALSE"},
      {"Num=3", 2, 0, kB, 0, "",
       "blank: \"=\" with NULL on the left and 3 on the right gives FALSE"},
      {"Num>0", 2, 0, kNone, 0, "", "NULL \">\" 0 is invalid"},
      {"Num<>3", 2, 0, kB, 1, "", "\"<>\" gives FALSE when the right is NULL, else TRUE"},
      {"Num=NULL", 2, 0, kB, 1, "", "\"=\" gives TRUE when the right is NULL"},
      {"Num=NULL", 1, 0, kNone, 0, "",
       "integer | NULL: \"<>\" gives TRUE; every other operator is invalid"},
      {"Num<>NULL", 1, 0, kB, 1, "", "integer | NULL: \"<>\" gives TRUE"},
      {"NULL=NULL", 1, 0, kB, 1, "", "NULL | any value"},
      {"NULL<>NULL", 1, 0, kB, 0, "", "NULL | any value"},
      {"NULL=nosuch", 1, 0, kB, 0, "", "NULL | any value (the invalid value included)"},
      {"NULL<>nosuch", 1, 0, kB, 1, "", "NULL | any value (the invalid value included)"},
      {"Name=nosuch", 2, 0, kB, 0, "", "except as the right operand of a NULL comparison"},
      {"Name=nosuch", 1, 0, kNone, 0, "", "an invalid operand therefore makes the result invalid"},
      {"nosuch=NULL", 1, 0, kNone, 0, "", "an invalid operand therefore makes the result invalid"},
      {"NULL>1", 1, 0, kNone, 0, "", "every other operator is invalid"},
      {"NULL+1", 1, 0, kNone, 0, "", "every other operator is invalid"},
      {"1=NULL", 1, 0, kNone, 0, "", "integer | NULL: every other operator is invalid"},
      {"1<>NULL", 1, 0, kB, 1, "", "integer | NULL: \"<>\" gives TRUE"},
      {"'abc'=NULL", 1, 0, kB, 0, "", "\"=\" gives TRUE when the string is empty"},
      {"''=NULL", 1, 0, kB, 1, "", "\"=\" gives TRUE when the string is empty"},
      {"'abc'<>NULL", 1, 0, kB, 1, "", "\"<>\" gives TRUE when it is not"},
      {"''<>NULL", 1, 0, kB, 0, "", "\"<>\" gives TRUE when it is not"},
      {"'abc'>NULL", 1, 0, kNone, 0, "", "string | NULL lists only = and <>"},
      {"TRUE=NULL", 1, 0, kNone, 0, "", "boolean | NULL: every other operator is invalid"},
      {"TRUE<>NULL", 1, 0, kB, 1, "", "boolean | NULL: \"<>\" gives TRUE"},
      {"Day<>NULL", 1, 0, kB, 1, "", "date | NULL: \"<>\" gives TRUE"},
      {"Day=NULL", 1, 0, kNone, 0, "", "date | NULL: every other operator is invalid"},
      {"Name=NULL", 2, 0, kB, 1, "", "«name=NULL» is TRUE for a blank field"},
      {"TRIM(Name)=NULL", 3, 0, kB, 1, "",
       "«TRIM(name)=NULL» is TRUE for a field holding only blanks"},
      {"Name=''", 2, 2, kB, 0, "", "a blank field is NULL, and NULL = '' is FALSE"},
      {"TRIM(Name)=''", 3, 2, kB, 1, "",
       "with foNoPartialCompare it matches an empty string value"},
      {"TRIM(Name)=''", 3, 0, kB, 0, "", "«name=''» never matches in pattern mode"},
  });
}

TEST_F(FilterAudit, SignsOfNumbers) {
  Check({
      {"Small=-5", 3, 0, kB, 1, "", "«a=-5» compares with -5"},
      {"Small = -5", 3, 0, kNone, 0, "",
       "«a = -5» yields a tkMinus token ... evaluates to the invalid value"},
      {"-5=Small", 3, 0, kB, 1, "", "«-5=x» starts with -5"},
      {" -5=Small", 3, 0, kNone, 0, "", "no token when it stands at position 1"},
      {"Small>-6", 3, 0, kB, 1, "", "«range>-1» compares with -1"},
      {"Small<-4", 3, 0, kB, 1, "", "right after \"<\""},
      {"Small<>-5", 3, 0, kB, 0, "", "right after \">\" of \"<>\""},
      {"Small>=-5", 3, 0, kB, 1, "", "right after \"=\""},
      {"Small<=-6", 3, 0, kB, 0, "", "right after \"=\""},
      {"Num=-Num", 1, 0, kB, 1, "", "«x=-y»: the minus after \"=\" is dropped"},
      {"Small=-Small", 3, 0, kB, 1, "", "«x=-y»: the minus after \"=\" is dropped"},
      {"Small=- 5", 3, 0, kB, 0, "", "negated only when the number stands right after the \"-\""},
      {"-1", 1, 0, kI, -1, "", "the number is negated when it starts at position 2"},
      {"-1.5", 1, 0, kF, -1.5, "", "the number is negated when it starts at position 2"},
      {"5-3-1", 1, 0, kI, 1, "", "left-associative"},
      {"1-2", 1, 0, kI, -1, "", "otherwise tkMinus"},
      {"3 - -1", 1, 0, kNone, 0, "", "\"-\" in the place of an operand gives the invalid value"},
  });
}

TEST_F(FilterAudit, PrecedenceAndAssociativity) {
  Check({
      {"2+3*4", 1, 0, kI, 14, "", "\"*\" and \"/\" bind tighter"},
      {"(2+3)*4", 1, 0, kI, 20, "", "parentheses"},
      {"2*3+4", 1, 0, kI, 10, "", "\"*\" binds tighter"},
      {"10-2*3", 1, 0, kI, 4, "", "\"*\" binds tighter"},
      {"8/4/2", 1, 0, kF, 1, "", "left-associative; \"/\" gives the float quotient"},
      {"8/4", 1, 0, kF, 2, "", "\"/\" gives the float quotient"},
      {"3/2", 1, 0, kF, 1.5, "", "«3/2» gives 1.5"},
      {"3*2", 1, 0, kI, 6, "", "«3*2» gives the integer 6"},
      {"2.5*2", 1, 0, kF, 5, "", "integer and float give a float"},
      {"1+2.5", 1, 0, kF, 3.5, "", "integer and float give a float"},
      {"7/2*2", 1, 0, kF, 7, "", "left-associative"},
      {"2*1.5", 1, 0, kF, 3, "", "integer and float give a float"},
      {"1+2=3", 1, 0, kB, 1, "", "apply strictly from left to right"},
      {"3=1+2", 1, 0, kNone, 0, "",
       "apply strictly from left to right: (3=1)+2, boolean with integer"},
      {"6=2*3", 1, 0, kB, 1, "", "\"*\" binds tighter than every other operator"},
      {"1=1=TRUE", 1, 0, kB, 1, "", "apply strictly from left to right"},
      {"1<2<3", 1, 0, kNone, 0, "", "apply strictly from left to right"},
      {"1=1 AND 2=2", 1, 0, kNone, 0, "", "«a=1 AND b=2» means ((a=1) AND b)=2"},
      {"Num=3 AND Small=7", 1, 0, kNone, 0, "", "«a=1 AND b=2» means ((a=1) AND b)=2"},
      {"(Num=3)AND(Small=7)", 1, 0, kB, 1, "", "«(a=1)AND(b=2)»"},
      {"(Num=3)AND(Small=8)", 1, 0, kB, 0, "", "logical operations"},
      {"(Num=4)OR(Small=7)", 1, 0, kB, 1, "", "logical operations"},
      {"(Num=3)XOR(Small=7)", 1, 0, kB, 0, "", "logical operations"},
      {"(Num=3) and (Small=7)", 1, 0, kB, 1, "", "KeywordKind ... without regard to case"},
      {"(Num=3) AnD (Small=7)", 1, 0, kB, 1, "", "KeywordKind ... without regard to case"},
      {"1+1", 1, 0, kI, 2, "", "a text that evaluates to a number"},
  });
}

TEST_F(FilterAudit, NumberLiteralsAndIntegerArithmetic) {
  Check({
      {"2147483647+1", 1, 0, kI, -2147483648.0, "", "«2147483647+1» gives -2147483648"},
      {"65536*65536", 1, 0, kI, 0, "", "wrapping around at 32 bits"},
      {"2147483647*2", 1, 0, kI, -2, "", "wrapping around at 32 bits"},
      {"0-2147483647-2", 1, 0, kI, 2147483647, "", "wrapping around at 32 bits"},
      {"Num+1", 3, 0, kI, -2147483648.0, "", "wrapping around at 32 bits"},
      {"2147483647", 1, 0, kI, 2147483647, "", "32-bit signed"},
      {"2147483648", 1, 0, kNone, 0, "",
       "an integer beyond the 32-bit range becomes a tkNone token"},
      {"Num=2147483648", 3, 0, kNone, 0, "",
       "an integer beyond the 32-bit range becomes a tkNone token"},
      {"1.2.3", 1, 0, kNone, 0, "", "«1.2.3» is a tkNone token"},
      {"Price=1.2.3", 1, 0, kNone, 0, "", "two dots"},
      {"1.5", 1, 0, kF, 1.5, "", "a number with a \".\" ... tkFloat"},
      {"1.", 1, 0, kF, 1, "", "the digit and every following digit or \".\" form the number"},
      {"-2147483648", 1, 0, kI, -2147483648.0, "",
       "32-bit signed: the negated literal is in range"},
      {"007", 1, 0, kI, 7, "", "decimal integer"},
      {"1.50=1.5", 1, 0, kB, 1, "", "decimal fraction"},
      {"Num=.3", 1, 0, kB, 1, "", "«x=.5» compares x with the integer 5"},
      {".5", 1, 0, kI, 5, "", "a \".\" outside a number is skipped"},
      {"1e5", 1, 0, kI, 1, "", "«1e5» reads as the integer 1 followed by the word «e5»"},
  });
}

TEST_F(FilterAudit, EndsOfTheReadingAndParentheses) {
  Check({
      {"Num=3 xyz", 1, 0, kB, 1, "", "«firm=3 xyz» evaluates as firm=3"},
      {"Num=3 5", 1, 0, kNone, 0, "",
       "When the token at Position is not tkNone, tkRightParen or tkComma, left becomes the "
       "invalid value"},
      {"Num=4) OR Num=3", 1, 0, kB, 0, "", "«firm=3) OR firm=4» evaluates as firm=3"},
      {"Num=3, garbage", 1, 0, kB, 1, "", "Tokens after a tkRightParen or tkComma ... are ignored"},
      {"(Num=3", 1, 0, kNone, 0, "",
       "when the token now at Position is not tkRightParen, the value is invalid"},
      {"((Num=3))", 1, 0, kB, 1, "", "parentheses"},
      {"(Num=3))", 1, 0, kB, 1, "", "Tokens after a tkRightParen ... are ignored"},
      {"()", 1, 0, kNone, 0, "", "a right parenthesis: the invalid value"},
      {"", 1, 0, kNone, 0, "", "an empty text reads the closing tkNone as the invalid value"},
      {"Num=", 1, 0, kNone, 0, "", "a text that ends in an operator, such as \"firm=\""},
      {"=3", 1, 0, kNone, 0, "", "an operator: the invalid value"},
      {"Num==3", 1, 0, kNone, 0, "", "an operator: the invalid value"},
      {"(", 1, 0, kNone, 0, "", "unbalanced parenthesis"},
      {")", 1, 0, kNone, 0, "", "a right parenthesis: the invalid value"},
  });
}

TEST_F(FilterAudit, SkippedCharacters) {
  Check({
      {"Num=3;", 1, 0, kB, 1, "", "skipped: \";\""},
      {"[Num]=3", 1, 0, kB, 1, "", "skipped: \"[\" and \"]\""},
      {"\"Num\"=3", 1, 0, kB, 1, "", "skipped: double quotes"},
      {"Num\t=\n3", 1, 0, kB, 1, "", "skipped: blanks, tabs and line breaks"},
      {"Num:=3", 1, 0, kB, 1, "", "skipped: \":\""},
      {"Num?=3", 1, 0, kB, 1, "", "skipped: \"?\""},
      {"Num%=3", 1, 0, kB, 1, "", "anything else: skipped without a token"},
      {"!Num=3", 1, 0, kB, 1, "", "a lone \"!\" is skipped"},
      {"Num=!3", 1, 0, kB, 1, "", "a lone \"!\" is skipped"},
      {"Num!=3", 1, 0, kB, 0, "", "\"!=\" gives tkNotEqual"},
      {"Num!=4", 1, 0, kB, 1, "", "\"!=\" gives tkNotEqual"},
      {"Num=3 & Small=7", 1, 0, kNone, 0, "",
       "\"&\" is skipped, so a field follows the expression"},
      {"\xD6\xE5\xED\xE0=42", 1, 0, kNone, 0, "",
       "every character above 127 (Cyrillic letters included) is skipped"},
      {"\xD6num=3", 1, 0, kB, 1, "", "characters above 127 separate tokens but mean nothing"},
      {"Name=\"abc\"", 1, 0, kNone, 0, "", "Double quotes do not delimit strings"},
  });
}

TEST_F(FilterAudit, WordsBooleansAndLogic) {
  Check({
      {"TRUE", 1, 0, kB, 1, "", "\"TRUE\": tkBoolean true"},
      {"false", 1, 0, kB, 0, "", "without regard to case"},
      {"null", 1, 0, kNull, 0, "", "\"NULL\": tkNull"},
      {"True AND tRuE", 1, 0, kB, 1, "", "without regard to case"},
      {"TRUE=FALSE", 1, 0, kB, 0, "", "comparisons with FALSE < TRUE"},
      {"TRUE>FALSE", 1, 0, kB, 1, "", "comparisons with FALSE < TRUE"},
      {"FALSE<TRUE", 1, 0, kB, 1, "", "comparisons with FALSE < TRUE"},
      {"TRUE>=TRUE", 1, 0, kB, 1, "", "comparisons with FALSE < TRUE"},
      {"FALSE<>TRUE", 1, 0, kB, 1, "", "comparisons with FALSE < TRUE"},
      {"FALSE<=FALSE", 1, 0, kB, 1, "", "comparisons with FALSE < TRUE"},
      {"TRUE AND FALSE", 1, 0, kB, 0, "", "logical operations"},
      {"TRUE OR FALSE", 1, 0, kB, 1, "", "logical operations"},
      {"TRUE XOR TRUE", 1, 0, kB, 0, "", "logical operations"},
      {"TRUE XOR FALSE", 1, 0, kB, 1, "", "logical operations"},
      {"FALSE OR FALSE", 1, 0, kB, 0, "", "logical operations"},
      {"TRUE AND 1", 1, 0, kNone, 0, "", "«TRUE AND 1» is invalid"},
      {"TRUE AND (1=1)", 1, 0, kB, 1, "", "«TRUE AND (1=1)» is TRUE"},
      {"TRUE AND NULL", 1, 0, kNone, 0, "", "boolean | NULL: every other operator is invalid"},
      {"NULL AND TRUE", 1, 0, kNone, 0, "", "NULL | any: every other operator is invalid"},
      {"NULL OR TRUE", 1, 0, kNone, 0, "", "NULL | any: every other operator is invalid"},
      {"NOT TRUE", 1, 0, kNone, 0, "", "\"NOT\" gives the invalid value in every position"},
      {"TRUE AND NOT FALSE", 1, 0, kNone, 0, "",
       "\"NOT\" gives the invalid value in every position"},
      {"TRUE NOT FALSE", 1, 0, kNone, 0, "", "\"NOT\" is never applied"},
      {"NOT (Num=3)", 1, 0, kNone, 0, "", "«NOT (a=1)» evaluates to the invalid value"},
      {"Flag", 1, 0, kB, 1, "", "ftBoolean: tkBoolean"},
      {"Flag=TRUE", 1, 0, kB, 1, "", "boolean | boolean comparisons"},
      {"Flag", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Flag AND TRUE", 3, 0, kB, 0, "", "logical operations"},
      {"Flag=1", 1, 0, kNone, 0, "", "boolean with integer ... invalid"},
      {"AND", 1, 0, kNone, 0, "", "an operator in the place of an operand: invalid"},
      {"1 AND 1", 1, 0, kNone, 0, "", "integer | integer lists no AND"},
      {"'a' AND 'b'", 1, 0, kNone, 0, "", "string | string lists no AND"},
      {"1 OR 2", 1, 0, kNone, 0, "", "integer | integer lists no OR"},
      {"_x", 1, 0, kNone, 0, "", "a word that names nothing"},
      {"$5", 1, 0, kNone, 0, "", "\"$\" starts a word"},
      {"Num3", 1, 0, kNone, 0, "", "digits continue a word"},
  });
}

TEST_F(FilterAudit, FieldValuesByKind) {
  Check({
      {"Name", 1, 0, kS, 0, "abc", "ftString: tkString"},
      {"Small", 1, 0, kI, 7, "", "ftSmallint: tkInteger"},
      {"Num", 1, 0, kI, 3, "", "ftInteger: tkInteger"},
      {"Id", 1, 0, kI, 1, "", "ftAutoInc: tkInteger"},
      {"Id", 2, 0, kI, 2, "", "ftAutoInc: tkInteger"},
      {"Price", 1, 0, kF, 2.5, "", "ftFloat: tkFloat"},
      {"Cost", 1, 0, kF, 12.34, "", "ftCurrency: tkFloat"},
      {"Amount", 1, 0, kF, 10.25, "", "ftBCD: tkFloat"},
      {"Day", 1, 0, kD, 46377, "", "ftDate: tkDate"},
      {"Stamp", 1, 0, kDT, 46377.57326388889, "", "ftDateTime: tkDateTime"},
      {"Tm", 1, 0, kT, 0.5732638888888889, "",
       "ftTime: tkTime (a time of day as a fraction of a day)"},
      {"Memo", 1, 0, kNone, 0, "", "any other type (bytes, blobs, memos, graphics): tkNone"},
      {"Name", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Small", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Num", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Price", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Cost", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Amount", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Day", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Tm", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Stamp", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Memo", 2, 0, kNull, 0, "", "tkNull when the field is blank"},
      {"Name", 3, 0, kS, 0, "  ", "trailing blanks included"},
      {"Price", 3, 0, kF, -2.7, "", "ftFloat: tkFloat"},
      {"Amount", 3, 0, kF, -3.5, "", "ftBCD: tkFloat"},
      {"Day", 3, 0, kD, 0, "", "30 December 1899 is day 0"},
      {"Tm", 3, 0, kT, 0, "", "midnight, not blank"},
      {"Stamp", 4, 0, kDT, -36522.25, "", "date-time numbering before 1899"},
      {"Day", 4, 0, kD, -36522, "", "date numbering before 1899"},
      {"Name", 5, 0, kS, 0, "\xA8\xE6\xE8\xEA", "ftString: tkString, Windows-1251 text"},
      {"Name='\xB8*'", 5, foCaseInsensitive, kB, 1, "", "\xB8 onto \xA8 through the folding table"},
      {"Name='\xB8*'", 5, 0, kB, 0, "", "case-sensitive"},
      {"Name='\xA8??\xEA'", 5, 0, kB, 1, "", "\"?\" matches exactly one character"},
      {"UPPER(Name)", 5, 0, kS, 0, "\xA8\xC6\xC8\xCA", "upper-cased by the user's locale"},
      {"POSTEXT('\xC6', Name)", 5, 0, kI, 2, "", "as POS after upper-casing both strings"},
      {"POS('\xC6', Name)", 5, 0, kI, 0, "", "case-sensitive"},
  });
}

TEST_F(FilterAudit, FieldFunction) {
  Check({
      {"FIELD('Num')", 1, 0, kI, 3, "", "FIELD(name): the value of the table's field of that name"},
      {"FIELD('nUM')", 1, 0, kI, 3, "", "without regard to case"},
      {"FIELD('Num')", 2, 0, kI, 0, "", "without the blank test: 0"},
      {"FIELD('Name')", 2, 0, kS, 0, "", "without the blank test: an empty string"},
      {"FIELD('Flag')", 2, 0, kB, 0, "", "without the blank test: FALSE"},
      {"FIELD('Price')", 2, 0, kF, 0, "", "without the blank test: 0.0"},
      {"FIELD('Day')", 2, 0, kD, 0, "", "a blank field gives what its accessor gives"},
      {"FIELD('Unit price')>100", 1, 0, kB, 1, "", "«FIELD('Unit price')>100»"},
      {"FIELD('unit PRICE')=150", 1, 0, kB, 1, "", "without regard to case"},
      {"FIELD('\xD6\xE5\xED\xE0')=42", 1, 0, kB, 1, "", "a name with Cyrillic letters"},
      {"FIELD('\xF6\xE5\xED\xE0')=42", 1, 0, kB, 1, "",
       "first match in field order, without regard to case"},
      {"FIELD('nosuch')", 1, 0, kNone, 0, "", "no such field: invalid"},
      {"FIELD(1)", 1, 0, kNone, 0, "", "an argument of a kind other than the one listed"},
      {"FIELD('Memo')", 1, 0, kNone, 0, "", "a field of another type: invalid"},
      {"FIELD('Name')=NULL", 2, 0, kB, 1, "", "an empty string compared with NULL"},
      {"FIELD('Name')=''", 2, 0, kB, 0, "", "«name=''» never matches in pattern mode"},
      {"FIELD('Name')=''", 2, 2, kB, 1, "",
       "with foNoPartialCompare it matches an empty string value"},
      {"FIELD", 1, 0, kNone, 0, "", "Without a tkLeftParen after the name the value is invalid"},
      {"FIELD('Num'", 1, 0, kNone, 0, "", "When the token after the last argument is tkRightParen"},
      {"FIELD 'Num'", 1, 0, kNone, 0, "",
       "Without a tkLeftParen after the name the value is invalid"},
  });
}

TEST_F(FilterAudit, NumbersFromFields) {
  Check({
      {"Price=2.5", 1, 0, kB, 1, "", "comparisons by numeric value"},
      {"Price>2", 1, 0, kB, 1, "", "comparisons by numeric value"},
      {"Price<3", 1, 0, kB, 1, "", "comparisons by numeric value"},
      {"Price>=2.5", 1, 0, kB, 1, "", "comparisons by numeric value"},
      {"Price<=2.4", 1, 0, kB, 0, "", "comparisons by numeric value"},
      {"Price<>2.5", 1, 0, kB, 0, "", "comparisons by numeric value"},
      {"Cost=12.34", 1, 0, kB, 1, "", "ftCurrency: GetAsFloat"},
      {"Amount=10.25", 1, 0, kB, 1, "", "ftBCD: GetAsFloat"},
      {"Amount<0", 3, 0, kB, 1, "", "ftBCD: GetAsFloat"},
      {"Amount=-3.5", 3, 0, kB, 1, "", "ftBCD: GetAsFloat"},
      {"Cost=-0.5", 3, 0, kB, 1, "", "ftCurrency: GetAsFloat"},
      {"Price=-2.7", 3, 0, kB, 1, "", "ftFloat: GetAsFloat"},
      {"Small*2=14", 1, 0, kB, 1, "", "\"*\" binds tighter"},
      {"Num/2=1.5", 1, 0, kB, 1, "", "\"/\" gives the float quotient"},
      {"Price*2=5", 1, 0, kB, 1, "", "float and integer"},
      {"Price+Num=5.5", 1, 0, kB, 1, "", "float and integer"},
      {"Num-Small", 1, 0, kI, -4, "", "\"-\" gives an integer"},
      {"Id+Small", 1, 0, kI, 8, "", "\"+\" gives an integer"},
      {"Id=1", 1, 0, kB, 1, "", "ftAutoInc: tkInteger"},
      {"1=1.0", 1, 0, kB, 1, "", "comparisons by numeric value"},
      {"2>1.5", 1, 0, kB, 1, "", "comparisons by numeric value"},
  });
}

TEST_F(FilterAudit, FloatingPointFaults) {
  Check({
      {"1/0=1", 1, 0, kZeroDivide, 0, "", "«1/0=1» raises the division-by-zero exception"},
      {"Price/0", 1, 0, kZeroDivide, 0, "", "a division by zero"},
      {"Num/0", 1, 0, kZeroDivide, 0, "", "integer \"/\" divides in floating point"},
      {"1.5/0", 1, 0, kZeroDivide, 0, "", "a division by zero"},
      {"0/0", 1, 0, kInvalidOp, 0, "", "0 divided by 0 ... invalid operation"},
      {"0.0/0", 1, 0, kInvalidOp, 0, "", "0 divided by 0 ... invalid operation"},
      {"'4'/0", 1, 0, kZeroDivide, 0, "", "the conversion first, then the operation"},
      {"(1=2) AND (1/0=1)", 1, 0, kZeroDivide, 0, "", "\"AND\" and \"OR\" do not short-circuit"},
      {"STRTOFLOAT('1e308')*10", 1, 0, kOverflow, 0, "", "an overflowing floating result"},
      {"STRTOFLOAT('1e308')+STRTOFLOAT('1e308')", 1, 0, kOverflow, 0, "",
       "an overflowing floating result"},
      {"NULL/0", 1, 0, kNone, 0, "", "NULL | any: every other operator is invalid"},
      {"Num/0", 2, 0, kNone, 0, "", "NULL | any: every other operator is invalid"},
      {"'a'/0", 1, 0, kNone, 0, "", "a text that does not read entirely is invalid"},
  });
}

TEST_F(FilterAudit, StringsWithNumbersAndConcatenation) {
  Check({
      {"Text>10", 1, 0, kB, 1, "", "«price>10» with a string field holding «12.5»"},
      {"Text=12.5", 1, 0, kB, 1, "", "string | integer or float: becomes a float"},
      {"Text+1", 1, 0, kF, 13.5, "", "string | integer or float: becomes a float"},
      {"10<Text", 1, 0, kB, 1, "", "integer or float | string"},
      {"Text*2", 1, 0, kF, 25, "", "string | integer or float: becomes a float"},
      {"Text>10", 3, 0, kNone, 0, "", "holding «abc»: invalid"},
      {"' 12'=12", 1, 0, kB, 1, "", "optional leading blanks"},
      {"'12 '=12", 1, 0, kNone, 0, "", "a text that does not read entirely is invalid"},
      {"'-3.5'<0", 1, 0, kB, 1, "", "optional sign"},
      {"'+2'=2", 1, 0, kB, 1, "", "optional sign"},
      {"'1e3'=1000", 1, 0, kB, 1, "", "an optional exponent"},
      {"''=0", 1, 0, kNone, 0, "", "a text that does not read entirely is invalid"},
      {"'1,5'=1.5", 1, 0, kNone, 0, "", "an optional \".\" fraction"},
      {"12='12'", 1, 0, kB, 1, "", "the right text is read the same way"},
      {"'abc'=1", 1, 0, kNone, 0, "", "a text that does not read entirely is invalid"},
      {"'12'+1", 1, 0, kF, 13, "", "becomes a float"},
      {"1+'12'", 1, 0, kF, 13, "", "becomes a float"},
      {"'2'*'3'", 1, 0, kNone, 0, "", "string | string lists no \"*\""},
      {"'ab'+'cd'", 1, 0, kS, 0, "abcd", "\"+\" concatenates"},
      {"'ab'+'cd'='abcd'", 1, 0, kB, 1, "", "\"+\" concatenates"},
      {"Name+'x'", 1, 0, kS, 0, "abcx", "\"+\" concatenates"},
      {"'ab'-'cd'", 1, 0, kNone, 0, "", "string | string lists no \"-\""},
      {"Name+NULL", 1, 0, kNone, 0, "", "string | NULL lists only = and <>"},
      {"'a'+1", 1, 0, kNone, 0, "", "a text that does not read entirely is invalid"},
      {"'abc", 1, 0, kS, 0, "abc", "«'abc» (unclosed string) is the string abc"},
      {"Name='abc", 1, 0, kB, 1, "", "A string that is not closed runs to the end of the text"},
      {"Name='ab", 1, 0, kB, 0, "", "A string that is not closed runs to the end of the text"},
      {"'a\"b'", 1, 0, kS, 0, "a\"b", "Double quotes do not delimit strings"},
      {"''", 1, 0, kS, 0, "", "a quoted string"},
  });
}

TEST_F(FilterAudit, DatesAndTimes) {
  Check({
      {"Day='21.12.2026'", 1, 0, kB, 1, "", "«d='21.12.2026'» ... compares day numbers"},
      {"Day>'20.12.2026'", 1, 0, kB, 1, "", "the right text becomes a date"},
      {"'21.12.2026'=Day", 1, 0, kB, 1, "", "string | date: the left text is read as a date"},
      {"'22.12.2026'>Day", 1, 0, kB, 1, "", "string | date: the left text is read as a date"},
      {"Day='2026-12-21'", 1, 0, kNone, 0, "",
       "A text that the date or time reading rejects makes the result invalid"},
      {"Day='31.02.2026'", 1, 0, kNone, 0, "",
       "A text that the date or time reading rejects makes the result invalid"},
      {"Day='abc'", 1, 0, kNone, 0, "",
       "A text that the date or time reading rejects makes the result invalid"},
      {"Day=''", 1, 0, kNone, 0, "",
       "A text that the date or time reading rejects makes the result invalid"},
      {"Day='30.12.1899'", 1, 0, kB, 0, "", "day 0 reads"},
      {"Day='30.12.1899'", 3, 0, kB, 1, "", "day 0 reads"},
      {"Day='29.12.1899'", 3, 0, kNone, 0, "", "a text that reads as exactly -1 ... failure mark"},
      {"Day='01.01.1800'", 4, 0, kB, 1, "", "dates before 1899"},
      {"Day+1", 1, 0, kNone, 0, "", "integer with date ... invalid"},
      {"Day-Day", 1, 0, kD, 0, "", "date | date: \"-\" gives a date"},
      {"Day+Day", 1, 0, kD, 92754, "", "date | date: \"+\" gives a date"},
      {"Day-'20.12.2026'", 1, 0, kD, 1, "", "date | string: the right text becomes a date"},
      {"'22.12.2026'-Day", 1, 0, kD, 1, "", "string | date: the left text becomes a date"},
      {"Day=Stamp", 1, 0, kB, 0, "", "date | date-time: comparisons"},
      {"Day<Stamp", 1, 0, kB, 1, "", "date | date-time: comparisons"},
      {"Stamp-Day", 1, 0, kDT, 0.5732638888888889, "",
       "date-time and date: \"-\" gives a date-time"},
      {"Stamp='21.12.2026 13:45:30'", 1, 0, kB, 1, "", "the right text becomes a date-time"},
      {"Stamp>'21.12.2026 13:00:00'", 1, 0, kB, 1, "", "the right text becomes a date-time"},
      {"Stamp<'21.12.2026 13:00:00'", 1, 0, kB, 0, "", "the right text becomes a date-time"},
      {"Stamp='21.12.2026 25:00:00'", 1, 0, kNone, 0, "",
       "A text that the date or time reading rejects"},
      {"Stamp='01.01.1800 06:00:00'", 4, 0, kB, 1, "", "date-time numbering before 1899"},
      {"Tm='13:45:30'", 1, 0, kB, 1, "", "time | string: the right text becomes a time"},
      {"Tm>'12:00:00'", 1, 0, kB, 1, "", "time | string: the right text becomes a time"},
      {"'14:00:00'>Tm", 1, 0, kB, 1, "", "string | time: the left text becomes a time"},
      {"Tm-Tm", 1, 0, kT, 0, "", "time | time: \"-\" gives a time"},
      {"Tm='25:00:00'", 1, 0, kNone, 0, "", "A text that the date or time reading rejects"},
      {"Tm='abc'", 1, 0, kNone, 0, "", "A text that the date or time reading rejects"},
      {"Day=Tm", 1, 0, kNone, 0, "", "time with date ... invalid"},
      {"Day=1", 1, 0, kNone, 0, "", "integer with date ... invalid"},
      {"Day=1.5", 1, 0, kNone, 0, "", "not in the table"},
      {"Day>NULL", 1, 0, kNone, 0, "", "date | NULL: every other operator is invalid"},
      {"Tm=Stamp", 1, 0, kNone, 0, "", "time | date-time is not in the table"},
      {"Tm+Day", 1, 0, kNone, 0, "", "time with date ... invalid"},
      {"'21.12.2026'='21.12.2026'", 1, 0, kB, 1, "", "two strings: no date reading"},
  });
}

TEST_F(FilterAudit, Functions) {
  Check({
      {"TRUNC(2.7)", 1, 0, kF, 2, "", "TRUNC: a float argument cut toward zero"},
      {"TRUNC(-2.7)", 1, 0, kNone, 0, "", "\"-\" after \"(\" is a tkMinus: the invalid value"},
      {"TRUNC(Price)", 3, 0, kF, -2, "", "(-2.7 gives -2)"},
      {"TRUNC(5)=5", 1, 0, kB, 1, "", "an integer argument keeps its value"},
      {"TRUNC('2.7')", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"TRUNC(NULL)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"TRUNC(Price)", 2, 0, kNone, 0, "", "a blank field is NULL"},
      {"TRUNC()", 1, 0, kNone, 0, "", "a missing argument"},
      {"ROUND(2.5)", 1, 0, kF, 2, "", "2.5 gives 2"},
      {"ROUND(3.5)", 1, 0, kF, 4, "", "3.5 gives 4"},
      {"ROUND(0-2.5)", 1, 0, kF, -2, "", "-2.5 gives -2"},
      {"ROUND(2.6)", 1, 0, kF, 3, "", "rounded to the nearest whole number"},
      {"ROUND(0-2.6)", 1, 0, kF, -3, "", "rounded to the nearest whole number"},
      {"ROUND(0.5)", 1, 0, kF, 0, "", "halves to the even neighbour"},
      {"ROUND(1.5)", 1, 0, kF, 2, "", "halves to the even neighbour"},
      {"ROUND(7)=7", 1, 0, kB, 1, "", "an integer argument keeps its value"},
      {"ROUND('1')", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"FRAC(2.75)", 1, 0, kF, 0.75, "", "x minus x cut toward zero"},
      {"FRAC(0-1.25)", 1, 0, kF, -0.25, "", "(-1.25 gives -0.25)"},
      {"FRAC(Price)", 3, 0, kF, -0.7, "", "the sign stays"},
      {"FRAC(TRUE)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"FRAC(3)", 1, 0, kF, 0, "", "FRAC of an integer: a float, here its fraction 0"},
      {"TRUNC(2147483647)+1", 1, 0, kF, 2147483648.0, "", "TRUNC gives a float"},
      {"STRTOINT('42')", 1, 0, kI, 42, "", "s read as a 32-bit integer"},
      {"STRTOINT(' -42')", 1, 0, kI, -42, "", "optional leading blanks and sign"},
      {"STRTOINT('+7')", 1, 0, kI, 7, "", "optional leading blanks and sign"},
      {"STRTOINT('007')", 1, 0, kI, 7, "", "decimal digits"},
      {"STRTOINT('$FF')", 1, 0, kI, 255, "", "hexadecimal digits after \"$\""},
      {"STRTOINT('0x1A')", 1, 0, kI, 26, "", "hexadecimal digits after \"0x\""},
      {"STRTOINT('0X10')", 1, 0, kI, 16, "", "hexadecimal digits after \"0X\""},
      {"STRTOINT('x10')", 1, 0, kI, 16, "", "hexadecimal digits after \"x\""},
      {"STRTOINT('X1f')", 1, 0, kI, 31, "", "hexadecimal digits after \"X\""},
      {"STRTOINT('2147483647')", 1, 0, kI, 2147483647, "", "32-bit range"},
      {"STRTOINT('-2147483648')", 1, 0, kI, -2147483648.0, "", "32-bit range"},
      {"STRTOINT('2147483648')", 1, 0, kNone, 0, "",
       "a number outside the 32-bit range is invalid"},
      {"STRTOINT('')", 1, 0, kNone, 0, "", "an empty text ... is invalid"},
      {"STRTOINT('12a')", 1, 0, kNone, 0, "", "a text that does not read entirely"},
      {"STRTOINT('42 ')", 1, 0, kNone, 0, "", "a text that does not read entirely"},
      {"STRTOINT('1.5')", 1, 0, kNone, 0, "", "a text that does not read entirely"},
      {"STRTOINT('$')", 1, 0, kNone, 0, "", "a text that does not read entirely"},
      {"STRTOINT(42)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"STRTOFLOAT('1.5')", 1, 0, kF, 1.5, "", "s read with the user's decimal separator"},
      {"STRTOFLOAT(' 2.5 ')", 1, 0, kF, 2.5, "", "optional surrounding blanks"},
      {"STRTOFLOAT('-1e3')", 1, 0, kF, -1000, "", "sign, exponent"},
      {"STRTOFLOAT('abc')", 1, 0, kNone, 0, "", "not readable: invalid"},
      {"STRTOFLOAT('')", 1, 0, kNone, 0, "", "not readable: invalid"},
      {"STRTOFLOAT('1,5')", 1, 0, kNone, 0, "", "the user's decimal separator"},
      {"STRTOFLOAT(1)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"INTTOSTR(42)", 1, 0, kS, 0, "42", "decimal digits"},
      {"INTTOSTR(0-7)", 1, 0, kS, 0, "-7", "with \"-\" when negative"},
      {"INTTOSTR(0)", 1, 0, kS, 0, "0", "decimal digits"},
      {"INTTOSTR(0-2147483647-1)", 1, 0, kS, 0, "-2147483648", "with \"-\" when negative"},
      {"INTTOSTR(Num)", 3, 0, kS, 0, "2147483647", "decimal digits"},
      {"INTTOSTR(1.5)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"INTTOSTR('4')", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"INTTOSTR(1=1)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"INTTOSTR(1+2)", 1, 0, kS, 0, "3", "read an Expression as the next argument"},
      {"FLOATTOSTR(1.5)", 1, 0, kS, 0, "1.5", "the shortest general form"},
      {"FLOATTOSTR(2.0)", 1, 0, kS, 0, "2", "the shortest general form"},
      {"FLOATTOSTR(0.1+0.2)", 1, 0, kS, 0, "0.3", "up to 15 significant digits"},
      {"FLOATTOSTR(1/3)", 1, 0, kS, 0, "0.333333333333333", "up to 15 significant digits"},
      {"FLOATTOSTR(0-2.5)", 1, 0, kS, 0, "-2.5", "the shortest general form"},
      {"FLOATTOSTR(1000000.0)", 1, 0, kS, 0, "1000000", "the shortest general form"},
      {"FLOATTOSTR(Price)", 1, 0, kS, 0, "2.5", "the shortest general form"},
      {"FLOATTOSTR(3)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"UPPER('abc')", 1, 0, kS, 0, "ABC", "upper-cased by the user's locale"},
      {"UPPER('\xB8\xE6\xE8\xEA')", 1, 0, kS, 0, "\xA8\xC6\xC8\xCA",
       "upper-cased by the user's locale"},
      {"LOWER('ABC \xC6')", 1, 0, kS, 0, "abc \xE6", "lower-cased by the user's locale"},
      {"UPPER(Name)", 1, 0, kS, 0, "ABC", "upper-cased by the user's locale"},
      {"upper ('a')", 1, 0, kS, 0, "A",
       "the first entry whose name equals name without regard to case"},
      {"UPPER(1)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"UPPER(Name, 1)", 1, 0, kNone, 0, "", "«UPPER(name, 1)» (a surplus argument) is invalid"},
      {"UPPER()", 1, 0, kNone, 0, "", "a missing argument"},
      {"UPPER 'a'", 1, 0, kNone, 0, "",
       "Without a tkLeftParen after the name the value is invalid"},
      {"UPPER", 1, 0, kNone, 0, "", "Without a tkLeftParen after the name the value is invalid"},
      {"UPPER(Name)='AB*'", 1, 0, kB, 1, "", "function results in patterns"},
      {"POS('b', 'abc')", 1, 0, kI, 2, "", "the position (from 1) of the first occurrence"},
      {"POS('B', 'abc')", 1, 0, kI, 0, "", "«POS('B', 'abc')» gives 0"},
      {"POS('', 'abc')", 1, 0, kI, 0, "", "0 ... when sub is empty"},
      {"POS('x', 'abc')", 1, 0, kI, 0, "", "0 when it does not occur"},
      {"POS('abc', 'abc')", 1, 0, kI, 1, "", "the first occurrence"},
      {"POS('abcd', 'abc')", 1, 0, kI, 0, "", "0 when it does not occur"},
      {"POS('c', 'abcabc')", 1, 0, kI, 3, "", "the first occurrence"},
      {"POS(1, 'a')", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
      {"POS('a')", 1, 0, kNone, 0, "", "a missing argument"},
      {"POS('c', Name)=3", 1, 0, kB, 1, "", "arguments are expressions"},
      {"POSSTR('b', 'abc')", 1, 0, kI, 2, "", "the same as POS"},
      {"POSSTR('B', 'abc')", 1, 0, kI, 0, "", "the same as POS"},
      {"POSTEXT('B', 'abc')", 1, 0, kI, 2, "", "«POSTEXT('B', 'abc')» gives 2"},
      {"POSTEXT('\xC6', '\xB8\xE6\xE8\xEA')", 1, 0, kI, 2, "", "after upper-casing both strings"},
      {"POSTEXT('', 'a')", 1, 0, kI, 0, "", "as POS"},
      {"COPY('abcdef', 0, 3)", 1, 0, kS, 0, "abc", "«COPY('abcdef', 0, 3)» gives «abc»"},
      {"COPY('abc', 5, 1)", 1, 0, kS, 0, "", "«COPY('abc', 5, 1)» gives the empty string"},
      {"COPY('abcdef', 2, 3)", 1, 0, kS, 0, "bcd", "count characters of s from position index"},
      {"COPY('abc', 2, 10)", 1, 0, kS, 0, "bc", "a count beyond the end stops at the end"},
      {"COPY('abc', 1, 0)", 1, 0, kS, 0, "", "a count below 1 gives the empty string"},
      {"COPY('abc', 1, 0-1)", 1, 0, kS, 0, "", "a count below 1 gives the empty string"},
      {"COPY('abc', 0-5, 2)", 1, 0, kS, 0, "ab", "an index below 1 counts as 1"},
      {"COPY('abc', 4, 1)", 1, 0, kS, 0, "", "an index beyond the end"},
      {"COPY('abc', 3, 1)", 1, 0, kS, 0, "c", "count characters of s from position index"},
      {"COPY('abcdef', 1+1, 2*2)", 1, 0, kS, 0, "bcde", "arguments are expressions"},
      {"COPY('abc', 1.0, 1)", 1, 0, kNone, 0, "",
       "An argument of a kind other than the one listed"},
      {"COPY('abc', '1', 1)", 1, 0, kNone, 0, "",
       "An argument of a kind other than the one listed"},
      {"COPY(Name, 1)", 1, 0, kNone, 0, "", "«COPY(name, 1)» (a missing argument) is invalid"},
      {"COPY(Name, 2, 5)", 1, 0, kS, 0, "bc", "a count beyond the end stops at the end"},
      {"UPPER(COPY(Name, 1, 2))", 1, 0, kS, 0, "AB", "nested calls"},
      {"INTTOSTR(POS('c', Name))", 1, 0, kS, 0, "3", "nested calls"},
      {"STRTOINT(INTTOSTR(42))+1", 1, 0, kI, 43, "", "nested calls"},
      {"TRIM('  abc  ')", 1, 0, kS, 0, "abc",
       "without its leading and trailing characters of code 32 or below"},
      {"TRIM(' a b ')", 1, 0, kS, 0, "a b", "leading and trailing only"},
      {"TRIM('\t\x01 a\x1F')", 1, 0, kS, 0, "a", "blanks and control characters"},
      {"TRIM('')", 1, 0, kS, 0, "", "an empty string stays empty"},
      {"TRIM(Name)", 3, 0, kS, 0, "", "a field holding only blanks"},
      {"TRIM(1)", 1, 0, kNone, 0, "", "An argument of a kind other than the one listed"},
  });
}

// Two strings: "=" is a whole-value pattern match unless foNoPartialCompare is set; every other
// comparison, and "=" without patterns, is the locale's comparison.
struct TStringCase {
  const char* Left;
  const char* Op;
  const char* Right;
  std::uint8_t Options;
  bool Expected;
};

TEST_F(FilterAudit, StringComparisons) {
  const TStringCase cases[] = {
      // Patterns: the right operand is the pattern and the left must match it as a whole.
      {"abc", "=", "abc", 0, true},
      {"ABC", "=", "abc", 0, false},
      {"ABC", "=", "abc", foCaseInsensitive, true},
      {"abc", "=", "a*", 0, true},
      {"a", "=", "a*", 0, true},
      {"ba", "=", "a*", 0, false},
      {"abc", "=", "*c", 0, true},
      {"abc", "=", "a?c", 0, true},
      {"abbc", "=", "a?c", 0, false},
      {"abc", "=", "*", 0, true},
      {"", "=", "*", 0, true},
      {"", "=", "**", 0, true},
      {"", "=", "", 0, false},
      {"", "=", "?", 0, false},
      {"", "=", "*?", 0, false},
      {"a", "=", "*?", 0, true},
      {"abc", "=", "?", 0, false},
      {"abc", "=", "???", 0, true},
      {"abc", "=", "a*b*c", 0, true},
      {"ab", "=", "a*b*c", 0, false},
      {"abcbc", "=", "*bc", 0, true},
      {"abc", "=", "*b*", 0, true},
      {"abc", "=", "abc*", 0, true},
      {"abc", "=", "*abc", 0, true},
      {"abc", "=", "*abc*", 0, true},
      {"abc", "=", "ab", 0, false},
      {"abc", "=", "abcd", 0, false},
      {"abc", "=", "a*d", 0, false},
      {"abc", "=", "*x*", 0, false},
      {"abc", "=", "A*", 0, false},
      {"abc", "=", "A*", foCaseInsensitive, true},
      {"ab", "=", "ab*b", 0, false},  // the prefix and the end may not share characters
      {"aba", "=", "ab*ba", 0, false},
      {"abba", "=", "ab*ba", 0, true},
      {"aaa", "=", "a*a*a", 0, true},
      {"aa", "=", "a*a*a", 0, false},
      {"abc", "=", "a***c", 0, true},
      {"abxbc", "=", "*b*c", 0, true},
      {"abc", "=", "*bc*c", 0, false},
      {"aXbYc", "=", "a*?b*c", 0, true},
      {"xabcx", "=", "*b?x", 0, true},
      {"abXcd", "=", "ab*?d", 0, true},
      {"a?c", "=", "abc", 0, false},  // wildcards mean something in the pattern only
      {"a*", "=", "abc", 0, false},
      {"abc ", "=", "abc", 0, false},  // every character counts, trailing blanks included
      {"abc", "=", "abc ", 0, false},
      {"abc ", "=", "abc*", 0, true},
      {"\xE6", "=", "?", 0, true},  // "?" is any one byte
      {"\xA8\xE6\xE8\xEA", "=", "\xB8*", foCaseInsensitive, true},
      {"\xA8\xE6\xE8\xEA", "=", "\xB8*", 0, false},
      // The locale's order, never a pattern.
      {"abc", "<>", "a*", 0, true},  // while abc='a*' is TRUE too
      {"abc", "<", "abd", 0, true},
      {"b", ">", "a", 0, true},
      {"a", "<", "B", 0, true},   // by the locale, not by the byte
      {"Z", "<", "a", 0, false},  // by the locale, not by the byte
      {"a", "<>", "A", 0, true},
      {"a", "<>", "A", foCaseInsensitive, false},
      {"abc", ">=", "ABC", foCaseInsensitive, true},
      {"abc", "<", "ABC", foCaseInsensitive, false},
      {"abc", "<=", "abc", 0, true},
      {"\xC6", ">", "\xE0", 0, true},  // Ж after а
      {"\xB8", ">", "\xE5", 0, true},  // ё after е
      {"abc ", "<>", "abc", 0, true},
      {"abc", ">", "abc ", 0, false},
      // "=" without patterns: the locale's equality.
      {"abc", "=", "abc", foNoPartialCompare, true},
      {"abc", "=", "a*", foNoPartialCompare, false},
      {"a*", "=", "a*", foNoPartialCompare, true},
      {"ABC", "=", "abc", foNoPartialCompare, false},
      {"ABC", "=", "abc", foNoPartialCompare | foCaseInsensitive, true},
      {"abc", "=", "A*", foNoPartialCompare | foCaseInsensitive, false},
      {"abc ", "=", "abc", foNoPartialCompare, false},
      {"abc ", "=", "abc", foNoPartialCompare | foCaseInsensitive, false},
      {"", "=", "", foNoPartialCompare, true},
      {"\xA8\xE6", "=", "\xB8\xE6", foNoPartialCompare | foCaseInsensitive, true},
      {"\xA8\xE6", "=", "\xB8\xE6", foNoPartialCompare, false},
      // Every character counts: what the collation passes over still tells texts apart.
      {"a\x01", "<>", "a", 0, true},
      {"\x01", "<>", "", 0, true},
      {"a\xADz", "<>", "az", 0, true},  // soft hyphen
      {"a\xADz", "=", "az", foNoPartialCompare, false},
      {"a\x7F"
       "z",
       "=", "az", foNoPartialCompare, false},
      {"A\xADZ", "=", "az", foNoPartialCompare | foCaseInsensitive, false},
      {"A\xADZ", "=", "a\xADz", foNoPartialCompare | foCaseInsensitive, true},
      {"a\xA0"
       "b",
       "=", "a b", foNoPartialCompare | foCaseInsensitive, false},         // no-break space
      {"\xB9", "=", "No", foNoPartialCompare | foCaseInsensitive, false},  // numero sign
      {"\xB9", "<>", "no", foCaseInsensitive, true},
  };
  TDsDbParser parser(table_.get());
  table_->ReadRecord(1);
  for (const TStringCase& c : cases) {
    const std::string text = std::string("'") + c.Left + "'" + c.Op + "'" + c.Right + "'";
    const std::string why =
        Disagreement(EvaluateText(parser, text, c.Options), kB, c.Expected ? 1 : 0, "");
    EXPECT_TRUE(why.empty()) << "«" << text << "» with options " << int(c.Options) << ": " << why;
  }
}

// The pattern match without regard to case folds through the Windows-1251 capitals whatever the
// table's code page; the other bytes match only themselves.
TEST_F(FilterAudit, PatternFoldingTable) {
  struct TPair {
    unsigned char Lower, Upper;
  };
  const TPair folded[] = {{0x61, 0x41}, {0x7A, 0x5A}, {0xE0, 0xC0}, {0xFF, 0xDF}, {0xF7, 0xD7},
                          {0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
                          {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2},
                          {0xB4, 0xA5}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF}};
  const TPair apart[] = {{0xB5, 0xA5}, {0x7B, 0x5B}, {0x60, 0x40}, {0xB9, 0xA9}, {0xA8, 0xB5}};
  TDsDbParser parser(table_.get());
  table_->ReadRecord(1);
  auto check = [&](unsigned char a, unsigned char b, std::uint8_t options, bool expected) {
    const std::string text = std::string("'x") + char(a) + "'='x" + char(b) + "'";
    const std::string why =
        Disagreement(EvaluateText(parser, text, options), kB, expected ? 1 : 0, "");
    EXPECT_TRUE(why.empty()) << std::hex << "bytes " << int(a) << " and " << int(b)
                             << " with options " << int(options) << ": " << why;
  };
  for (const TPair& p : folded) {
    check(p.Lower, p.Upper, foCaseInsensitive, true);
    check(p.Upper, p.Lower, foCaseInsensitive, true);
    check(p.Lower, p.Upper, 0, false);
  }
  for (const TPair& p : apart) {
    check(p.Lower, p.Upper, foCaseInsensitive, false);
    check(p.Upper, p.Lower, foCaseInsensitive, false);
    check(p.Lower, p.Lower, foCaseInsensitive, true);
  }
}

// Every operator on every pair of operand kinds, the result's kind given by the conversion and
// operation tables of the language, written out independently here.
enum TOperandKind : std::uint8_t {
  okString,
  okBoolean,
  okInteger,
  okFloat,
  okDate,
  okTime,
  okDateTime,
  okNull,
  okInvalid
};

struct TOperand {
  const char* Text;
  TOperandKind Kind;
  // For strings, what the text reads as: 'n' a number, 'd' a date, 't' a time, 's' a date and
  // time, 'x' nothing.
  char Reads;
};

// The kind a string converts to next to `other`; okInvalid when its text does not read, and
// okNull (meaning: no conversion applies) when `other` takes no conversion.
TOperandKind ConvertedString(char reads, TOperandKind other) {
  switch (other) {
    case okInteger:
    case okFloat:
      return reads == 'n' ? okFloat : okInvalid;
    case okDate:
      return reads == 'd' ? okDate : okInvalid;
    case okTime:
      return reads == 't' ? okTime : okInvalid;
    case okDateTime:
      return reads == 's' ? okDateTime : okInvalid;
    default:
      return okNull;
  }
}

// Whether a string's reading next to `other` is settled by the rules: a date text next to a
// date-time, or a date-and-time text next to a date or a time, is left to the platform's reader.
bool ReadingSettled(char reads, TOperandKind other) {
  if (reads == 'x' || reads == 'n') return true;
  if (other == okDate) return reads != 's';
  if (other == okTime) return reads != 's' && reads != 'n';
  if (other == okDateTime) return reads == 's' || reads == 'x';
  return true;
}

bool IsComparison(TDsTokenKind op) {
  return op >= tkEqual && op <= tkLessEqual;
}

TExpect ExpectedKind(TDsTokenKind op, TOperandKind l, TOperandKind r) {
  if (op == tkNot || l == okInvalid) return kNone;
  if (l == okNull) return op == tkEqual || op == tkNotEqual ? kB : kNone;
  if (r == okNull) {
    if (l == okString) return op == tkEqual || op == tkNotEqual ? kB : kNone;
    return op == tkNotEqual ? kB : kNone;
  }
  if (r == okInvalid) return kNone;
  const bool arithmetic = op == tkPlus || op == tkMinus || op == tkTimes || op == tkDivide;
  const bool additive = op == tkPlus || op == tkMinus;
  auto numeric = [](TOperandKind k) { return k == okInteger || k == okFloat; };
  auto dated = [](TOperandKind k) { return k == okDate || k == okDateTime; };
  if (l == okString && r == okString) return IsComparison(op) ? kB : op == tkPlus ? kS : kNone;
  if (l == okBoolean && r == okBoolean)
    return IsComparison(op) || op == tkAnd || op == tkOr || op == tkXor ? kB : kNone;
  if (numeric(l) && numeric(r)) {
    if (IsComparison(op)) return kB;
    if (!arithmetic) return kNone;
    return l == okInteger && r == okInteger && op != tkDivide ? kI : kF;
  }
  if (dated(l) && dated(r)) {
    if (IsComparison(op)) return kB;
    if (!additive) return kNone;
    return l == okDate && r == okDate ? kD : kDT;
  }
  if (l == okTime && r == okTime) return IsComparison(op) ? kB : additive ? kT : kNone;
  return kNone;
}

TEST_F(FilterAudit, EveryOperatorOnEveryPairOfKinds) {
  const TOperand operands[] = {
      {"'abc'", okString, 'x'},
      {"'2'", okString, 'n'},
      {"'21.12.2026'", okString, 'd'},
      {"'13:45:30'", okString, 't'},
      {"'21.12.2026 13:45:30'", okString, 's'},
      {"Name", okString, 'x'},
      {"Text", okString, 'n'},
      {"TRUE", okBoolean, 0},
      {"Flag", okBoolean, 0},
      {"3", okInteger, 0},
      {"Num", okInteger, 0},
      {"Small", okInteger, 0},
      {"Id", okInteger, 0},
      {"2.5", okFloat, 0},
      {"Price", okFloat, 0},
      {"Cost", okFloat, 0},
      {"Amount", okFloat, 0},
      {"Day", okDate, 0},
      {"Tm", okTime, 0},
      {"Stamp", okDateTime, 0},
      {"NULL", okNull, 0},
      {"Memo", okInvalid, 0},
      {"nosuch", okInvalid, 0},
  };
  const std::pair<TDsTokenKind, const char*> operators[] = {
      {tkEqual, "="},         {tkNotEqual, "<>"},  {tkGreater, ">"}, {tkLess, "<"},
      {tkGreaterEqual, ">="}, {tkLessEqual, "<="}, {tkAnd, " AND "}, {tkOr, " OR "},
      {tkXor, " XOR "},       {tkNot, " NOT "},    {tkPlus, "+"},    {tkMinus, "-"},
      {tkTimes, "*"},         {tkDivide, "/"}};
  TDsDbParser parser(table_.get());
  table_->ReadRecord(1);
  for (const TOperand& l : operands) {
    for (const TOperand& r : operands) {
      TOperandKind lk = l.Kind, rk = r.Kind;
      if (lk == okString && !ReadingSettled(l.Reads, rk)) continue;
      if (rk == okString && !ReadingSettled(r.Reads, lk)) continue;
      if (lk == okString && rk != okString) {
        const TOperandKind c = ConvertedString(l.Reads, rk);
        if (c != okNull) lk = c;
      } else if (rk == okString && lk != okString) {
        const TOperandKind c = ConvertedString(r.Reads, lk);
        if (c != okNull) rk = c;
      }
      for (const auto& [op, spelling] : operators) {
        const std::string text = std::string("(") + l.Text + ")" + spelling + "(" + r.Text + ")";
        const TOutcome got = EvaluateText(parser, text, 0);
        const TExpect expected = ExpectedKind(op, lk, rk);
        EXPECT_EQ(ExpectName(got.Kind), std::string(ExpectName(expected))) << "«" << text << "»";
      }
    }
  }
}

// The user's decimal separator and date format reach STRTOFLOAT, FLOATTOSTR and the date
// readings; number literals and the number reading of the conversions keep the ".".
TEST_F(FilterAudit, UserFormats) {
  {
    TDsLocaleSettings comma = AuditLocale();
    comma.DecimalSeparator = ',';
    TLocaleScope scope(comma);
    Check({
        {"STRTOFLOAT('1,5')", 1, 0, kF, 1.5, "", "s read with the user's decimal separator"},
        {"STRTOFLOAT('1.5')", 1, 0, kNone, 0, "", "s read with the user's decimal separator"},
        {"FLOATTOSTR(1.5)", 1, 0, kS, 0, "1,5", "the user's decimal separator"},
        {"FLOATTOSTR(Price)", 1, 0, kS, 0, "2,5", "the user's decimal separator"},
        {"1.5", 1, 0, kF, 1.5, "", "a number with a \".\" ... tkFloat"},
        {"'1.5'=1.5", 1, 0, kB, 1, "", "an optional \".\" fraction"},
        {"'1,5'=1.5", 1, 0, kNone, 0, "", "an optional \".\" fraction"},
        {"Text>10", 1, 0, kB, 1, "", "the left text is read as a decimal number"},
    });
  }
  {
    TDsLocaleSettings us = AuditLocale();
    us.ShortDateFormat = "mm/dd/yyyy";
    us.DateSeparator = '/';
    TLocaleScope scope(us);
    Check({
        {"Day='21.12.2026'", 1, 0, kNone, 0, "", "under a month/day/year format ... invalid"},
        {"Day='12/21/2026'", 1, 0, kB, 1, "", "the user's short date format"},
        {"Stamp='12/21/2026 13:45:30'", 1, 0, kB, 1, "", "read as a date and time"},
    });
  }
  {
    TDsLocaleSettings minutes = AuditLocale();
    minutes.ShortTimeFormat = "hh:nn";
    TLocaleScope scope(minutes);
    Check({
        {"Tm>'13:45'", 1, 0, kB, 1, "", "read as a time in the user's time format"},
        {"Tm<'13:46'", 1, 0, kB, 1, "", "read as a time in the user's time format"},
        {"Tm='25:00'", 1, 0, kNone, 0, "", "A text that the date or time reading rejects"},
    });
  }
}

// Words are classified constants first, then keywords, fields, functions: a field hides a
// function of its name, and a field named like a keyword or a constant is reached by FIELD only.
TEST(FilterAuditNames, FieldsAgainstKeywordsAndFunctions) {
  TLocaleScope locale(AuditLocale());
  testsupport::TempDir dir;
  const std::vector<TColumn> columns = {
      {"Upper", pxfLong, 4}, {"Xor", pxfLong, 4}, {"Null", pxfLong, 4}};
  auto table = TFlatTable::Make(dir.file("names.tbl"), columns,
                                {{std::int32_t{4}, std::int32_t{5}, std::int32_t{6}}});
  CheckCases(*table,
             {
                 {"Upper=4", 1, 0, kB, 1, "", "a field hides a function of the same name"},
                 {"UPPER('a')", 1, 0, kNone, 0, "", "a field hides a function of the same name"},
                 {"upper+1", 1, 0, kI, 5, "",
                  "Field names in a filter are matched without regard to case"},
                 {"LOWER('A')", 1, 0, kS, 0, "a", "other functions stay reachable"},
                 {"Xor=5", 1, 0, kNone, 0, "",
                  "a field whose name is a keyword ... cannot be written bare"},
                 {"FIELD('xor')=5", 1, 0, kB, 1, "", "reached through the function FIELD"},
                 {"Null", 1, 0, kNull, 0, "", "\"NULL\": tkNull comes before the fields"},
                 {"FIELD('NULL')", 1, 0, kI, 6, "", "reached through the function FIELD"},
             });
  // "_" and "$" belong to words, so such a name is written bare.
  auto marks =
      TFlatTable::Make(dir.file("marks.tbl"), {{"Sum_$1", pxfLong, 4}}, {{std::int32_t{7}}});
  CheckCases(*marks, {
                         {"sum_$1=7", 1, 0, kB, 1, "",
                          "every following letter, digit, \"_\" or \"$\" form the word"},
                         {"sum_=7", 1, 0, kNone, 0, "", "a word that names nothing"},
                     });
  // A field named Field hides FIELD itself.
  auto hidden =
      TFlatTable::Make(dir.file("field.tbl"), {{"Field", pxfAlpha, 10}}, {{std::string("Field")}});
  CheckCases(
      *hidden,
      {
          {"Field", 1, 0, kS, 0, "Field", "a field hides a function of the same name"},
          {"FIELD('Field')", 1, 0, kNone, 0, "", "a field hides a function of the same name"},
      });
}

// Through the cursor: only a boolean TRUE shows a record, a text is refused only when it gives
// the invalid value on the record at hand, and a floating-point fault leaves the read.
class FilterAuditCursor : public FilterAudit {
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

TEST_F(FilterAuditCursor, OnlyTrueShowsARecord) {
  struct TVisibleCase {
    const char* Expr;
    std::uint8_t Options;
    std::vector<std::int32_t> Records;
  };
  const TVisibleCase cases[] = {
      {"Num=3", 0, {1}},
      {"Num>0", 0, {1, 3}},
      {"Num<>3", 0, {2, 3, 4, 5}},
      {"Name='*'", 0, {1, 3, 4, 5}},
      {"Name='A*'", foCaseInsensitive, {1, 4}},
      {"Name='A*'", 0, {4}},
      {"Flag", 0, {1}},
      {"Name", 0, {}},
      {"1+1", 0, {}},
      {"(Num=3)OR(Flag=FALSE)", 0, {1, 3}},
      {"Day>'01.01.1900'", 0, {1}},
      {"Name=NULL", 0, {2}},
  };
  for (const TVisibleCase& c : cases) {
    ASSERT_EQ(table_->ClearFilter(), 0);
    table_->ReadRecord(1);  // the record at hand for the check
    EXPECT_NO_THROW(table_->SetFilter(c.Expr, c.Options)) << c.Expr;
    EXPECT_EQ(Visible(), c.Records) << "«" << c.Expr << "» with options " << int(c.Options);
  }
}

TEST_F(FilterAuditCursor, RefusedOnlyWhenInvalidOnTheRecordAtHand) {
  auto refuses = [&](const char* text) {
    try {
      table_->SetFilter(text, 0);
    } catch (const EMathError&) {
      throw;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid filter expression.") << text;
      return true;
    }
    return false;
  };
  EXPECT_FALSE(refuses("Num>0"));  // the first record holds a number
  EXPECT_TRUE(refuses("nosuch=1"));
  EXPECT_EQ(Visible(), std::vector<std::int32_t>{}) << "a refused text stays installed";
  ASSERT_EQ(table_->ClearFilter(), 0);
  table_->ReadRecord(2);
  EXPECT_TRUE(refuses("Num>0")) << "NULL > 0 on a blank field is invalid";
  EXPECT_FALSE(refuses("Num=3")) << "NULL = 3 is FALSE, not invalid";
}

TEST_F(FilterAuditCursor, FloatingPointFaultLeavesTheRead) {
  // Record 4 holds Small = 1, so only there the divisor is zero.
  ASSERT_NO_THROW(table_->SetFilter("Num/(Small-1)>0", 0));
  EXPECT_THROW(Visible(), EZeroDivide);
}

// The readers' steps seen through a NULL comparison, the one rule that takes an invalid right
// operand: where a reader leaves Position decides whether the expression ends cleanly.
TEST_F(FilterAudit, WhereTheReadersStop) {
  Check({
      {"NULL=", 1, 0, kB, 0, "",
       "a text that ends in an operator reads the closing tkNone as the invalid value"},
      {"Num=", 2, 0, kB, 0, "", "NULL | any value (the invalid value included)"},
      {"Num<>", 2, 0, kB, 1, "", "NULL | any value (the invalid value included)"},
      {"NULL=-", 1, 0, kB, 0, "", "no token when it stands right after \"=\""},
      {"NULL=)", 1, 0, kB, 0, "", "a right parenthesis: the invalid value; step past one token"},
      {"NULL=,", 1, 0, kB, 0, "", "a comma: the invalid value; step past one token"},
      {"NULL=(", 1, 0, kB, 0, "", "No step moves Position beyond the closing tkNone"},
      {"NULL=(1 2)", 1, 0, kB, 0, "", "the value is invalid; step past one token"},
      {"NULL=(1,)", 1, 0, kB, 0, "", "the value is invalid; step past one token"},
      {"NULL=(1,2)", 1, 0, kNone, 0, "", "the token is not consumed"},
      {"NULL=UPPER 5", 1, 0, kB, 0, "", "In every case one further token is stepped past"},
      {"NULL=UPPER 5 6", 1, 0, kNone, 0, "", "In every case one further token is stepped past"},
      {"NULL=UPPER('a' 'b')", 1, 0, kB, 0, "", "whatever stands in its place"},
      {"NULL=UPPER('a','b')", 1, 0, kNone, 0, "", "one further token is stepped past: the comma"},
      {"NULL=POS('a') 7", 1, 0, kB, 0, "",
       "the token is not consumed; one further token is stepped past"},
      {"NULL=TRUNC() OR 5", 1, 0, kB, 0, "", "an argument is a whole Expression"},
      {"NULL=NOT 5", 1, 0, kNone, 0, "", "an operator: the invalid value; step past one token"},
      {"NULL=nosuch 5", 1, 0, kNone, 0, "", "the token is not consumed"},
      {"(NULL=(1 2))=FALSE", 1, 0, kB, 0, "", "Tokens after a tkRightParen ... are ignored"},
      {"UPPER(,'a')", 1, 0, kS, 0, "A", "when the token at Position is tkComma, step past it"},
  });
}

// Every string value keeps at most its first 255 characters: literals, fields, results.
TEST_F(FilterAudit, StringsKeep255Characters) {
  const std::string a300(300, 'a'), a255(255, 'a'), b200(200, 'b');
  const std::string joined = std::string(200, 'a') + std::string(55, 'b');
  const std::string literal = "'" + a300 + "'";
  const std::string concat = "'" + std::string(200, 'a') + "'+'" + b200 + "'";
  const std::string upper = "UPPER(" + literal + ")";
  const std::string compare = literal + "='" + a255 + "'";
  const std::string after = literal + "='a*' AND TRUE";
  Check({
      {literal.c_str(), 1, 0, kS, 0, a255.c_str(),
       "The token keeps at most the first 255 characters"},
      {concat.c_str(), 1, 0, kS, 0, joined.c_str(),
       "\"+\" concatenates (result cut to 255 characters)"},
      {upper.c_str(), 1, 0, kS, 0, std::string(255, 'A').c_str(), "every string result is cut"},
      {compare.c_str(), 1, 0, kB, 1, "", "the token keeps the first 255"},
      {after.c_str(), 1, 0, kB, 1, "", "the text after a long string is still read"},
  });
  // A full slot of the widest text field has no terminating zero.
  auto wide =
      TFlatTable::Make(dir_.file("wide.tbl"), {{"Long", pxfAlpha, 255}}, {{std::string(255, 'z')}});
  const std::string z255(255, 'z');
  const std::string zpattern = "Long='" + std::string(254, 'z') + "?'";
  CheckCases(*wide,
             {
                 {"Long", 1, 0, kS, 0, z255.c_str(), "GetAsString, cut to 255 characters"},
                 {"Long+'x'", 1, 0, kS, 0, z255.c_str(), "result cut to 255 characters"},
                 {zpattern.c_str(), 1, 0, kB, 1, "", "both strings must have the same length"},
                 {"LENGTH(Long)", 1, 0, kNone, 0, "", "a word that names nothing"},
             });
}

// FIELD takes any string value, so the name may change from record to record under one token
// list.
TEST(FilterAuditNames, FieldNameFromTheRecord) {
  TLocaleScope locale(AuditLocale());
  testsupport::TempDir dir;
  auto table = TFlatTable::Make(dir.file("which.tbl"),
                                {{"Which", pxfAlpha, 10}, {"A", pxfLong, 4}, {"B", pxfAlpha, 10}},
                                {{std::string("A"), std::int32_t{1}, std::string("one")},
                                 {std::string("b"), std::int32_t{2}, std::string("two")},
                                 {std::string("C"), std::int32_t{3}, std::string("three")},
                                 {std::string("a"), {}, {}}});
  CheckCases(
      *table,
      {
          {"FIELD(Which)", 1, 0, kI, 1, "", "the value of the table's field of that name"},
          {"FIELD(Which)", 2, 0, kS, 0, "two", "the value of the table's field of that name"},
          {"FIELD(Which)", 3, 0, kNone, 0, "", "no such field: invalid"},
          {"FIELD(Which)", 4, 0, kI, 0, "", "without the blank test"},
          {"FIELD(Which)", 1, 0, kI, 1, "", "the value of the table's field of that name"},
          {"FIELD(LOWER(Which)+'')", 2, 0, kS, 0, "two", "without regard to case"},
      });
}

// A year of two digits falls within the fifty years before the current one and the forty-nine
// after it, as the platform's century window reads it.
TEST_F(FilterAudit, TwoDigitYears) {
  const int current =
      static_cast<int>(std::chrono::year_month_day(
                           std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()))
                           .year());
  std::vector<std::string> texts;
  for (int year : {current - 50, current - 1, current, current + 49}) {
    std::string two = std::to_string(year % 100);
    if (two.size() < 2) two.insert(0, "0");
    texts.push_back("(Day-'01.01." + two + "')=(Day-'01.01." + std::to_string(year) + "')");
  }
  std::vector<TAuditCase> cases;
  for (const std::string& text : texts)
    cases.push_back(
        {text.c_str(), 1, 0, kB, 1, "", "read as a date in the user's short date format"});
  Check(cases);
}

// A plain recursive matcher: "*" any run, "?" one character, the rest itself; a pattern without
// "*" also needs a non-empty value. The language's leftmost-segment walk must agree with it.
bool ReferenceMatch(std::string_view value, std::string_view pattern, bool fold) {
  auto same = [fold](char a, char b) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return a == b || (fold && up(a) == up(b));
  };
  std::function<bool(std::size_t, std::size_t)> from = [&](std::size_t v, std::size_t p) {
    if (p == pattern.size()) return v == value.size();
    if (pattern[p] == '*') return from(v, p + 1) || (v < value.size() && from(v + 1, p));
    return v < value.size() && (pattern[p] == '?' || same(value[v], pattern[p])) &&
           from(v + 1, p + 1);
  };
  if (pattern.find('*') == std::string_view::npos && value.empty()) return false;
  return from(0, 0);
}

// Every word of length 0 to `length` over `alphabet`.
std::vector<std::string> Words(std::string_view alphabet, std::size_t length) {
  std::vector<std::string> words = {""};
  for (std::size_t start = 0, n = 1; n <= length; ++n) {
    const std::size_t end = words.size();
    for (std::size_t i = start; i < end; ++i)
      for (char c : alphabet) words.push_back(words[i] + c);
    start = end;
  }
  return words;
}

TEST_F(FilterAudit, PatternsAgainstAReferenceMatcher) {
  TDsDbParser parser(table_.get());
  table_->ReadRecord(1);
  for (const bool fold : {false, true}) {
    const std::vector<std::string> values = Words(fold ? "aAb" : "ab", 4);
    const std::vector<std::string> patterns = Words(fold ? "aB?*" : "ab?*", 4);
    for (const std::string& value : values) {
      for (const std::string& pattern : patterns) {
        const std::string text = "'" + value + "'='" + pattern + "'";
        const bool expected = ReferenceMatch(value, pattern, fold);
        const std::string why = Disagreement(
            EvaluateText(parser, text, fold ? foCaseInsensitive : 0), kB, expected ? 1 : 0, "");
        ASSERT_TRUE(why.empty()) << "«" << text << "» with options " << fold << ": " << why;
      }
    }
  }
}

// A second reading of the language, written from its rules, over a token alphabet small enough
// to be covered by chance: random texts, mostly well formed and partly mangled, evaluated by the
// parser and by this model on record 1 (Num 3, Name 'abc', Price 2.5, Flag TRUE, Day 21.12.2026),
// under each combination of the options.
namespace model {

struct TValue {
  TExpect Kind = kNone;
  std::int32_t Int = 0;
  double Float = 0;
  bool Bool = false;
  std::string Str;
};

TValue Invalid() {
  return {};
}
TValue Of(TExpect kind) {
  TValue v;
  v.Kind = kind;
  return v;
}
TValue Int(std::int32_t i) {
  TValue v = Of(kI);
  v.Int = i;
  return v;
}
TValue Float(double f) {
  TValue v = Of(kF);
  v.Float = f;
  return v;
}
TValue Bool(bool b) {
  TValue v = Of(kB);
  v.Bool = b;
  return v;
}
TValue Date(double day) {
  TValue v = Of(kD);
  v.Float = day;
  return v;
}
TValue Str(std::string s) {
  TValue v = Of(kS);
  v.Str = std::move(s);
  return v;
}

struct TSymbol {
  const char* Text;
  TDsTokenKind Kind;
  TValue Value;   // literals and fields
  int Arity = 0;  // functions
};

const std::vector<TSymbol>& Alphabet() {
  static const std::vector<TSymbol> symbols = {
      {"(", tkLeftParen, {}},
      {")", tkRightParen, {}},
      {",", tkComma, {}},
      {"0", tkInteger, Int(0)},
      {"1", tkInteger, Int(1)},
      {"2", tkInteger, Int(2)},
      {"2.5", tkFloat, Float(2.5)},
      {"'a'", tkString, Str("a")},
      {"'abc'", tkString, Str("abc")},
      {"'a*'", tkString, Str("a*")},
      {"'2'", tkString, Str("2")},
      {"''", tkString, Str("")},
      {"TRUE", tkBoolean, Bool(true)},
      {"FALSE", tkBoolean, Bool(false)},
      {"NULL", tkNull, Of(kNull)},
      {"Num", tkField, Int(3)},
      {"Name", tkField, Str("abc")},
      {"Price", tkField, Float(2.5)},
      {"Flag", tkField, Bool(true)},
      {"nosuch", tkNone, {}},
      {"Day", tkField, Date(46377)},
      {"'21.12.2026'", tkString, Str("21.12.2026")},
      {"=", tkEqual, {}},
      {"<>", tkNotEqual, {}},
      {">", tkGreater, {}},
      {"<", tkLess, {}},
      {">=", tkGreaterEqual, {}},
      {"<=", tkLessEqual, {}},
      {"AND", tkAnd, {}},
      {"OR", tkOr, {}},
      {"XOR", tkXor, {}},
      {"NOT", tkNot, {}},
      {"+", tkPlus, {}},
      {"-", tkMinus, {}},
      {"*", tkTimes, {}},
      {"/", tkDivide, {}},
      {"UPPER", tkFunction, {}, 1},
      {"POS", tkFunction, {}, 2},
      {"COPY", tkFunction, {}, 3},
      {"TRUNC", tkFunction, {}, 1},
  };
  return symbols;
}

bool Numeric(const TValue& v) {
  return v.Kind == kI || v.Kind == kF;
}
double AsDouble(const TValue& v) {
  return v.Kind == kI ? v.Int : v.Float;
}

// The collation's order for the alphabet's texts: letters without regard to case first, then,
// unless case is ignored, lower case before upper case.
int Order(const std::string& a, const std::string& b, bool ignoreCase) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (const int primary = lower(a).compare(lower(b)); primary != 0 || ignoreCase) return primary;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
  return 0;
}

template <class T>
TValue Comparison(TDsTokenKind op, T a, T b) {
  switch (op) {
    case tkEqual:
      return Bool(a == b);
    case tkNotEqual:
      return Bool(a != b);
    case tkGreater:
      return Bool(a > b);
    case tkLess:
      return Bool(a < b);
    case tkGreaterEqual:
      return Bool(a >= b);
    case tkLessEqual:
      return Bool(a <= b);
    default:
      return Invalid();
  }
}

double Quotient(double a, double b) {
  if (b == 0) throw a == 0 ? kInvalidOp : kZeroDivide;
  return a / b;
}

TValue Apply(TDsTokenKind op, TValue l, TValue r, std::uint8_t options) {
  auto readNumber = [](TValue& v) {
    if (v.Str != "2") return false;
    v = Float(2);
    return true;
  };
  auto readDate = [](TValue& v) {
    if (v.Str != "21.12.2026") return false;
    v = Date(46377);
    return true;
  };
  if (l.Kind == kS && Numeric(r) && !readNumber(l)) return Invalid();
  if (r.Kind == kS && Numeric(l) && !readNumber(r)) return Invalid();
  if (l.Kind == kS && r.Kind == kD && !readDate(l)) return Invalid();
  if (r.Kind == kS && l.Kind == kD && !readDate(r)) return Invalid();
  const bool ignoreCase = (options & foCaseInsensitive) != 0;
  const bool comparison = op >= tkEqual && op <= tkLessEqual;
  if (l.Kind == kNull) {
    if (op == tkEqual) return Bool(r.Kind == kNull);
    if (op == tkNotEqual) return Bool(r.Kind != kNull);
    return Invalid();
  }
  if (r.Kind == kNull) {
    if (l.Kind == kS && (op == tkEqual || op == tkNotEqual))
      return Bool(l.Str.empty() == (op == tkEqual));
    if (l.Kind == kS || l.Kind == kNone) return Invalid();
    return op == tkNotEqual ? Bool(true) : Invalid();
  }
  if (l.Kind == kS && r.Kind == kS) {
    if (op == tkPlus) return Str((l.Str + r.Str).substr(0, 255));
    if (op == tkEqual && (options & foNoPartialCompare) == 0)
      return Bool(ReferenceMatch(l.Str, r.Str, ignoreCase));
    return comparison ? Comparison(op, Order(l.Str, r.Str, ignoreCase), 0) : Invalid();
  }
  if (l.Kind == kB && r.Kind == kB) {
    if (op == tkAnd) return Bool(l.Bool && r.Bool);
    if (op == tkOr) return Bool(l.Bool || r.Bool);
    if (op == tkXor) return Bool(l.Bool != r.Bool);
    return Comparison(op, int(l.Bool), int(r.Bool));
  }
  if (l.Kind == kI && r.Kind == kI) {
    const auto a = static_cast<std::uint32_t>(l.Int), b = static_cast<std::uint32_t>(r.Int);
    if (op == tkPlus) return Int(static_cast<std::int32_t>(a + b));
    if (op == tkMinus) return Int(static_cast<std::int32_t>(a - b));
    if (op == tkTimes) return Int(static_cast<std::int32_t>(a * b));
    if (op == tkDivide) return Float(Quotient(l.Int, r.Int));
    return Comparison(op, l.Int, r.Int);
  }
  if (Numeric(l) && Numeric(r)) {
    const double a = AsDouble(l), b = AsDouble(r);
    if (op == tkPlus) return Float(a + b);
    if (op == tkMinus) return Float(a - b);
    if (op == tkTimes) return Float(a * b);
    if (op == tkDivide) return Float(Quotient(a, b));
    return Comparison(op, a, b);
  }
  if (l.Kind == kD && r.Kind == kD) {
    if (op == tkPlus) return Date(l.Float + r.Float);
    if (op == tkMinus) return Date(l.Float - r.Float);
    return Comparison(op, l.Float, r.Float);
  }
  return Invalid();
}

TValue Call(const TSymbol& f, const TValue* a) {
  const std::string name = f.Text;
  if (name == "UPPER" && a[0].Kind == kS) {
    std::string s = a[0].Str;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Str(s);
  }
  if (name == "TRUNC" && Numeric(a[0])) return Float(std::trunc(AsDouble(a[0])));
  if (name == "POS" && a[0].Kind == kS && a[1].Kind == kS) {
    const std::size_t at = a[1].Str.find(a[0].Str);
    return Int(a[0].Str.empty() || at == std::string::npos ? 0 : static_cast<std::int32_t>(at + 1));
  }
  if (name == "COPY" && a[0].Kind == kS && a[1].Kind == kI && a[2].Kind == kI) {
    const std::int64_t index = a[1].Int < 1 ? 1 : a[1].Int;
    if (index > static_cast<std::int64_t>(a[0].Str.size()) || a[2].Int < 1) return Str("");
    return Str(
        a[0].Str.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(a[2].Int)));
  }
  return Invalid();
}

// The three readers over a symbol list that ends with the closing tkNone.
class TReader {
 public:
  TReader(std::vector<const TSymbol*> symbols, std::uint8_t options)
      : symbols_(std::move(symbols)), options_(options) {}
  TValue Evaluate() {
    at_ = 0;
    return Expression();
  }

 private:
  TDsTokenKind Kind() const { return symbols_[at_]->Kind; }
  void Step() {
    if (at_ + 1 < symbols_.size()) ++at_;
  }
  TValue Expression() {
    TValue left = Term();
    while (Kind() >= tkEqual && Kind() <= tkMinus) {
      const TDsTokenKind op = Kind();
      Step();
      const TValue right = Term();
      left = op == tkNot ? Invalid() : Apply(op, left, right, options_);
    }
    if (Kind() != tkNone && Kind() != tkRightParen && Kind() != tkComma) return Invalid();
    return left;
  }
  TValue Term() {
    TValue left = Primary();
    while (Kind() == tkTimes || Kind() == tkDivide) {
      const TDsTokenKind op = Kind();
      Step();
      const TValue right = Primary();
      left = Apply(op, left, right, options_);
    }
    return left;
  }
  TValue Primary() {
    const TSymbol& s = *symbols_[at_];
    Step();
    switch (s.Kind) {
      case tkLeftParen: {
        TValue v = Expression();
        if (Kind() != tkRightParen) v = Invalid();
        Step();
        return v;
      }
      case tkFunction: {
        TValue result;
        if (Kind() == tkLeftParen) {
          Step();
          TValue args[3];
          for (int i = 0; i < s.Arity; ++i) {
            if (Kind() == tkComma) Step();
            args[i] = Expression();
          }
          if (Kind() == tkRightParen) result = Call(s, args);
        }
        Step();
        return result;
      }
      case tkField:
      case tkString:
      case tkBoolean:
      case tkInteger:
      case tkFloat:
      case tkNull:
        return s.Value;
      default:
        return Invalid();
    }
  }

  std::vector<const TSymbol*> symbols_;
  std::size_t at_ = 0;
  std::uint8_t options_;
};

const TSymbol& Pick(std::mt19937& random, std::initializer_list<const char*> texts) {
  const std::vector<const char*> choice(texts);
  const char* text = choice[random() % choice.size()];
  for (const TSymbol& s : Alphabet())
    if (std::string_view(s.Text) == text) return s;
  return Alphabet().front();
}

// A mostly well-formed expression.
void Generate(std::mt19937& random, int depth, std::vector<const TSymbol*>& out) {
  const unsigned form = depth > 3 ? 0 : random() % 4;
  if (form == 0) {
    const auto& a = Alphabet();
    const TSymbol* s;
    do s = &a[random() % a.size()];
    while (s->Kind == tkFunction || (s->Kind >= tkLeftParen && s->Kind <= tkComma) ||
           (s->Kind >= tkEqual && s->Kind <= tkDivide));
    out.push_back(s);
  } else if (form == 1) {
    out.push_back(&Pick(random, {"("}));
    Generate(random, depth + 1, out);
    out.push_back(&Pick(random, {")"}));
  } else if (form == 2) {
    const TSymbol& f = Pick(random, {"UPPER", "POS", "COPY", "TRUNC"});
    out.push_back(&f);
    out.push_back(&Pick(random, {"("}));
    for (int i = 0; i < f.Arity; ++i) {
      if (i > 0) out.push_back(&Pick(random, {","}));
      Generate(random, depth + 1, out);
    }
    out.push_back(&Pick(random, {")"}));
  } else {
    Generate(random, depth + 1, out);
    out.push_back(&Pick(
        random, {"=", "<>", ">", "<", ">=", "<=", "AND", "OR", "XOR", "NOT", "+", "-", "*", "/"}));
    Generate(random, depth + 1, out);
  }
}

}  // namespace model

TEST_F(FilterAudit, RandomTextsAgainstAModelOfTheRules) {
  std::mt19937 random(20261222);
  const auto& alphabet = model::Alphabet();
  const model::TSymbol end{"", tkNone, {}};
  TDsDbParser parser(table_.get());
  table_->ReadRecord(1);
  for (int n = 0; n < 40000; ++n) {
    const auto options = static_cast<std::uint8_t>(n % 4);
    std::vector<const model::TSymbol*> symbols;
    model::Generate(random, 0, symbols);
    // Every other text is mangled: a symbol dropped, replaced or inserted anywhere.
    for (unsigned edits = n % 2 == 0 ? 0 : 1 + random() % 2; edits > 0; --edits) {
      const std::size_t at = random() % (symbols.size() + 1);
      const model::TSymbol* s = &alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          if (at < symbols.size()) symbols.erase(symbols.begin() + at);
          break;
        case 1:
          if (at < symbols.size()) symbols[at] = s;
          break;
        default:
          symbols.insert(symbols.begin() + at, s);
      }
    }
    std::string text;
    for (const model::TSymbol* s : symbols) text += std::string(" ") + s->Text;
    symbols.push_back(&end);
    model::TValue expected;
    try {
      expected = model::TReader(symbols, options).Evaluate();
    } catch (TExpect fault) {
      expected.Kind = fault;
    }
    const std::string why = Disagreement(EvaluateText(parser, text, options), expected.Kind,
                                         expected.Kind == kI   ? expected.Int
                                         : expected.Kind == kB ? expected.Bool
                                                               : expected.Float,
                                         expected.Str);
    ASSERT_TRUE(why.empty()) << "«" << text << "» with options " << int(options) << ": " << why;
  }
}

}  // namespace
