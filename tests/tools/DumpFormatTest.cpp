// The value texts of `pdxtool dump` in both formats, on tables the tests write themselves.
#include <cmath>
#include <limits>

#include "tests/tools/PdxtoolTestSupport.h"
#include "tests/tools/TableFixture.h"

namespace {

using namespace pdxtooltest;

// Writes a table into a fresh folder and runs pdxtool on it.
class FixtureTable {
 public:
  FixtureTable(const std::vector<TFixtureField>& fields, const std::vector<Bytes>& records,
               const std::string& driver = "ascii")
      : path_(dir_.file("t.db")) {
    testsupport::WriteFileBytes(path_, BuildTable(fields, records, driver));
  }
  const std::string& path() const { return path_; }
  testsupport::RunResult Run(std::vector<std::string> args) const {
    args.push_back(path_);
    return Pdxtool(args);
  }

 private:
  testsupport::TempDir dir_;
  std::string path_;
};

const std::vector<TFixtureField> kEveryType = {
    {"Name", 0x01, 16},  {"Short", 0x03, 2}, {"Long", 0x04, 4}, {"Auto", 0x16, 4},
    {"Number", 0x06, 8}, {"Money", 0x05, 8}, {"Flag", 0x09, 1}, {"Day", 0x02, 4},
    {"Clock", 0x14, 4},  {"Stamp", 0x15, 8}, {"Raw", 0x18, 4},  {"Note", 0x0C, 20},
    {"Bin", 0x0D, 20},
};

std::vector<Bytes> EveryTypeRecords() {
  return {
      Concat({PdxText("Tom, \"T\"\\\x01", 16), PdxShort(-1), PdxLong(100), PdxLong(7),
              PdxDouble(-0.5), PdxDouble(1234.56), PdxLogical(true), PdxLong(731947),
              PdxLong(45000000), PdxDouble(731947.0 * 86400000 + 45000250),
              Bytes{0x00, 0xFF, 0x10, 0xAB}, LeaderBlob("a,b\r\nc", 20),
              LeaderBlob(std::string_view("\0\1\2", 3), 20)}),
      Bytes(103, 0),
      Concat({PdxText("ABCDEFGHIJKLMNOP", 16), PdxShort(0), PdxLong(-2147483647), PdxLong(1),
              PdxDouble(0), PdxDouble(-0.01), PdxLogical(false), PdxLong(1), PdxLong(86399999),
              PdxDouble(86400000), Bytes{0, 0, 0, 1}, LeaderBlob("x", 20),
              LeaderBlob("\xFF\xFE", 20)}),
  };
}

TEST(DumpFormat, JsonLinesValueTexts) {
  FixtureTable table(kEveryType, EveryTypeRecords());
  auto r = table.Run({"dump", "--format", "jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "{\"Name\":\"Tom, \\\"T\\\"\\\\\\u0001\",\"Short\":-1,\"Long\":100,\"Auto\":7,"
            "\"Number\":-0.5,\"Money\":1234.56,\"Flag\":true,\"Day\":\"2005-01-01\","
            "\"Clock\":\"12:30:00.000\",\"Stamp\":\"2005-01-01T12:30:00.250\","
            "\"Raw\":\"00ff10ab\",\"Note\":\"a,b\\u000d\\u000ac\",\"Bin\":\"AAEC\"}\n"
            "{\"Name\":null,\"Short\":null,\"Long\":null,\"Auto\":null,\"Number\":null,"
            "\"Money\":null,\"Flag\":null,\"Day\":null,\"Clock\":null,\"Stamp\":null,"
            "\"Raw\":null,\"Note\":null,\"Bin\":null}\n"
            "{\"Name\":\"ABCDEFGHIJKLMNOP\",\"Short\":0,\"Long\":-2147483647,\"Auto\":1,"
            "\"Number\":0,\"Money\":-0.01,\"Flag\":false,\"Day\":\"0001-01-01\","
            "\"Clock\":\"23:59:59.999\",\"Stamp\":\"0001-01-01T00:00:00.000\","
            "\"Raw\":\"00000001\",\"Note\":\"x\",\"Bin\":\"//4=\"}\n");
  // Every line is JSON that reads back to the same values.
  const auto lines = ParseJsonLines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["Name"], "Tom, \"T\"\\\x01");
  EXPECT_EQ(lines[0]["Note"], "a,b\r\nc");
}

TEST(DumpFormat, CsvQuotingAndLineEnds) {
  FixtureTable table(kEveryType, EveryTypeRecords());
  auto r = table.Run({"dump", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Name,Short,Long,Auto,Number,Money,Flag,Day,Clock,Stamp,Raw,Note,Bin\r\n"
            "\"Tom, \"\"T\"\"\\\x01\",-1,100,7,-0.5,1234.56,true,2005-01-01,12:30:00.000,"
            "2005-01-01T12:30:00.250,00ff10ab,\"a,b\r\nc\",AAEC\r\n"
            ",,,,,,,,,,,,\r\n"
            "ABCDEFGHIJKLMNOP,0,-2147483647,1,0,-0.01,false,0001-01-01,23:59:59.999,"
            "0001-01-01T00:00:00.000,00000001,x,//4=\r\n");
}

TEST(DumpFormat, CsvQuotesFieldNamesAndEveryTrigger) {
  const std::vector<TFixtureField> fields = {
      {"a,b", 0x01, 8}, {"q\"", 0x01, 8}, {"cr", 0x01, 8}, {"lf", 0x01, 8}, {"plain", 0x01, 8}};
  FixtureTable table(fields,
                     {Concat({PdxText("1,2", 8), PdxText("say \"x\"", 8), PdxText("a\rb", 8),
                              PdxText("a\nb", 8), PdxText("a;b 'c'", 8)})});
  auto r = table.Run({"dump", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "\"a,b\",\"q\"\"\",cr,lf,plain\r\n"
            "\"1,2\",\"say \"\"x\"\"\",\"a\rb\",\"a\nb\",a;b 'c'\r\n");
}

// Each quote of `text` preceded by `prefix`: a backslash for JSON, a quote for CSV.
std::string MarkQuotes(const std::string& text, char prefix) {
  std::string out;
  for (char c : text) {
    if (c == '"') out += prefix;
    out += c;
  }
  return out;
}

// Memos in the leader, in the blob file, and longer than a CSV writer holds at once, each with
// and without a character that makes CSV quote them.
TEST(DumpFormat, CsvQuotesMemosOfEveryLength) {
  testsupport::TempDir dir;
  const std::string path = dir.file("memo.db");
  ASSERT_EQ(Pdxtool({"create", path, "Note:M:20"}).status, 0);
  std::vector<std::string> memos;
  for (std::size_t length : {5u, 3000u, 70000u, 200000u}) {
    memos.push_back(std::string(length, 'm'));
    memos.push_back("say \"" + std::string(length, 'q') + "\", twice");
  }
  std::string input;
  for (const auto& memo : memos) input += "{\"Note\":\"" + MarkQuotes(memo, '\\') + "\"}\n";
  const auto imported = Pdxtool({"import", path}, input);
  ASSERT_EQ(imported.status, 0) << imported.err;

  auto r = Pdxtool({"dump", "--format", "csv", path});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string expected = "Note\r\n";
  for (const auto& memo : memos) {
    const bool quoted = memo.find('"') != std::string::npos;
    expected += quoted ? "\"" + MarkQuotes(memo, '"') + "\"\r\n" : memo + "\r\n";
  }
  const auto [got, want] =
      std::mismatch(r.out.begin(), r.out.end(), expected.begin(), expected.end());
  EXPECT_TRUE(got == r.out.end() && want == expected.end())
      << "the dump differs from the memos at byte " << got - r.out.begin() << " of " << r.out.size()
      << " (" << expected.size() << " expected)";
}

// A record longer than the output holds back (16 MiB) goes out in parts, whole and in order,
// with the records around it.
TEST(DumpFormat, ARecordLongerThanTheOutputHoldsGoesOutWhole) {
  testsupport::TempDir dir;
  const std::string path = dir.file("big.db");
  ASSERT_EQ(Pdxtool({"create", path, "Id:I", "Note:M:20"}).status, 0);
  std::string memo;
  for (int k = 0; k < (5 << 20); ++k) memo += "ab\"c";
  const std::string input = "{\"Id\":1,\"Note\":\"x\"}\n{\"Id\":2,\"Note\":\"" +
                            MarkQuotes(memo, '\\') + "\"}\n{\"Id\":3,\"Note\":\"y\"}\n";
  const auto imported = Pdxtool({"import", path}, input);
  ASSERT_EQ(imported.status, 0) << imported.err;
  const struct {
    const char* format;
    std::string expected;
  } cases[] = {
      {"jsonl", input},
      {"csv", "Id,Note\r\n1,x\r\n2,\"" + MarkQuotes(memo, '"') + "\"\r\n3,y\r\n"},
  };
  for (const auto& c : cases) {
    auto r = Pdxtool({"dump", "--format", c.format, path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), c.expected.size()) << c.format;
    EXPECT_TRUE(r.out == c.expected) << c.format;
  }
}

TEST(DumpFormat, EmptyTable) {
  FixtureTable table({{"Id", 0x04, 4}, {"Name", 0x01, 10}}, {});
  auto jsonl = table.Run({"dump"});
  EXPECT_EQ(jsonl.status, 0) << jsonl.err;
  EXPECT_EQ(jsonl.out, "");
  auto csv = table.Run({"dump", "--format", "csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "Id,Name\r\n");
}

TEST(DumpFormat, NumbersAreShortestRoundTripWithAPoint) {
  const struct {
    double value;
    const char* json;
  } cases[] = {
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {-0.0, "-0"},
      {123456.789, "123456.789"},
      {1e21, "1e+21"},
      {5e-324, "5e-324"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      // JSON has no NaN or infinity.
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  std::vector<Bytes> records;
  std::string expected;
  for (const auto& c : cases) {
    records.push_back(PdxDouble(c.value));
    expected += std::string("{\"N\":") + c.json + "}\n";
  }
  FixtureTable table({{"N", 0x06, 8}}, records);
  auto r = table.Run({"dump"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);

  // The user's locale, whatever its decimal separator, changes nothing.
  auto german = testsupport::Run({"/bin/sh", "-c",
                                  std::string("LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 exec '") +
                                      PDXTOOL_PATH + "' dump '" + table.path() + "'"});
  EXPECT_EQ(german.status, 0) << german.err;
  EXPECT_EQ(german.out, expected);
}

// A BCD slot of `places` decimal places holding `digits` (at most 32) as an integer.
Bytes PdxBcd(bool negative, int places, const std::string& digits) {
  Bytes slot(17, 0);
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const std::size_t nibble = 32 - digits.size() + k;
    slot[1 + nibble / 2] |= static_cast<std::uint8_t>((digits[k] - '0') << (nibble % 2 ? 0 : 4));
  }
  if (negative) {
    for (std::size_t i = 1; i < slot.size(); ++i) slot[i] = static_cast<std::uint8_t>(~slot[i]);
  }
  slot[0] = static_cast<std::uint8_t>((negative ? 0x40 : 0xC0) | places);
  return slot;
}

// Values at the edges of each kind's text: years before 1 and past 9999, times past a day and
// below zero, timestamps rounding their milliseconds, integers at their limits, BCD.
TEST(DumpFormat, ValueTextsAtTheirEdges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    TFixtureField field;
    Bytes slot;
    const char* json;  // the JSON text of the value
  } cases[] = {
      {{"Day", 0x02, 4}, PdxLong(1), "\"0001-01-01\""},
      {{"Day", 0x02, 4}, PdxLong(0), "\"0000-12-31\""},
      {{"Day", 0x02, 4}, PdxLong(-1), "\"0000-12-30\""},
      {{"Day", 0x02, 4}, PdxLong(-366), "\"-001-12-31\""},
      {{"Day", 0x02, 4}, PdxLong(-800000), "\"-2190-09-04\""},
      {{"Day", 0x02, 4}, PdxLong(-2147483647), "\"-5879610-06-23\""},
      {{"Day", 0x02, 4}, PdxLong(3652059), "\"9999-12-31\""},
      {{"Day", 0x02, 4}, PdxLong(3652060), "\"10000-01-01\""},
      {{"Day", 0x02, 4}, PdxLong(2147483647), "\"5879611-07-11\""},
      {{"Clock", 0x14, 4}, PdxLong(0), "\"00:00:00.000\""},
      {{"Clock", 0x14, 4}, PdxLong(7), "\"00:00:00.007\""},
      {{"Clock", 0x14, 4}, PdxLong(86399999), "\"23:59:59.999\""},
      {{"Clock", 0x14, 4}, PdxLong(86400000), "\"24:00:00.000\""},
      {{"Clock", 0x14, 4}, PdxLong(-1), "\"-00:00:00.001\""},
      {{"Clock", 0x14, 4}, PdxLong(2147483647), "\"596:31:23.647\""},
      {{"Clock", 0x14, 4}, PdxLong(-2147483647), "\"-596:31:23.647\""},
      {{"Stamp", 0x15, 8}, PdxDouble(0), "\"0000-12-31T00:00:00.000\""},
      {{"Stamp", 0x15, 8}, PdxDouble(-0.0), "\"0000-12-31T00:00:00.000\""},
      {{"Stamp", 0x15, 8}, PdxDouble(1.5), "\"0000-12-31T00:00:00.002\""},
      {{"Stamp", 0x15, 8}, PdxDouble(-1), "\"0000-12-30T23:59:59.999\""},
      {{"Stamp", 0x15, 8},
       PdxDouble(86400000.0 * 731947 + 45000250),
       "\"2005-01-01T12:30:00.250\""},
      {{"Stamp", 0x15, 8}, PdxDouble(86400000.0 * 3652060 - 1.4), "\"9999-12-31T23:59:59.999\""},
      {{"Stamp", 0x15, 8}, PdxDouble(-86400000.0 * 400000), "\"-1095-11-02T00:00:00.000\""},
      {{"Stamp", 0x15, 8}, PdxDouble(2147483647.0 * 86400000), "\"5879611-07-11T00:00:00.000\""},
      {{"Stamp", 0x15, 8}, PdxDouble(2147483648.0 * 86400000), "null"},
      {{"Stamp", 0x15, 8}, PdxDouble(nan), "null"},
      {{"Stamp", 0x15, 8}, PdxDouble(-inf), "null"},
      {{"Short", 0x03, 2}, PdxShort(-32767), "-32767"},
      {{"Short", 0x03, 2}, PdxShort(32767), "32767"},
      {{"Short", 0x03, 2}, PdxShort(0), "0"},
      {{"Long", 0x04, 4}, PdxLong(2147483647), "2147483647"},
      {{"Long", 0x04, 4}, PdxLong(-2147483647), "-2147483647"},
      {{"Long", 0x04, 4}, PdxLong(-10), "-10"},
      {{"Auto", 0x16, 4}, PdxLong(1000000), "1000000"},
      {{"Number", 0x06, 8}, PdxDouble(100), "100"},
      {{"Number", 0x06, 8}, PdxDouble(1e15), "1e+15"},
      {{"Number", 0x06, 8}, PdxDouble(-123456789012.5), "-123456789012.5"},
      {{"Money", 0x05, 8}, PdxDouble(-0.0), "-0"},
      {{"Money", 0x05, 8}, PdxDouble(inf), "null"},
      {{"Bcd", 0x17, 2}, PdxBcd(false, 2, "12345"), "123.45"},
      {{"Bcd", 0x17, 2}, PdxBcd(true, 2, "12345"), "-123.45"},
      {{"Bcd", 0x17, 2}, PdxBcd(false, 2, "0"), "0"},
      {{"Bcd", 0x17, 2}, PdxBcd(true, 2, "0"), "0"},
      // Every stored digit, where the engine's reading keeps four places and a double.
      {{"Bcd", 0x17, 6}, PdxBcd(false, 6, "1234567"), "1.234567"},
      {{"Bcd", 0x17, 0}, PdxBcd(true, 0, "123456789012345"), "-123456789012345"},
      {{"Bcd", 0x17, 0},
       PdxBcd(false, 0, "12345678901234567890123456789012"),
       "12345678901234567890123456789012"},
      {{"Bcd", 0x17, 32}, PdxBcd(true, 32, "1"), "-0.00000000000000000000000000000001"},
      {{"Bcd", 0x17, 4}, PdxBcd(false, 4, "1500"), "0.15"},
      {{"Bcd", 0x17, 2}, PdxBcd(false, 2, "100"), "1"},
  };
  for (const auto& c : cases) {
    FixtureTable table({c.field}, {c.slot});
    const std::string label = c.field.Name + " " + c.json;
    auto jsonl = table.Run({"dump"});
    EXPECT_EQ(jsonl.status, 0) << label << ": " << jsonl.err;
    EXPECT_EQ(jsonl.out, "{\"" + c.field.Name + "\":" + c.json + "}\n") << label;
    // CSV writes the same text unquoted, and nothing for null.
    std::string cell = c.json;
    if (cell == "null") cell.clear();
    if (!cell.empty() && cell[0] == '"') cell = cell.substr(1, cell.size() - 2);
    auto csv = table.Run({"dump", "--format", "csv", "--no-header"});
    EXPECT_EQ(csv.status, 0) << label << ": " << csv.err;
    EXPECT_EQ(csv.out, cell + "\r\n") << label;
  }
}

TEST(DumpFormat, CodePageOfTextNamesAndMemos) {
  // "Имя" and "Привет" in code page 866.
  const std::vector<TFixtureField> fields = {{"\x88\xAC\xEF", 0x01, 10}, {"Memo", 0x0C, 20}};
  const Bytes record =
      Concat({PdxText("\x8F\xE0\xA8\xA2\xA5\xE2", 10), LeaderBlob("\x8F\xE0\xA8\xA2\xA5\xE2", 20)});
  const std::string russian = "{\"Имя\":\"Привет\",\"Memo\":\"Привет\"}\n";
  // The same bytes taken as Windows-1251.
  const std::string untranslated = "{\"€¬п\":\"ЏаЁўҐв\",\"Memo\":\"ЏаЁўҐв\"}\n";
  const struct {
    const char* driver;
    const char* codePage;
    const std::string& expected;
  } cases[] = {
      {"cyrr", "auto", russian},
      {"ascii", "Paradox_Cyrr_866", russian},
      {"cyrr", "ascii_ANSI", untranslated},
      {"NOSUCH", "auto", untranslated},
  };
  for (const auto& c : cases) {
    FixtureTable table(fields, {record}, c.driver);
    auto r = table.Run({"dump", "--codepage", c.codePage});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected) << c.driver << " " << c.codePage;
  }

  FixtureTable table(fields, {record}, "cyrr");
  auto info = table.Run({"info", "--json"});
  ASSERT_EQ(info.status, 0) << info.err;
  const Json j = Json::parse(info.out);
  EXPECT_EQ(j["language_driver"], "cyrr");
  EXPECT_EQ(j["fields"][0]["name"], "Имя");
}

TEST(DumpFormat, DamagedHeaderIsAnErrorNotACrash) {
  const std::vector<TFixtureField> fields = {{"Id", 0x04, 4}, {"Name", 0x01, 10}};
  const Bytes good = BuildTable(fields, {Concat({PdxLong(1), PdxText("one", 10)})});
  const std::size_t names = 120 + 2 * 2 + 4 + 4 * 2 + 79;
  const struct {
    const char* what;
    std::function<Bytes()> make;
  } cases[] = {
      {"file shorter than its header", [&] { return Bytes(good.begin(), good.begin() + 50); }},
      {"unknown version byte",
       [&] {
         Bytes b = good;
         b[0x39] = 0x63;
         return b;
       }},
      {"field names without terminators",
       [&] {
         Bytes b = good;
         std::fill(b.begin() + names, b.begin() + 2048, 'A');
         return b;
       }},
      {"header size smaller than the fixed header",
       [&] {
         Bytes b = good;
         b[0x02] = 0x10;
         b[0x03] = 0;
         return b;
       }},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    const std::string path = dir.file("bad.db");
    testsupport::WriteFileBytes(path, c.make());
    for (const char* command : {"info", "dump"}) {
      auto r = Pdxtool({command, path});
      EXPECT_EQ(r.status, 2) << c.what << ": " << command;
      EXPECT_EQ(r.err.rfind("pdxtool: " + path + ": ", 0), 0u) << c.what << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.what << ": " << command;
    }
  }
}

}  // namespace
