// The evaluation checked against a second reading of the language written from its rules: the
// kind of every operator's result on every pair of operand kinds, patterns against a plain
// recursive matcher, and random texts, partly mangled, against a model of the readers and
// operators. All over one record with a field of every kind.
#include <gtest/gtest.h>

#include <cctype>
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

// Num 3, Name 'abc', Text '12.5', Price 2.5, Flag TRUE, Day 21.12.2026, Tm 13:45:30.
const TRow kRecord = {std::string("abc"),
                      std::string("12.5"),
                      std::int16_t{7},
                      std::int32_t{3},
                      std::int32_t{1},
                      2.5,
                      12.34,
                      Bcd(1025, 2),
                      true,
                      kDay,
                      std::int32_t{kTimeMs},
                      StampMs(kDay, kTimeMs),
                      Raw("memo text", 20),
                      150.0,
                      std::int32_t{42}};

class EvaluateModelTest : public ::testing::Test {
 protected:
  EvaluateModelTest() : locale_(ModelLocale()) {
    table_ = TFlatTable::Make(dir_.file("model.tbl"), kColumns, {kRecord});
  }
  static TDsLocaleSettings ModelLocale() {
    TDsLocaleSettings s = TLocaleScope::Defaults();
    s.ShortTimeFormat = "hh:nn:ss";
    return s;
  }

  TLocaleScope locale_;
  testsupport::TempDir dir_;
  std::unique_ptr<TFlatTable> table_;
};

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

TEST_F(EvaluateModelTest, EveryOperatorOnEveryPairOfKinds) {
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

TEST_F(EvaluateModelTest, PatternsAgainstAReferenceMatcher) {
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

TEST_F(EvaluateModelTest, RandomTextsAgainstAModelOfTheRules) {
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
