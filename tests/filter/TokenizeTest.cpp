// Tokenising: which tokens a text becomes, with field names resolved through the table.
#include <gtest/gtest.h>

#include "FilterFixture.h"
#include "paradox/PdxField.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

struct TTokenCase {
  std::string Text;
  std::string Tokens;
};

class TokenizeTest : public ::testing::TestWithParam<TTokenCase> {
 protected:
  void SetUp() override {
    // "Lower" hides the function LOWER; "Null" cannot be reached bare.
    table_ = TFlatTable::Make(dir_.file("t.flat"),
                              {{"Firm", pxfLong, 4},
                               {"y", pxfLong, 4},
                               {"Lower", pxfLong, 4},
                               {"Null", pxfAlpha, 5},
                               {"Unit price", pxfNumber, 8}},
                              {});
  }
  testsupport::TempDir dir_;
  std::unique_ptr<TFlatTable> table_;
};

TEST_P(TokenizeTest, Tokens) {
  TDsDbParser parser(table_.get());
  parser.SetText(GetParam().Text);
  parser.Tokenize();
  ASSERT_FALSE(parser.Tokens().empty());
  EXPECT_EQ(parser.Tokens().back().Kind, tkNone) << "the list ends with a closing tkNone";
  EXPECT_EQ(DescribeTokens(parser), GetParam().Tokens) << "text: " << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TokenizeTest,
    ::testing::Values(
        // Field names without regard to case; blanks separate but mean nothing.
        TTokenCase{"firm=3", "field(Firm) = int 3"}, TTokenCase{"FIRM = 3", "field(Firm) = int 3"},
        TTokenCase{"", ""},
        // Signs: a "-" at the start or right after "<", "=", ">" belongs to the number.
        TTokenCase{"range>-1", "invalid > int -1"}, TTokenCase{"firm>-1", "field(Firm) > int -1"},
        TTokenCase{"-5=firm", "int -5 = field(Firm)"},
        TTokenCase{"firm = -5", "field(Firm) = - int 5"},
        TTokenCase{"firm<=-2.5", "field(Firm) <= float -2.5"},
        TTokenCase{"x=-y", "invalid = field(y)"}, TTokenCase{"firm-1", "field(Firm) - int 1"},
        TTokenCase{"- 5", "int 5"},
        // Numbers.
        TTokenCase{"1.5 2. 10", "float 1.5 float 2 int 10"}, TTokenCase{"1.2.3", "invalid"},
        TTokenCase{"2147483647 2147483648", "int 2147483647 invalid"},
        TTokenCase{"=-2147483648", "= int -2147483648"},
        TTokenCase{"99999999999999999999999", "invalid"}, TTokenCase{"1e5", "int 1 invalid"},
        TTokenCase{"firm=.5", "field(Firm) = int 5"},
        // Words: constants before keywords before fields before functions.
        TTokenCase{"TRUE false Null", "true false null"},
        TTokenCase{"and OR Xor not", "AND OR XOR NOT"},
        TTokenCase{"trim Upper lower", "fn(TRIM) fn(UPPER) field(Lower)"},
        TTokenCase{"nosuch _a1 $b", "invalid invalid invalid"}, TTokenCase{"firm2", "invalid"},
        // Operators, two-character ones first; a lone "!" is skipped.
        TTokenCase{"<= >= <> != < > = ! + * / ( ) ,", "<= >= <> <> < > = + * / ( ) ,"},
        TTokenCase{"<=>", "<= >"},
        // Strings: no escape, an unclosed string runs to the end, double quotes are no delimiters.
        TTokenCase{"'abc'", "'abc'"}, TTokenCase{"'abc", "'abc'"}, TTokenCase{"'a''b'", "'a' 'b'"},
        TTokenCase{"''", "''"}, TTokenCase{"\"firm\"", "field(Firm)"},
        TTokenCase{"'firm=3'", "'firm=3'"},
        // Skipped characters, Cyrillic included.
        TTokenCase{"firm;:?[]\t\r\n=\xC0\xE1"
                   "3",
                   "field(Firm) = int 3"},
        TTokenCase{"FIELD('Unit price')>100", "fn(FIELD) ( 'Unit price' ) > int 100"}));

TEST(TokenizeLongString, KeepsTheFirst255Characters) {
  TDsDbParser parser(nullptr);
  parser.SetText("'" + std::string(300, 'x') + "'=1");
  parser.Tokenize();
  ASSERT_EQ(parser.Tokens().size(), 4u);
  EXPECT_EQ(parser.Tokens()[0].Str(), std::string(255, 'x'));
  EXPECT_EQ(parser.Tokens()[1].Kind, tkEqual);
}

TEST(TokenizeState, OnlyADifferentTextForcesANewTokenisation) {
  TDsDbParser parser(nullptr);
  parser.SetText("1=1");
  parser.Tokenize();
  parser.SetText("1=1");
  EXPECT_TRUE(parser.IsTokenized());
  parser.SetText("1=2");
  EXPECT_FALSE(parser.IsTokenized());
  EXPECT_EQ(Describe(parser.EvaluateValue()), "false") << "Evaluate tokenises when due";
  EXPECT_TRUE(parser.IsTokenized());
}

}  // namespace
}  // namespace filtertest
