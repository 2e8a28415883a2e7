// `pdxtool import`: values read in dump's texts, a record that does not fit stopping the import
// at its line with the records before it written whole, autoincrement values, CSV and JSON
// details, code pages.
#include <filesystem>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;

const std::vector<std::string> kFields = {
    "Id:+", "Name:A:10", "Qty:S",      "Big:I",   "Price:$",   "Flag:L",   "Day:D",
    "At:T", "Stamp:@",   "Amount:#:2", "Raw:Y:4", "Note:M:20", "Pic:G:15",
};

class ImportTable : public testing::Test {
 protected:
  // A new table of kFields (or `fields`) holding the records of `input`.
  std::string MakeTable(const std::string& name, const std::string& input,
                        std::vector<std::string> fields = kFields,
                        const std::string& codePage = "auto") {
    const std::string path = dir_.file(name);
    std::vector<std::string> args = {"create", "--codepage", codePage, path};
    args.insert(args.end(), fields.begin(), fields.end());
    auto made = Pdxtool(args);
    EXPECT_EQ(made.status, 0) << made.err;
    if (!input.empty()) {
      auto r = Pdxtool({"import", path}, input);
      EXPECT_EQ(r.status, 0) << r.err;
    }
    return path;
  }

  std::vector<Json> Dump(const std::string& path) {
    auto r = Pdxtool({"dump", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return ParseJsonLines(r.out);
  }

  testsupport::TempDir dir_;
};

TEST_F(ImportTable, ReadsEveryTypeInDumpsTexts) {
  const std::string path = MakeTable(
      "t.db",
      R"({"Id":null,"Name":"Жук \"1\"","Qty":-32767,"Big":2147483647,"Price":-0.5,"Flag":false,)"
      R"("Day":"0001-01-01","At":"23:59:59.999","Stamp":"9999-12-31T00:00:00.001",)"
      R"("Amount":-12.345,"Raw":"00FF10","Note":"two\nlines","Pic":"AAEC"})"
      "\n"
      // Keys in any order, some left out, names without regard to case.
      R"({"qty":7,"name":"x"})"
      "\n");
  const auto records = Dump(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].dump(),
            R"({"Id":1,"Name":"Жук \"1\"","Qty":-32767,"Big":2147483647,"Price":-0.5,)"
            R"("Flag":false,"Day":"0001-01-01","At":"23:59:59.999",)"
            R"("Stamp":"9999-12-31T00:00:00.001","Amount":-12.35,"Raw":"00ff1000",)"
            R"("Note":"two\nlines","Pic":"AAEC"})");
  EXPECT_EQ(records[1].dump(),
            R"({"Id":2,"Name":"x","Qty":7,"Big":null,"Price":null,"Flag":null,"Day":null,)"
            R"("At":null,"Stamp":null,"Amount":null,"Raw":null,"Note":null,"Pic":null})");
}

TEST_F(ImportTable, BadRecordStopsAtItsLineWithTheRecordsBeforeWrittenWhole) {
  const std::string base = R"({"Name":"base"})"
                           "\n";
  const std::string good = R"({"Name":"good 1","Qty":1})"
                           "\n"
                           R"({"Name":"good 2","Pic":"AQID"})"
                           "\n";
  const std::string after = R"({"Name":"never"})"
                            "\n";
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {R"({"Name":"abcdefghijk"})",
       "field 'Name': a text of 11 characters is longer than the field's 10"},
      {R"({"Name":"日本"})",
       "field 'Name': the text holds '日', which the character set windows-1251 lacks"},
      {R"({"Name":"a\u0000b"})", "field 'Name': the text holds a NUL character"},
      {R"({"Name":5})", "field 'Name': a string expected, not 5"},
      {R"({"Qty":32768})", "field 'Qty': '32768' is outside -32767..32767"},
      // The one value whose stored form would be the blank slot.
      {R"({"Qty":-32768})", "field 'Qty': '-32768' is outside -32767..32767"},
      {R"({"Qty":1.5})", "field 'Qty': '1.5' is not a whole number"},
      {R"({"Qty":"7"})", "field 'Qty': a number expected, not '7'"},
      {R"({"Big":-2147483648})", "field 'Big': '-2147483648' is outside -2147483647..2147483647"},
      {R"({"Id":0})", "field 'Id': '0' is outside 1..2147483647"},
      {R"({"Price":1e400})", "field 'Price': '1e400' is not a number within a double's range"},
      {R"({"Flag":"true"})", "field 'Flag': true or false expected, not 'true'"},
      {R"({"Flag":1})", "field 'Flag': true or false expected, not 1"},
      {R"({"Day":"2021-02-29"})", "field 'Day': '2021-02-29' is not a date YYYY-MM-DD"},
      {R"({"Day":"2021-13-01"})", "field 'Day': '2021-13-01' is not a date YYYY-MM-DD"},
      {R"({"Day":"0000-01-01"})", "field 'Day': '0000-01-01' is not a date YYYY-MM-DD"},
      {R"({"Day":"01.02.2021"})", "field 'Day': '01.02.2021' is not a date YYYY-MM-DD"},
      {R"({"At":"24:00:00.000"})", "field 'At': '24:00:00.000' is not a time HH:MM:SS.mmm"},
      {R"({"At":"12:60"})", "field 'At': '12:60' is not a time HH:MM:SS.mmm"},
      {R"({"At":"12:00:00.5"})", "field 'At': '12:00:00.5' is not a time HH:MM:SS.mmm"},
      {R"({"Stamp":"2020-01-01 10:00:00.000"})",
       "field 'Stamp': '2020-01-01 10:00:00.000' is not a timestamp YYYY-MM-DDTHH:MM:SS.mmm"},
      {R"({"Amount":1e30})",
       "field 'Amount': '1e30' is not a number of at most 32 digits with 2 decimal places"},
      {R"({"Raw":"0a0b0c0d0e"})", "field 'Raw': 5 bytes are more than the field's 4"},
      {R"({"Raw":"xyz0"})", "field 'Raw': 'xyz0' is not hexadecimal"},
      {R"({"Note":"Ǆ"})",
       "field 'Note': the text holds 'Ǆ', which the character set windows-1251 lacks"},
      {R"({"Pic":"AQI"})", "field 'Pic': the value is not base64"},
      {R"({"Name":"x","Nope":1})", "the table has no field 'Nope'"},
      {R"({"Name":"x","NAME":"y"})", "field 'Name': given twice"},
      {R"({"Name": })", "not a JSON value at column 10"},
      {R"([1,2])", "'{' expected at column 1"},
      {R"({"Name":{"a":1}})", "objects and arrays cannot be field values at column 9"},
      {R"({"Name":"x"} {})", "text after the object at column 14"},
      {R"({"Name":"x)", "a string without its closing quote at column 11"},
      // A raw tab is the fault of a string that goes on to its quote or an escape.
      {"{\"Name\":\"a\tb\"}", "a control character inside a string at column 11"},
      {"{\"Name\":\"a\tb\\\"}", "a control character inside a string at column 11"},
      {"{\"Name\":\"a\tb", "a string without its closing quote at column 13"},
      {R"({"Name":"\q"})", "an unknown escape at column 11"},
      {R"({"Name":"\ud800"})", "a high surrogate without its low half at column 16"},
      // A number's grammar broken after its sign, its point and its exponent.
      {R"({"Qty":-x})", "not a number at column 9"},
      {R"({"Qty":1.e5})", "not a number at column 10"},
      {R"({"Qty":1e+})", "not a number at column 11"},
      {R"({"Qty":01})", "'}' expected at column 9"},
  };
  const std::string expected = MakeTable("expected.db", base + good);
  for (const auto& c : cases) {
    const std::string path = MakeTable("t.db", base);
    auto r = Pdxtool({"import", path}, good + c.line + "\n" + after);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, "pdxtool: " + path + ": line 3: " + c.message + "\n") << c.line;
    EXPECT_EQ(HeaderRecordCount(path), 3u) << c.line;
    // The same bytes as a table that took only the good records.
    EXPECT_TRUE(testsupport::ReadFileBytes(path) == testsupport::ReadFileBytes(expected)) << c.line;
    std::filesystem::remove(path);
  }
}

TEST_F(ImportTable, BcdValuesAreTakenDigitByDigit) {
  const struct {
    std::string value;  // as the input gives it
    std::string dumped;
  } cases[] = {
      {"1.23", "1.23"},
      {"1.005", "1.01"},  // half away from zero, not the double 1.00499...
      {"-1.005", "-1.01"},
      {"9.995", "10"},
      {"-0.004", "0"},
      {"1e2", "100"},
      {"15E-2", "0.15"},
      {"0.000001e6", "1"},
      {"123456789012", "123456789012"},
      // Zero with an exponent too long for any integer, or one that would ask for a billion
      // digits of padding.
      {"0e99999999999999999999", "0"},
      {"-0.0E-99999999999999999999", "0"},
      {"0e999999999", "0"},
  };
  std::string input;
  for (const auto& c : cases) input += "{\"Amount\":" + c.value + "}\n";
  const std::string path = MakeTable("t.db", input, {"Amount:#:2"});
  const auto records = Dump(path);
  ASSERT_EQ(records.size(), std::size(cases));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]["Amount"].dump(), cases[i].dumped) << cases[i].value;
  }
  // 30 places leave two digits before the point.
  const std::string fine = MakeTable("fine.db", "{\"F\":99.5}\n", {"F:#:30"});
  EXPECT_EQ(Dump(fine)[0]["F"].dump(), "99.5");
  auto r = Pdxtool({"import", fine}, "{\"F\":100}\n");
  EXPECT_EQ(r.err, "pdxtool: " + fine +
                       ": line 1: field 'F': '100' is not a number of at most 32 digits with 30 "
                       "decimal places\n");
}

TEST_F(ImportTable, LineNumbersCountEveryInputLine) {
  const std::string path = MakeTable("t.db", "", {"Name:A:5", "Note:M:30"});
  // JSON Lines: blank lines are passed over but counted.
  auto json = Pdxtool({"import", path}, "\n{\"Name\":\"a\"}\n  \n{\"Name\":\"toolong\"}\n");
  EXPECT_EQ(json.err, "pdxtool: " + path +
                          ": line 4: field 'Name': a text of 7 characters is "
                          "longer than the field's 5\n");
  // CSV: a quoted value that spans lines moves the next record's line on.
  auto csv = Pdxtool({"import", "--format", "csv", path},
                     "Name,Note\r\nb,\"one\r\ntwo\r\nthree\"\r\ntoolong,\r\n");
  EXPECT_EQ(csv.err, "pdxtool: " + path +
                         ": line 5: field 'Name': a text of 7 characters is "
                         "longer than the field's 5\n");
  const auto records = Dump(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]["Note"], "one\r\ntwo\r\nthree");
}

TEST_F(ImportTable, MalformedCsvStopsWithItsLine) {
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"Name,Qty\nok,1\nx\n", "line 3: 1 value for 2 columns"},
      {"Name,Qty\nok,1\nx,1,2\n", "line 3: 3 values for 2 columns"},
      {"Name,Qty\nok,1\n\"ab\"c,1\n", "line 3: text after a closing quote"},
      {"Name,Qty\nok,1\nab\"c,1\n", "line 3: a quote inside an unquoted value"},
      {"Name,Qty\nok,1\n\"open,1\nmore\n", "line 3: a quoted value without its end"},
      {"Name,Qty\nok,1\nx,y\n", "line 3: field 'Qty': 'y' is not a whole number"},
      {"Name,Nope\nok,1\n", "line 1: the table has no field 'Nope'"},
  };
  for (const auto& c : cases) {
    const std::string path = MakeTable("t.db", "", {"Name:A:5", "Qty:S"});
    auto r = Pdxtool({"import", "--format", "csv", path}, c.input);
    EXPECT_EQ(r.status, 2) << c.input;
    EXPECT_EQ(r.err, "pdxtool: " + path + ": " + c.message + "\n") << c.input;
    EXPECT_EQ(HeaderRecordCount(path), c.message.rfind("line 1", 0) == 0 ? 0u : 1u) << c.input;
    std::filesystem::remove(path);
  }
}

TEST_F(ImportTable, CsvCellsAreQuotedOrPlainWithEitherLineEnd) {
  const std::string path = MakeTable("t.db", "", {"Name:A:20", "Note:M:40", "Qty:S"});
  auto r = Pdxtool({"import", "--format", "csv", path},
                   "Name,Note,Qty\n"
                   "plain,\"a, b\",1\n"
                   "\"say \"\"hi\"\"\",\"line1\nline2\",-2\r\n"
                   ",,\r\n"
                   "\"\",\"\",\n"
                   "last,x,3");  // no line end after the last record
  ASSERT_EQ(r.status, 0) << r.err;
  const auto records = Dump(path);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].dump(), R"({"Name":"plain","Note":"a, b","Qty":1})");
  EXPECT_EQ(records[1].dump(), R"({"Name":"say \"hi\"","Note":"line1\nline2","Qty":-2})");
  EXPECT_EQ(records[2].dump(), R"({"Name":null,"Note":null,"Qty":null})");
  EXPECT_EQ(records[3].dump(), R"({"Name":null,"Note":null,"Qty":null})");
  EXPECT_EQ(records[4].dump(), R"({"Name":"last","Note":"x","Qty":3})");

  // In a table of one field an empty line is a record with a blank value.
  const std::string one = MakeTable("one.db", "", {"A:A:5"});
  ASSERT_EQ(Pdxtool({"import", "--format", "csv", one}, "A\r\n\r\nx\r\n\r\n").status, 0);
  auto dumped = Pdxtool({"dump", "--format", "csv", one});
  EXPECT_EQ(dumped.out, "A\r\n\r\nx\r\n\r\n");
}

TEST_F(ImportTable, JsonEscapesBecomeTheirCharacters) {
  const std::string path = MakeTable("t.db", "", {"Name:A:20", "Note:M:60"});
  auto r = Pdxtool({"import", path},
                   R"({"Name":"\u0416\u0443\u043a \/\\","Note":"tab\there\r\n\"q\"\b\f"})"
                   "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto records = Dump(path);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["Name"], "Жук /\\");
  EXPECT_EQ(records[0]["Note"], "tab\there\r\n\"q\"\b\f");
  // A pair of surrogates is one character, here one Windows-1251 lacks.
  auto emoji = Pdxtool({"import", path}, R"({"Name":"\ud83d\ude00"})"
                                         "\n");
  EXPECT_EQ(emoji.err, "pdxtool: " + path +
                           ": line 1: field 'Name': the text holds '\U0001F600', which the "
                           "character set windows-1251 lacks\n");
}

TEST_F(ImportTable, AutoIncrementValuesGivenAreKeptAndOthersFollowTheLargest) {
  const std::string path = MakeTable("t.db", "", {"Id:+", "Name:A:5"});
  auto r = Pdxtool({"import", path}, R"({"Name":"a"})"
                                     "\n"
                                     R"({"Id":10,"Name":"b"})"
                                     "\n"
                                     R"({"Id":null,"Name":"c"})"
                                     "\n"
                                     R"({"Id":3,"Name":"d"})"
                                     "\n"
                                     R"({"Name":"e"})"
                                     "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(HeaderAutoIncValue(path), 12u);
  // The last value given lives in the header: a later import goes on from it.
  ASSERT_EQ(Pdxtool({"import", "--format", "csv", path}, "Name,Id\nf,\ng,40\nh,\n").status, 0);
  EXPECT_EQ(HeaderAutoIncValue(path), 41u);
  std::vector<int> ids;
  for (const auto& record : Dump(path)) ids.push_back(record["Id"].get<int>());
  EXPECT_EQ(ids, (std::vector<int>{1, 10, 11, 3, 12, 13, 40, 41}));

  // When the largest value is taken, a blank one has none left.
  auto full = Pdxtool({"import", path}, R"({"Id":2147483647})"
                                        "\n"
                                        R"({"Name":"x"})"
                                        "\n");
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err,
            "pdxtool: " + path + ": line 2: field 'Id': no autoincrement value is left\n");
  EXPECT_EQ(HeaderRecordCount(path), 9u);
}

TEST_F(ImportTable, TextGoesIntoTheTablesCodePage) {
  const std::string cyrillic = MakeTable("cyr.db",
                                         R"({"Name":"Жук"})"
                                         "\n",
                                         {"Name:A:10"}, "Paradox_Cyrr_866");
  EXPECT_EQ(Dump(cyrillic)[0]["Name"], "Жук");
  // CP866 stores Ж, у, к as 86 E3 AA.
  const auto bytes = testsupport::ReadFileBytes(cyrillic);
  const std::vector<std::uint8_t> stored = {0x86, 0xE3, 0xAA, 0x00};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end()), bytes.end());

  const std::string latin = MakeTable("latin.db", "", {"Name:A:10", "Note:M:20"}, "Paradox_ascii");
  for (const char* field : {"Name", "Note"}) {
    auto r = Pdxtool({"import", latin}, std::string("{\"") + field + "\":\"Жук\"}\n");
    EXPECT_EQ(r.err, "pdxtool: " + latin + ": line 1: field '" + field +
                         "': the text holds 'Ж', which the character set ibm-437 lacks\n");
  }
  EXPECT_EQ(HeaderRecordCount(latin), 0u);
}

std::string Base64(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
    text += kAlphabet[v >> 18 & 63];
    text += kAlphabet[v >> 12 & 63];
    text += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
  }
  return text;
}

TEST_F(ImportTable, BlobsLongerThanTheirLeadersGoIntoTheBlobFile) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 % 256);
  const std::string encoded = Base64(bytes);
  const std::string memo = "Жук " + std::string(300, 'x');
  const std::string path = MakeTable("t.db",
                                     "{\"Note\":\"" + memo + "\",\"Pic\":\"" + encoded + "\"}\n" +
                                         R"({"Note":"fits the leader","Pic":"AAECAwQ="})"
                                         "\n",
                                     {"Note:M:30", "Pic:G:15"}, "Paradox_Cyrr_866");
  const auto records = Dump(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["Note"], memo);
  EXPECT_EQ(records[0]["Pic"], encoded);
  EXPECT_EQ(records[1]["Note"], "fits the leader");
  EXPECT_EQ(records[1]["Pic"], "AAECAwQ=");

  // The memo's text lies in the blob file in the table's code page: Ж is 86 in CP866.
  const std::string mb = dir_.file("t.mb");
  const auto mbBytes = testsupport::ReadFileBytes(mb);
  const std::vector<std::uint8_t> stored = {0x86, 0xE3, 0xAA, ' ', 'x'};
  EXPECT_NE(std::search(mbBytes.begin(), mbBytes.end(), stored.begin(), stored.end()),
            mbBytes.end());

  // A record refused for another field writes nothing of its blobs either.
  const auto before = testsupport::ReadFileBytes(mb);
  auto r = Pdxtool({"import", path}, "{\"Note\":\"" + memo + "\",\"Pic\":\"AQI\"}\n");
  EXPECT_EQ(r.err, "pdxtool: " + path + ": line 1: field 'Pic': the value is not base64\n");
  EXPECT_TRUE(testsupport::ReadFileBytes(mb) == before);
  EXPECT_EQ(HeaderRecordCount(path), 2u);
}

// Values replaced by update and records deleted give their blob space back: importing, updating
// and deleting over and over leaves the ".mb" at the size the first import gave it.
TEST_F(ImportTable, ReplacedAndDeletedBlobsGiveTheirSpaceBack) {
  auto lines = [](char letter, std::size_t length) {
    std::string input;
    for (int i = 0; i < 50; ++i) input += "{\"Note\":\"" + std::string(length, letter) + "\"}\n";
    return input;
  };
  const std::string path = MakeTable("t.db", lines('a', 300), {"Id:+", "Note:M:20"});
  const std::string mb = dir_.file("t.mb");
  const auto size = std::filesystem::file_size(mb);
  EXPECT_LT(size, 10u * 4096);  // 50 memos of 300 bytes share a few blocks
  for (const char letter : {'b', 'c', 'd'}) {
    SCOPED_TRACE(letter);
    auto updated = Pdxtool(
        {"update", "--filter", "Id > 0", "--set", "Note=" + std::string(300, letter), path});
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(std::filesystem::file_size(mb), size);
    auto deleted = Pdxtool({"delete", "--filter", "Id > 0", path});
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    auto imported = Pdxtool({"import", path}, lines(letter, 300));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(std::filesystem::file_size(mb), size);
  }
  const auto records = Dump(path);
  ASSERT_EQ(records.size(), 50u);
  EXPECT_EQ(records[49]["Note"], std::string(300, 'd'));
}

// A table whose ".mb" has gone while records refer to it takes no new blob value: a new blob
// file would give the old records the new values. Values that fit their leader still go in.
TEST_F(ImportTable, MissingBlobFileThatRecordsReferToIsNotMadeAgain) {
  const std::string path =
      MakeTable("t.db", "{\"Note\":\"" + std::string(300, 'a') + "\"}\n", {"Id:+", "Note:M:20"});
  const std::string mb = dir_.file("t.mb");
  std::filesystem::remove(mb);
  const auto before = testsupport::ReadFileBytes(path);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"import", path},
        std::vector<std::string>{"update", "--filter", "Id > 0", "--set",
                                 "Note=" + std::string(100, 'c'), path}}) {
    SCOPED_TRACE(command[0]);
    auto r = Pdxtool(command, "{\"Note\":\"" + std::string(100, 'b') + "\"}\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("pdxtool: " + mb + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Database file not found"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(mb));
    EXPECT_TRUE(testsupport::ReadFileBytes(path) == before);
  }
  auto r = Pdxtool({"import", path}, "{\"Note\":\"short\"}\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(HeaderRecordCount(path), 2u);
}

TEST_F(ImportTable, EmptyInputAppendsNothing) {
  const std::string path = MakeTable("t.db", "", {"Name:A:5"});
  const auto before = testsupport::ReadFileBytes(path);
  for (const char* format : {"jsonl", "csv"}) {
    auto r = Pdxtool({"import", "--format", format, path}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

}  // namespace
