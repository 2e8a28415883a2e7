// pdxtool reads and writes a table's text in the table's own character set: the exact
// characters out, the exact bytes back in, whatever Windows-1251 lacks.
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/tools/PdxtoolTestSupport.h"
#include "tests/tools/TableFixture.h"

namespace {

using namespace pdxtooltest;

bool Holds(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const auto file = testsupport::ReadFileBytes(path);
  return std::search(file.begin(), file.end(), bytes.begin(), bytes.end()) != file.end();
}

struct TCharsetCase {
  const char* label;
  const char* codePage;  // as create takes it
  const char* text;      // UTF-8
  std::vector<std::uint8_t> stored;
};

// Each text holds characters of its set that Windows-1251 lacks.
const std::vector<TCharsetCase>& CharsetCases() {
  static const std::vector<TCharsetCase> cases = {
      {"Latin1",
       "windows-1252",
       "Müller Straße",
       {0x4D, 0xFC, 0x6C, 0x6C, 0x65, 0x72, 0x20, 0x53, 0x74, 0x72, 0x61, 0xDF, 0x65}},
      {"CP1250", "Pdox_ANSI_Czech", "Příliš žluťoučký kůň", {0x50, 0xF8, 0xED, 0x6C, 0x69,
                                                             0x9A, 0x20, 0x9E, 0x6C, 0x75,
                                                             0x9D, 0x6F, 0x75, 0xE8, 0x6B,
                                                             0xFD, 0x20, 0x6B, 0xF9, 0xF2}},
      {"CP866",
       "cp866",
       "Привет ░▒▓ мир",
       {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0x20, 0xB0, 0xB1, 0xB2, 0x20, 0xAC, 0xA8, 0xE0}},
      {"Greek",
       "Pdox_ANSI_Greek",
       "Καλημέρα κόσμε",
       {0xCA, 0xE1, 0xEB, 0xE7, 0xEC, 0xDD, 0xF1, 0xE1, 0x20, 0xEA, 0xFC, 0xF3, 0xEC, 0xE5}},
      {"Roman8", "SQL_Link_ROMAN8", "Š½ƒ¶ Çà", {0xEB, 0xF8, 0xBE, 0xF4, 0x20, 0xB4, 0xC8}},
  };
  return cases;
}

class CharsetTable : public testing::TestWithParam<TCharsetCase> {
 protected:
  // A table with a text field and a memo too long for its leader, so that the text lies in
  // the .db and in the .mb.
  std::string Make(const std::string& name) {
    const std::string path = dir_.file(name);
    auto made =
        Pdxtool({"create", "--codepage", GetParam().codePage, path, "Name:A:40", "Note:M:11"});
    EXPECT_EQ(made.status, 0) << made.err;
    return path;
  }
  std::string Input() const {
    const std::string text = GetParam().text;
    return "{\"Name\":\"" + text + "\",\"Note\":\"" + text + " " + text + "\"}\n";
  }

  testsupport::TempDir dir_;
};

TEST_P(CharsetTable, DumpsItsExactTextAndRoundTripsByteForByte) {
  const auto& c = GetParam();
  const std::string path = Make("t.db");
  auto imported = Pdxtool({"import", path}, Input());
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_TRUE(Holds(path, c.stored)) << "the text field holds the set's own bytes";
  std::vector<std::uint8_t> memo = c.stored;
  memo.push_back(' ');
  memo.insert(memo.end(), c.stored.begin(), c.stored.end());
  EXPECT_TRUE(Holds(dir_.file("t.mb"), memo)) << "the memo holds the set's own bytes";

  auto dumped = Pdxtool({"dump", path});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_EQ(dumped.err, "");
  EXPECT_EQ(dumped.out, Input());

  // Dump, import into a new table, dump again: the same text and the same bytes.
  const std::string copy = Make("copy.db");
  ASSERT_EQ(Pdxtool({"import", copy}, dumped.out).status, 0);
  EXPECT_TRUE(Holds(copy, c.stored));
  EXPECT_TRUE(Holds(dir_.file("copy.mb"), memo));
  EXPECT_EQ(Pdxtool({"dump", copy}).out, dumped.out);

  // A filter compares the texts as the table holds them.
  const std::string filter = std::string("Name = '") + c.text + "'";
  EXPECT_EQ(Pdxtool({"count", "--filter", filter, path}).out, "1\n");
}

INSTANTIATE_TEST_SUITE_P(Sets, CharsetTable, testing::ValuesIn(CharsetCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CharsetCorpus, Roman8TableDumpsItsCharacters) {
  REQUIRE_CORPUS();
  const std::string path = (testsupport::CorpusDir() / "db/ROMAN8.db").string();
  auto r = Pdxtool({"dump", path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"A\":\"Š½ƒ¶\"}\n");
  // Back into a table of the same driver, the same bytes.
  testsupport::TempDir dir;
  const std::string copy = dir.file("copy.db");
  ASSERT_EQ(Pdxtool({"create", "--codepage", "SQL_Link_ROMAN8", copy, "A:A:20"}).status, 0);
  ASSERT_EQ(Pdxtool({"import", copy}, r.out).status, 0);
  EXPECT_TRUE(Holds(copy, {0xEB, 0xF8, 0xBE, 0xF4, 0x00}));
}

TEST(CharsetNames, CodePageTakesMembersAndCharacterSetsWithoutRegardToCase) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.db");
  ASSERT_EQ(Pdxtool({"create", "-c", "Paradox_Cyrr_866", path, "Name:A:20"}).status, 0);
  ASSERT_EQ(Pdxtool({"import", path}, "{\"Name\":\"Жук ░\"}\n").status, 0);
  for (const char* name : {"auto", "Paradox_Cyrr_866", "PARADOX_CYRR_866", "cp866", "CP866",
                           "IBM866", "ibm-866", "dBASE_RUS_cp866"}) {
    auto r = Pdxtool({"dump", "--codepage", name, path});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.out, "{\"Name\":\"Жук ░\"}\n") << name;
  }
  // The same bytes read in another set are other characters.
  EXPECT_EQ(Pdxtool({"dump", "-c", "latin1", path}).out,
            "{\"Name\":\"\u0086\u00E3\u00AA \u00B0\"}\n");
  // A new table names a driver of the set it is given; a set no driver has is refused.
  const std::string bySet = dir.file("set.db");
  ASSERT_EQ(Pdxtool({"create", "-c", "cp866", bySet, "Name:A:20"}).status, 0);
  EXPECT_EQ(TableInfo(bySet)["language_driver"], "cyrr");
  auto refused = Pdxtool({"create", "-c", "koi8-r", dir.file("k.db"), "Name:A:20"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("koi8-r"), std::string::npos) << refused.err;
}

TEST(CharsetNames, CodepagesListsEveryMemberWithASetCodePageAccepts) {
  auto list = Pdxtool({"codepages"});
  ASSERT_EQ(list.status, 0) << list.err;
  testsupport::TempDir dir;
  const std::string path = dir.file("t.db");
  ASSERT_EQ(Pdxtool({"create", path, "Name:A:20"}).status, 0);
  std::size_t lines = 0;
  std::istringstream in(list.out);
  for (std::string member, driver, charset; in >> member >> driver >> charset; ++lines) {
    for (const std::string& name : {member, charset}) {
      auto r = Pdxtool({"count", "--codepage", name, path});
      EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    }
  }
  EXPECT_EQ(lines, 118u);
}

TEST(CharsetDecoding, AByteOfNoCharacterIsCountedOrRefusedWithStrict) {
  testsupport::TempDir dir;
  const std::string path = dir.file("greek.db");
  // 0xD2 stands for no character in Windows-1253.
  testsupport::WriteFileBytes(
      path, BuildTable({{"Name", 0x01, 4}},
                       {PdxText(std::string("\xE1\xD2\xE1", 3), 4), PdxText("ok", 4)}, "angreek1"));
  auto counted = Pdxtool({"dump", path});
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_EQ(counted.out, "{\"Name\":\"α\uFFFDα\"}\n{\"Name\":\"ok\"}\n");
  EXPECT_EQ(counted.err, "pdxtool: " + path +
                             ": 1 byte(s) standing for no character in windows-1253 (the first: "
                             "0xD2) written as U+FFFD\n");
  auto strict = Pdxtool({"dump", "--strict", path});
  EXPECT_EQ(strict.status, 2);
  EXPECT_EQ(strict.out, "") << "nothing of the refused record";
  EXPECT_NE(strict.err.find("0xD2"), std::string::npos) << strict.err;
}

// ICU's reading of `bytes` in `charset`, each byte that stands for no character counted.
std::string IcuText(const char* charset, const std::string& bytes, int& lost) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(charset, &error);
  EXPECT_TRUE(U_SUCCESS(error)) << charset;
  lost = 0;
  ucnv_setToUCallBack(
      converter,
      [](const void* context, UConverterToUnicodeArgs* args, const char* units, int32_t length,
         UConverterCallbackReason reason, UErrorCode* status) {
        if (reason <= UCNV_IRREGULAR) ++*static_cast<int*>(const_cast<void*>(context));
        UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, status);
      },
      &lost, nullptr, nullptr, &error);
  std::u16string units(bytes.size() * 2 + 1, u'\0');
  const int32_t n = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                                  bytes.data(), static_cast<int32_t>(bytes.size()), &error);
  ucnv_close(converter);
  std::string utf8;
  icu::UnicodeString(false, units.data(), n).toUTF8String(utf8);
  return utf8;
}

// ICU's bytes of `utf8` in `charset`.
std::string IcuBytes(const char* charset, const std::string& utf8) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(charset, &error);
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  std::string bytes(static_cast<std::size_t>(text.length()) * 4 + 1, '\0');
  const int32_t n = ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()),
                                    text.getBuffer(), text.length(), &error);
  ucnv_close(converter);
  EXPECT_TRUE(U_SUCCESS(error)) << charset;
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

// Every byte but NUL, in every set of one byte a character, reads as ICU reads it, with the
// bytes that stand for no character counted as ICU finds them; and the characters read go
// back into a table of the set as ICU writes them.
TEST(CharsetDecoding, EveryByteOfEverySingleByteSetReadsAsTheConverterReadsIt) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  testsupport::TempDir dir;
  const std::string path = dir.file("bytes.db");
  testsupport::WriteFileBytes(path, BuildTable({{"T", 0x01, 255}}, {PdxText(bytes, 255)}));
  for (const char* charset :
       {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
        "windows-1255", "windows-1256", "ibm-437",      "ibm-737",      "ibm-850",
        "ibm-852",      "ibm-857",      "ibm-860",      "ibm-861",      "ibm-863",
        "ibm-865",      "ibm-866",      "ibm-874",      "ISO-8859-2",   "hp-roman8",
        "latin1",       "us-ascii"}) {
    int lost = 0;
    const std::string expected = IcuText(charset, bytes, lost);
    auto r = Pdxtool({"dump", "--codepage", charset, path});
    EXPECT_EQ(r.status, 0) << charset << ": " << r.err;
    const auto lines = ParseJsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << charset;
    EXPECT_EQ(lines[0]["T"], expected) << charset;
    const std::string counted = std::to_string(lost) + " byte(s) standing for no character";
    EXPECT_EQ(lost == 0 ? r.err.empty() : r.err.find(counted) != std::string::npos, true)
        << charset << ": " << r.err;

    const std::string copy = dir.file(std::string(charset) + ".db");
    if (Pdxtool({"create", "--codepage", charset, copy, "T:A:255"}).status != 0) continue;
    std::string text = expected;
    for (std::size_t at; (at = text.find("\uFFFD")) != std::string::npos;) text.erase(at, 3);
    auto imported = Pdxtool({"import", copy}, Json{{"T", text}}.dump() + "\n");
    EXPECT_EQ(imported.status, 0) << charset << ": " << imported.err;
    const std::string stored = IcuBytes(charset, text);
    EXPECT_TRUE(Holds(copy, std::vector<std::uint8_t>(stored.begin(), stored.end()))) << charset;
  }
}

TEST(CharsetDecoding, AnUnknownDriverSaysWhichSetItTook) {
  testsupport::TempDir dir;
  const std::string path = dir.file("odd.db");
  testsupport::WriteFileBytes(path,
                              BuildTable({{"Name", 0x01, 4}}, {PdxText("\xC6", 4)}, "nosuch"));
  auto r = Pdxtool({"dump", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"Name\":\"Ж\"}\n");
  EXPECT_EQ(r.err, "pdxtool: " + path +
                       ": the language driver 'nosuch' is unknown; the text is read as "
                       "windows-1251 (ascii_ANSI)\n");
}

TEST(CharsetInput, ImportReadsOtherEncodingsAndSkipsAByteOrderMark) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.db");
  ASSERT_EQ(Pdxtool({"create", path, "Name:A:20"}).status, 0);
  struct Case {
    std::vector<std::string> options;
    std::string input;
  };
  const std::vector<Case> cases = {
      {{"--input-encoding", "windows-1251"}, "Name\r\n\xC6\xF3\xEA\r\n"},
      {{"--input-encoding", "CP866"}, "Name\r\n\x86\xE3\xAA\r\n"},
      {{}, "\xEF\xBB\xBFName\r\nЖук\r\n"},
      {{"--input-encoding", "utf-8"}, "\xEF\xBB\xBFName\r\nЖук\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import", "--format", "csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(path);
    auto r = Pdxtool(args, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  std::string expected;
  for (std::size_t i = 0; i < cases.size(); ++i) expected += "{\"Name\":\"Жук\"}\n";
  EXPECT_EQ(Pdxtool({"dump", path}).out, expected);
}

}  // namespace

namespace {

TEST(CharsetNames, FieldNamesOfTheTablesSetAreShownAndFound) {
  testsupport::TempDir dir;
  const std::string path = dir.file("west.db");
  // "Straße" and "Müller" in Windows-1252, which the driver ANSIINTL names.
  testsupport::WriteFileBytes(
      path, pdxtooltest::BuildTable({{"Stra\xDF"
                                      "e",
                                      0x01, 8}},
                                    {pdxtooltest::PdxText("M\xFCller", 8)}, "ANSIINTL"));
  using pdxtooltest::Pdxtool;
  EXPECT_EQ(Pdxtool({"dump", path}).out, "{\"Straße\":\"Müller\"}\n");
  EXPECT_EQ(Pdxtool({"dump", "--fields", "STRASSE", path}).status, 2) << "no such name";
  EXPECT_EQ(Pdxtool({"dump", "--fields", "Straße", path}).out, "{\"Straße\":\"Müller\"}\n");
  EXPECT_EQ(Pdxtool({"count", "--filter", "FIELD('Straße') = 'Müller'", path}).out, "1\n");
  auto updated =
      Pdxtool({"update", "--filter", "FIELD('Straße') = 'M*'", "--set", "Straße=Öl", path});
  EXPECT_EQ(updated.status, 0) << updated.err;
  EXPECT_EQ(Pdxtool({"dump", path}).out, "{\"Straße\":\"Öl\"}\n");
}

}  // namespace
