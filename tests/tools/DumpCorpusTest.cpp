// `pdxtool dump` of the real tables against what independent readers decoded from them.
#include <cmath>
#include <map>

#include "tests/tools/PdxtoolTestSupport.h"

namespace {

using pdxtooltest::Json;

std::vector<std::string> ReadableTables() {
  std::vector<std::string> tables;
  for (const auto& t : pdxtooltest::CorpusTables()) {
    if (!pdxtooltest::IsEncryptedTable(t)) tables.push_back(t);
  }
  return tables;
}

// Paradox type letter of each field, by name, from `pdxtool info --json`.
std::map<std::string, std::string> FieldTypes(const std::string& path) {
  auto r = pdxtooltest::Pdxtool({"info", "--json", path});
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> types;
  const Json info = Json::parse(r.out, nullptr, false);
  if (info.is_discarded()) return types;
  for (const auto& f : info["fields"]) types[f["name"]] = f["type"];
  return types;
}

// BCD values of fields/bcd.db to three decimals, by record; NaN marks a blank value.
const std::vector<std::map<std::string, double>> kBcdValues = {
    {{"A", 1.23}, {"B", 1}, {"C", 0.123}},
    {{"A", -1.23}, {"B", -1}, {"C", -0.123}},
    {{"A", 0}, {"B", NAN}, {"C", 0.9999}},
};

// Compares one value under the corpus's rules; `where` names it in messages.
void ExpectSameValue(const std::string& table, std::size_t record, const std::string& key,
                     const std::string& type, const Json& expected, const Json& actual) {
  const std::string where = table + " record " + std::to_string(record + 1) + " " + key;
  if (type == "#") {
    // The expected files leave BCD raw; the values independent readers gave stand instead.
    ASSERT_LT(record, kBcdValues.size()) << where;
    const double value = kBcdValues[record].at(key);
    if (std::isnan(value)) {
      EXPECT_TRUE(actual.is_null()) << where << ": " << actual.dump();
    } else {
      ASSERT_TRUE(actual.is_number()) << where << ": " << actual.dump();
      EXPECT_NEAR(actual.get<double>(), value, 0.0005) << where;
    }
    return;
  }
  if (expected.is_object() && expected.contains("blob_length")) {
    const auto length = expected["blob_length"].get<std::size_t>();
    ASSERT_TRUE(actual.is_string()) << where << ": " << actual.dump().substr(0, 100);
    const auto text = actual.get<std::string>();
    if (type == "M" || type == "F") {
      // Memo text is one Windows-1251 byte per character.
      EXPECT_EQ(pdxtooltest::CodePoints(text), length) << where;
    } else {
      auto bytes = pdxtooltest::DecodeBase64(text);
      ASSERT_TRUE(bytes.has_value()) << where << ": not base64";
      EXPECT_EQ(bytes->size(), length) << where;
    }
    return;
  }
  if (expected.is_number()) {
    ASSERT_TRUE(actual.is_number()) << where << ": " << actual.dump();
    EXPECT_EQ(actual.get<double>(), expected.get<double>()) << where;
    return;
  }
  EXPECT_EQ(actual, expected) << where;
}

class DumpCorpus : public testing::TestWithParam<std::string> {};

TEST_P(DumpCorpus, MatchesExpectedValues) {
  REQUIRE_CORPUS();
  const std::string table = GetParam();
  const auto dir = testsupport::CorpusDir();
  const std::string path = (dir / table).string();
  const auto expected = pdxtooltest::ParseJsonLines(
      testsupport::ReadFileText((dir / "expected" / (table + ".jsonl")).string()));

  auto r = pdxtooltest::Pdxtool({"dump", "--format", "jsonl", "--codepage", "ascii_ANSI", path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto actual = pdxtooltest::ParseJsonLines(r.out);
  ASSERT_EQ(actual.size(), expected.size());
  const auto types = FieldTypes(path);

  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(actual[i].is_object()) << "record " << i + 1;
    std::vector<std::string> expectedKeys, actualKeys;
    for (const auto& [k, v] : expected[i].items()) expectedKeys.push_back(k);
    for (const auto& [k, v] : actual[i].items()) actualKeys.push_back(k);
    ASSERT_EQ(actualKeys, expectedKeys) << "keys of record " << i + 1;
    for (const auto& key : expectedKeys) {
      const auto type = types.count(key) ? types.at(key) : "";
      ExpectSameValue(table, i, key, type, expected[i][key], actual[i][key]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, DumpCorpus, testing::ValuesIn(ReadableTables()),
                         [](const auto& info) { return pdxtooltest::ParamName(info.param); });

// The blob contents independent readers reported, beyond their lengths.
std::vector<Json> DumpCorpusTable(const std::string& table) {
  auto r = pdxtooltest::Pdxtool(
      {"dump", "--codepage", "ascii_ANSI", (testsupport::CorpusDir() / table).string()});
  EXPECT_EQ(r.status, 0) << r.err;
  return pdxtooltest::ParseJsonLines(r.out);
}

std::vector<std::uint8_t> BlobBytes(const Json& value) {
  auto bytes = pdxtooltest::DecodeBase64(value.is_string() ? value.get<std::string>() : "");
  EXPECT_TRUE(bytes.has_value()) << value.dump().substr(0, 100);
  return bytes.value_or(std::vector<std::uint8_t>{});
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Paradox keeps a picture as an 8-byte leader (01 00 00 01, then the length of the rest) and a
// BMP file, whatever the picture was imported from: a whole blob shows both lengths agreeing.
void ExpectWholePicture(const std::vector<std::uint8_t>& blob, const std::string& where) {
  ASSERT_GE(blob.size(), 14u) << where;
  EXPECT_EQ(Get32(blob, 0), 0x01000001u) << where;
  EXPECT_EQ(Get32(blob, 4), blob.size() - 8) << where;
  EXPECT_EQ(blob[8], 'B') << where;
  EXPECT_EQ(blob[9], 'M') << where;
  EXPECT_EQ(Get32(blob, 10), blob.size() - 8) << where << ": BMP file size";
}

TEST(DumpCorpusBlobs, PicturesAreWhole) {
  REQUIRE_CORPUS();
  const auto graphic = DumpCorpusTable("fields/graphic.db");
  ASSERT_EQ(graphic.size(), 3u);
  for (std::size_t i = 0; i < graphic.size(); ++i) {
    ExpectWholePicture(BlobBytes(graphic[i]["Graphic"]), "record " + std::to_string(i + 1));
  }

  // The same picture behind a 240-byte leader.
  const auto graphic240 = DumpCorpusTable("fields/graphic240.db");
  ASSERT_EQ(graphic240.size(), 1u);
  EXPECT_EQ(BlobBytes(graphic240[0]["Graph"]), BlobBytes(graphic[0]["Graphic"]));
}

TEST(DumpCorpusBlobs, MemoTexts) {
  REQUIRE_CORPUS();
  const auto memo = DumpCorpusTable("fields/memo.db");
  ASSERT_EQ(memo.size(), 2u);
  const auto text = memo[1]["MEMO"].get<std::string>();
  ASSERT_EQ(text.size(), 12u);
  EXPECT_EQ(text.substr(0, 11), "01234567890");
  EXPECT_TRUE(text[11] == '\n' || text[11] == '\r');

  // Russian text stored in Windows-1251 comes out as Cyrillic UTF-8.
  const auto notes = DumpCorpusTable("db/NOTE1251.DB");
  ASSERT_EQ(notes.size(), 2u);
  for (const auto& note : notes) {
    const auto s = note["Note"].get<std::string>();
    EXPECT_NE(s.find("\xD0"), std::string::npos) << s;  // lead byte of U+0400..U+043F
  }
}

}  // namespace
