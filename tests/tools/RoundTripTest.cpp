// `dump`, then `create` and `import` of what it wrote, then `dump` again gives the same output:
// for the real tables and for a large generated one, in both formats.
#include <charconv>
#include <chrono>
#include <sstream>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using namespace pdxtooltest;

// Remakes the table at `source` as `copy` from its own dump in `format`, its text read and
// written in `codePage`; answers both dumps.
std::pair<std::string, std::string> RoundTrip(const std::string& source, const std::string& copy,
                                              const std::string& format,
                                              const std::string& codePage = "auto") {
  auto first = Pdxtool({"dump", "--format", format, "--codepage", codePage, source});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "") << "every byte of the text stands for a character";
  auto made = Pdxtool(CreateCommand(TableInfo(source), copy));
  EXPECT_EQ(made.status, 0) << made.err;
  auto imported = Pdxtool({"import", "--format", format, "--codepage", codePage, copy}, first.out);
  EXPECT_EQ(imported.status, 0) << imported.err;
  auto second = Pdxtool({"dump", "--format", format, "--codepage", codePage, copy});
  EXPECT_EQ(second.status, 0) << second.err;
  return {first.out, second.out};
}

std::vector<std::string> ReadableTables() {
  std::vector<std::string> tables;
  for (const auto& t : CorpusTables()) {
    if (!IsEncryptedTable(t)) tables.push_back(t);
  }
  return tables;
}

class CorpusRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(CorpusRoundTrip, DumpImportDumpIsIdentical) {
  REQUIRE_CORPUS();
  testsupport::TempDir dir;
  const std::string source = CopyTable(testsupport::CorpusDir() / GetParam(), dir);
  const auto before = testsupport::ReadFileBytes(source);
  for (const char* format : {"jsonl", "csv"}) {
    const std::string copy = dir.file(std::string("copy-") + format + ".db");
    // NOTE1251 holds Windows-1251 text under the driver name of Paradox's Chinese (GBK).
    const std::string codePage = GetParam() == "db/NOTE1251.DB" ? "windows-1251" : "auto";
    const auto [first, second] = RoundTrip(source, copy, format, codePage);
    ExpectSameLines(second, first, format);
    EXPECT_EQ(HeaderRecordCount(copy), HeaderRecordCount(source)) << format;
  }
  EXPECT_EQ(testsupport::ReadFileBytes(source), before) << "the source table was written";
}

INSTANTIATE_TEST_SUITE_P(Tables, CorpusRoundTrip, testing::ValuesIn(ReadableTables()),
                         [](const auto& info) { return ParamName(info.param); });

// --- a generated table of 100 000 records ----------------------------------------------------

constexpr int kRecords = 100000;

std::string Shortest(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

std::string Two(int v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string DateOf(int daysFrom1900) {
  using namespace std::chrono;
  const year_month_day d{sys_days{year{1900} / January / 1} + days{daysFrom1900}};
  return std::to_string(static_cast<int>(d.year())) + "-" +
         Two(static_cast<int>(static_cast<unsigned>(d.month()))) + "-" +
         Two(static_cast<int>(static_cast<unsigned>(d.day())));
}

std::string TimeOf(int ms) {
  std::string millis = std::to_string(ms % 1000);
  millis.insert(0, 3 - millis.size(), '0');
  return Two(ms / 3600000) + ":" + Two(ms / 60000 % 60) + ":" + Two(ms / 1000 % 60) + "." + millis;
}

const std::vector<std::string> kGeneratedFields = {
    "Id:+",  "Name:A:30", "Count:S", "Big:I",      "Price:$", "Ratio:N",   "Flag:L",
    "Day:D", "At:T",      "Stamp:@", "Amount:#:2", "Raw:Y:8", "Note:M:40", "Pic:B:10"};

// Record i as dump writes it: every kind of value, blanks among them, texts that CSV must quote,
// Cyrillic, memos with line breaks, blobs in the record and in the blob file.
std::string GeneratedRecord(int i) {
  static const char* kNames[] = {"Anna",       "Борис",         "O'Brien, Jr.",
                                 "say \"hi\"", "Ёжик в тумане", "back\\slash"};
  std::ostringstream r;
  auto str = [](const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') {
        out += "\\u000a";
        continue;
      }
      out += c;
    }
    return out + "\"";
  };
  r << "{\"Id\":" << i + 1;
  r << ",\"Name\":"
    << (i % 7 == 6 ? "null" : str(std::string(kNames[i % 6]) + " " + std::to_string(i)));
  r << ",\"Count\":" << (i % 65535) - 32767;
  r << ",\"Big\":" << (static_cast<long long>(i) * 104729 % 2000000000) - 1000000000;
  r << ",\"Price\":" << Shortest(i % 100000 / 100.0);
  r << ",\"Ratio\":" << (i % 11 == 0 ? "null" : Shortest((i - 50000) / 7.0));
  r << ",\"Flag\":" << (i % 3 == 0 ? "null" : i % 2 ? "true" : "false");
  const int day = i % 60000;
  const int ms = static_cast<int>(static_cast<long long>(i) * 7919 % 86400000);
  r << ",\"Day\":" << str(DateOf(day));
  r << ",\"At\":" << str(TimeOf(ms));
  r << ",\"Stamp\":" << str(DateOf(day) + "T" + TimeOf(ms));
  r << ",\"Amount\":" << Shortest((i % 2 ? -1 : 1) * (i % 100000) / 100.0);
  char raw[17];
  std::snprintf(raw, sizeof raw, "%08x%08x", static_cast<unsigned>(i) * 2654435761u, i + 1u);
  r << ",\"Raw\":" << str(raw);
  // Most memos fit the leader; every 250th, and every binary value, lies in the blob file.
  std::string note = "line " + std::to_string(i) + "\nnext";
  if (i % 250 == 1) note += std::string(200 + i % 1000, 'm');
  r << ",\"Note\":" << (i % 5 == 0 ? "null" : str(note));
  std::string pic;
  for (int k = 0; i % 250 == 7 && k <= i % 3000; ++k)
    pic += k % 2 ? "AQID" : "/+8A";  // bytes 01 02 03, ff ef 00
  r << ",\"Pic\":" << (i % 250 == 7 ? str(pic) : "null");
  r << "}\n";
  return r.str();
}

TEST(GeneratedRoundTrip, HundredThousandRecordsSurviveBothFormats) {
  testsupport::TempDir dir;
  std::string input;
  for (int i = 0; i < kRecords; ++i) input += GeneratedRecord(i);

  const std::string table = dir.file("generated.db");
  std::vector<std::string> create = {"create", table};
  create.insert(create.end(), kGeneratedFields.begin(), kGeneratedFields.end());
  auto made = Pdxtool(create);
  ASSERT_EQ(made.status, 0) << made.err;
  auto imported = Pdxtool({"import", table}, input);
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(HeaderRecordCount(table), static_cast<std::uint32_t>(kRecords));
  EXPECT_EQ(HeaderAutoIncValue(table), static_cast<std::uint32_t>(kRecords));

  auto dumped = Pdxtool({"dump", table});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  ExpectSameLines(dumped.out, input, "the dump of the values imported");

  for (const char* format : {"jsonl", "csv"}) {
    const auto [first, second] =
        RoundTrip(table, dir.file(std::string("copy-") + format + ".db"), format);
    ExpectSameLines(second, first, format);
  }
}

}  // namespace
