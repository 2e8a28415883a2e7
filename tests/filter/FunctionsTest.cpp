// The fifteen built-in functions, their argument kinds and the reading of their calls.
#include <gtest/gtest.h>

#include "FilterFixture.h"

namespace filtertest {
namespace {

struct TFunctionCase {
  std::string Text;
  std::string Expected;
};

class FunctionsTest : public ::testing::TestWithParam<TFunctionCase> {
 protected:
  TLocaleScope locale_;
};

TEST_P(FunctionsTest, Value) {
  TDsDbParser parser(nullptr);  // no table: FIELD has nothing to find
  parser.SetText(GetParam().Text);
  EXPECT_EQ(Describe(parser.EvaluateValue()), GetParam().Expected) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FunctionsTest,
    ::testing::Values(
        TFunctionCase{"TRUNC(0-2.7)", "float -2"}, TFunctionCase{"TRUNC(2.7)", "float 2"},
        TFunctionCase{"TRUNC(5)", "float 5"}, TFunctionCase{"TRUNC('1')", "invalid"},
        TFunctionCase{"TRUNC(5)=5", "true"}, TFunctionCase{"TRUNC('2.7')", "invalid"},
        TFunctionCase{"TRUNC(NULL)", "invalid"}, TFunctionCase{"TRUNC()", "invalid"},
        TFunctionCase{"TRUNC(2147483647)+1", "float 2147483648"},
        TFunctionCase{"ROUND(2.5)", "float 2"}, TFunctionCase{"ROUND(3.5)", "float 4"},
        TFunctionCase{"ROUND(0-2.5)", "float -2"}, TFunctionCase{"ROUND(2.6)", "float 3"},
        TFunctionCase{"ROUND(7)", "float 7"}, TFunctionCase{"ROUND(0-2.6)", "float -3"},
        TFunctionCase{"ROUND(0.5)", "float 0"}, TFunctionCase{"ROUND(1.5)", "float 2"},
        TFunctionCase{"ROUND(7)=7", "true"}, TFunctionCase{"ROUND('1')", "invalid"},
        TFunctionCase{"FRAC(0-1.25)", "float -0.25"}, TFunctionCase{"FRAC(1.25)", "float 0.25"},
        TFunctionCase{"FRAC(3)", "float 0"}, TFunctionCase{"FRAC(2.75)", "float 0.75"},
        TFunctionCase{"FRAC(TRUE)", "invalid"}, TFunctionCase{"STRTOINT('  -12')", "int -12"},
        TFunctionCase{"STRTOINT('+7')", "int 7"}, TFunctionCase{"STRTOINT('$1F')", "int 31"},
        TFunctionCase{"STRTOINT('x1f')", "int 31"}, TFunctionCase{"STRTOINT('0X10')", "int 16"},
        TFunctionCase{"STRTOINT('-$10')", "int -16"},
        TFunctionCase{"STRTOINT('-2147483648')", "int -2147483648"},
        TFunctionCase{"STRTOINT('2147483648')", "invalid"},
        TFunctionCase{"STRTOINT('')", "invalid"}, TFunctionCase{"STRTOINT('12 ')", "invalid"},
        TFunctionCase{"STRTOINT('1.5')", "invalid"}, TFunctionCase{"STRTOINT('--1')", "invalid"},
        TFunctionCase{"STRTOINT('$')", "invalid"}, TFunctionCase{"STRTOINT(12)", "invalid"},
        TFunctionCase{"STRTOINT('42')", "int 42"}, TFunctionCase{"STRTOINT(' -42')", "int -42"},
        TFunctionCase{"STRTOINT('007')", "int 7"}, TFunctionCase{"STRTOINT('$FF')", "int 255"},
        TFunctionCase{"STRTOINT('0x1A')", "int 26"}, TFunctionCase{"STRTOINT('x10')", "int 16"},
        TFunctionCase{"STRTOINT('X1f')", "int 31"},
        TFunctionCase{"STRTOINT('2147483647')", "int 2147483647"},
        TFunctionCase{"STRTOINT('12a')", "invalid"}, TFunctionCase{"STRTOINT('42 ')", "invalid"},
        TFunctionCase{"STRTOINT(42)", "invalid"},
        TFunctionCase{"STRTOFLOAT(' 1.5e2 ')", "float 150"},
        TFunctionCase{"STRTOFLOAT('-.5')", "float -0.5"},
        TFunctionCase{"STRTOFLOAT('abc')", "invalid"}, TFunctionCase{"STRTOFLOAT('')", "invalid"},
        TFunctionCase{"STRTOFLOAT('1,5')", "invalid"},
        TFunctionCase{"STRTOFLOAT('inf')", "invalid"}, TFunctionCase{"STRTOFLOAT(1.5)", "invalid"},
        TFunctionCase{"STRTOFLOAT('1.5')", "float 1.5"},
        TFunctionCase{"STRTOFLOAT(' 2.5 ')", "float 2.5"},
        TFunctionCase{"STRTOFLOAT('-1e3')", "float -1000"},
        TFunctionCase{"STRTOFLOAT(1)", "invalid"}, TFunctionCase{"INTTOSTR(0-5)", "'-5'"},
        TFunctionCase{"INTTOSTR(1.5)", "invalid"}, TFunctionCase{"INTTOSTR(42)", "'42'"},
        TFunctionCase{"INTTOSTR(0-7)", "'-7'"}, TFunctionCase{"INTTOSTR(0)", "'0'"},
        TFunctionCase{"INTTOSTR(0-2147483647-1)", "'-2147483648'"},
        TFunctionCase{"INTTOSTR('4')", "invalid"}, TFunctionCase{"INTTOSTR(1=1)", "invalid"},
        TFunctionCase{"INTTOSTR(1+2)", "'3'"}, TFunctionCase{"FLOATTOSTR(1.5)", "'1.5'"},
        TFunctionCase{"FLOATTOSTR(3/2)", "'1.5'"}, TFunctionCase{"FLOATTOSTR(2)", "invalid"},
        TFunctionCase{"FLOATTOSTR(2.0)", "'2'"}, TFunctionCase{"FLOATTOSTR(0.1+0.2)", "'0.3'"},
        TFunctionCase{"FLOATTOSTR(1/3)", "'0.333333333333333'"},
        TFunctionCase{"FLOATTOSTR(0-2.5)", "'-2.5'"},
        TFunctionCase{"FLOATTOSTR(1000000.0)", "'1000000'"},
        TFunctionCase{"FLOATTOSTR(3)", "invalid"},
        TFunctionCase{"UPPER('ab\xE0\xB8')", "'AB\xC0\xA8'"},
        TFunctionCase{"LOWER('AB\xC0')", "'ab\xE0'"},
        TFunctionCase{"LOWER('ABC \xC6')", "'abc \xE6'"}, TFunctionCase{"UPPER(1)", "invalid"},
        TFunctionCase{"UPPER('abc')", "'ABC'"},
        TFunctionCase{"UPPER('\xB8\xE6\xE8\xEA')", "'\xA8\xC6\xC8\xCA'"},
        TFunctionCase{"POS('b', 'abc')", "int 2"}, TFunctionCase{"POS('B', 'abc')", "int 0"},
        TFunctionCase{"POS('', 'abc')", "int 0"}, TFunctionCase{"POS('bc', 'abcbc')", "int 2"},
        TFunctionCase{"POSSTR('c', 'abc')", "int 3"}, TFunctionCase{"POSSTR('b', 'abc')", "int 2"},
        TFunctionCase{"POSSTR('B', 'abc')", "int 0"}, TFunctionCase{"POS(1, 'abc')", "invalid"},
        TFunctionCase{"POS('x', 'abc')", "int 0"}, TFunctionCase{"POS('abc', 'abc')", "int 1"},
        TFunctionCase{"POS('abcd', 'abc')", "int 0"}, TFunctionCase{"POS('c', 'abcabc')", "int 3"},
        TFunctionCase{"POS(1, 'a')", "invalid"}, TFunctionCase{"POSTEXT('B', 'abc')", "int 2"},
        TFunctionCase{"POSTEXT('\xC1', '\xE0\xE1')", "int 2"},
        TFunctionCase{"POSTEXT('\xC6', '\xB8\xE6\xE8\xEA')", "int 2"},
        TFunctionCase{"POSTEXT('', 'a')", "int 0"}, TFunctionCase{"COPY('abcdef', 0, 3)", "'abc'"},
        TFunctionCase{"COPY('abcdef', 2, 3)", "'bcd'"}, TFunctionCase{"COPY('abc', 5, 1)", "''"},
        TFunctionCase{"COPY('abc', 2, 99)", "'bc'"}, TFunctionCase{"COPY('abc', 1, 0)", "''"},
        TFunctionCase{"COPY('abc', 0-5, 2)", "'ab'"},
        TFunctionCase{"COPY('abc', 3, 2147483647)", "'c'"},
        TFunctionCase{"COPY('abc', '1', 1)", "invalid"},
        TFunctionCase{"COPY('abc', 2, 10)", "'bc'"}, TFunctionCase{"COPY('abc', 1, 0-1)", "''"},
        TFunctionCase{"COPY('abc', 4, 1)", "''"}, TFunctionCase{"COPY('abc', 3, 1)", "'c'"},
        TFunctionCase{"COPY('abc', 1.0, 1)", "invalid"},
        TFunctionCase{"TRIM(' \t ab c \r\n')", "'ab c'"}, TFunctionCase{"TRIM('   ')", "''"},
        TFunctionCase{"TRIM('  abc  ')", "'abc'"}, TFunctionCase{"TRIM(' a b ')", "'a b'"},
        TFunctionCase{"TRIM('\t\x01 a\x1F')", "'a'"}, TFunctionCase{"TRIM('')", "''"},
        TFunctionCase{"TRIM(1)", "invalid"},
        // Function names without regard to case; arguments are whole expressions.
        TFunctionCase{"trim(' a ')+'b'", "'ab'"},
        TFunctionCase{"COPY('ab'+'cd', 1+1, 2*1)", "'bc'"},
        TFunctionCase{"UPPER(TRIM(' x '))", "'X'"},
        TFunctionCase{"POS('c', COPY('abc', 2, 2))=2", "true"}, TFunctionCase{"upper ('a')", "'A'"},
        TFunctionCase{"COPY('abcdef', 1+1, 2*2)", "'bcde'"},
        TFunctionCase{"STRTOINT(INTTOSTR(42))+1", "int 43"},
        // A "-" after "(" or "," is an operator in the place of an operand.
        TFunctionCase{"TRUNC(-2.7)", "invalid"}, TFunctionCase{"COPY('abc', 1, -1)", "invalid"},
        // Surplus or missing arguments, or no parenthesis, are invalid.
        TFunctionCase{"UPPER('a', 1)", "invalid"}, TFunctionCase{"COPY('abc', 1)", "invalid"},
        TFunctionCase{"COPY('abc' 1 2)", "invalid"}, TFunctionCase{"UPPER 'a'", "invalid"},
        TFunctionCase{"UPPER('a'", "invalid"}, TFunctionCase{"TRIM()", "invalid"},
        TFunctionCase{"UPPER()", "invalid"}, TFunctionCase{"UPPER", "invalid"},
        TFunctionCase{"POS('a')", "invalid"}));

}  // namespace
}  // namespace filtertest
