// Language drivers and their translating tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "paradox/DsCP.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<CP_TYPE> AllMembers() {
  std::vector<CP_TYPE> all;
  for (int i = 0; i < kCodePageCount; ++i) all.push_back(static_cast<CP_TYPE>(i));
  return all;
}

bool IsIdentity(const std::uint8_t* table) {
  for (int b = 0; b < 256; ++b)
    if (table[b] != b) return false;
  return true;
}

std::string Hex(int b) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02X", b);
  return s;
}

TEST(CodePageList, HasTheDriversInOrdinalOrder) {
  EXPECT_EQ(kCodePageCount, 118);
  struct Row {
    CP_TYPE cp;
    int ordinal;
    const char* name;
    const char* driver;
    int sortOrder;
  };
  const Row rows[] = {
      {Access_General, 0, "Access_General", "ACCGEN", 0xA1},
      {ascii_ANSI, 5, "ascii_ANSI", "DBWINUS0", 0x4C},
      {DB2_SQL_ANSI_DEU, 21, "DB2_SQL_ANSI_DEU", "db2andeu", 0x05},
      {dBASE_BUL_868, 22, "dBASE_BUL_868", "BGDB868", 0xB5},
      {dBASE_TRK_cp857, 59, "dBASE_TRK_cp857", "DB857TR0", 0x00},
      {Paradox_ascii, 71, "Paradox_ascii", "ascii", 0x00},
      {Paradox_Cyrr_866, 74, "Paradox_Cyrr_866", "cyrr", 0xC0},
      {Paradox_intl, 82, "Paradox_intl", "intl", 0xB7},
      {Paradox_nordan, 86, "Paradox_nordan", "nordan", 0x82},
      {Paradox_nordan40, 87, "Paradox_nordan40", "nordan40", 0xE6},
      {Paradox_swedfin, 90, "Paradox_swedfin", "swedfin", 0xF0},
      {Pdox_ANSI_Intl850, 100, "Pdox_ANSI_Intl850", "ANSII850", 0x11},
      {Pdox_ascii_Japan, 107, "Pdox_ascii_Japan", "ascii", 0x00},
      {SQL_Link_ROMAN8, 114, "SQL_Link_ROMAN8", "BLROM800", 0x14},
      {WEurope_ANSI, 117, "WEurope_ANSI", "DBWINWE0", 0x40},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(static_cast<int>(r.cp), r.ordinal);
    EXPECT_EQ(CodePageName(r.cp), r.name);
    EXPECT_EQ(LanguageDriverName(r.cp), r.driver);
    EXPECT_EQ(SortOrderByte(r.cp), r.sortOrder);
  }
}

TEST(CodePageList, EveryMemberHasANameAndAShortDriverName) {
  std::set<std::string_view> names;
  for (CP_TYPE cp : AllMembers()) {
    SCOPED_TRACE(static_cast<int>(cp));
    EXPECT_FALSE(CodePageName(cp).empty());
    EXPECT_TRUE(names.insert(CodePageName(cp)).second) << "duplicate " << CodePageName(cp);
    EXPECT_FALSE(LanguageDriverName(cp).empty());
    EXPECT_LE(LanguageDriverName(cp).size(), 8u);  // the header keeps 8 characters and a NUL
  }
}

TEST(CodePageList, AnOrdinalBeyondTheListIsNeitherNamedNorTranslated) {
  const auto beyond = static_cast<CP_TYPE>(200);
  EXPECT_TRUE(CodePageName(beyond).empty());
  EXPECT_TRUE(LanguageDriverName(beyond).empty());
  EXPECT_TRUE(IsIdentity(ToFileTable(beyond)));
  EXPECT_TRUE(IsIdentity(FromFileTable(beyond)));
}

TEST(CodePageLookup, ByNameIsExact) {
  for (CP_TYPE cp : AllMembers()) EXPECT_EQ(FindCodePageByName(CodePageName(cp)), cp);
  for (const char* miss : {"", "ASCII_ANSI", "ascii_ansi", "ascii_ANSI ", "Paradox", "ascii"})
    EXPECT_EQ(FindCodePageByName(miss), std::nullopt) << '"' << miss << '"';
}

TEST(CodePageLookup, ByDriverFindsTheFirstMemberOfThatName) {
  for (CP_TYPE cp : AllMembers()) {
    const CP_TYPE expected = cp == Pdox_ascii_Japan ? Paradox_ascii : cp;
    EXPECT_EQ(FindCodePageByDriver(LanguageDriverName(cp)), expected) << CodePageName(cp);
  }
}

TEST(CodePageLookup, ByDriverIgnoresCaseOnly) {
  const struct {
    const char* driver;
    std::optional<CP_TYPE> expected;
  } cases[] = {
      {"ASCII", Paradox_ascii},  {"Intl", Paradox_intl},         {"ansiintl", Pdox_ANSI_Intl},
      {"dbwinus0", ascii_ANSI},  {"DB2ANDEU", DB2_SQL_ANSI_DEU}, {"", std::nullopt},
      {"asci", std::nullopt},    {"ascii ", std::nullopt},       {"intl8500", std::nullopt},
      {"DBWINUS", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindCodePageByDriver(c.driver), c.expected) << c.driver;
}

// The language driver names that real tables store are all known. The name sits in the header
// among the NUL-terminated field names, so it is found among the header's NUL-separated words.
TEST(CodePageLookup, FindsTheDriversOfRealTables) {
  REQUIRE_CORPUS();
  const struct {
    const char* file;
    CP_TYPE expected;
  } cases[] = {
      {"db/ORDERS.DB", Paradox_ascii},           {"db/HERCULES.DB", Pdox_ANSI_Intl850},
      {"db/NOTE1251.DB", Paradox_China_936},     {"db/AREACODES.DB", ascii_ANSI},
      {"fields/time.db", WEurope_ANSI},          {"db/ROMAN8.db", SQL_Link_ROMAN8},
      {"joins/paradox-ascii.db", Paradox_ascii},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = testsupport::ReadFileBytes((testsupport::CorpusDir() / c.file).string());
    ASSERT_GE(bytes.size(), 4u);
    const std::size_t headerSize = std::min<std::size_t>(bytes[2] | bytes[3] << 8, bytes.size());
    std::set<CP_TYPE> found;
    for (std::size_t i = 0; i < headerSize;) {
      std::size_t end = i;
      while (end < headerSize && bytes[end] != 0) ++end;
      const std::string word(bytes.begin() + i, bytes.begin() + end);
      if (auto cp = FindCodePageByDriver(word)) found.insert(*cp);
      i = end + 1;
    }
    EXPECT_EQ(found, std::set<CP_TYPE>{c.expected});
  }
}

const std::set<CP_TYPE> kIdentityMembers = {
    Access_General,     Access_Greece,      Access_Japanese,     Access_NordDanish,
    Access_SwedFinnish, ascii_ANSI,         Borland_ANSI_Arabic, Borland_DAN_Latin1,
    Borland_DEU_Latin1, Borland_ENG_Latin1, Borland_ENU_Latin1,  Borland_ESP_Latin1,
    Borland_FIN_Latin1, Borland_FRA_Latin1, Borland_FRC_Latin1,  Borland_ISL_Latin1,
    Borland_ITA_Latin1, Borland_NLD_Latin1, Borland_NOR_Latin1,  Borland_PTG_Latin1,
    Borland_SVE_Latin1, DB2_SQL_ANSI_DEU,   dBASE_CHS_cp936,     dBASE_CHT_cp950,
    dBASE_JPN_cp932,    dBASE_JPN_Dic932,   dBASE_KOR_cp949,     FoxPro_Czech_1250,
    FoxPro_German_1252, FoxPro_Nordic_1252, MSSQL_ANSI_Greek,    Paradox_ANSI_HEBREW,
    Paradox_China_936,  Paradox_japan,      Paradox_Korea_949,   Paradox_Taiwan_950,
    Pdox_ANSI_Bulgaria, Pdox_ANSI_Cyrillic, Pdox_ANSI_Czech,     Pdox_ANSI_Greek,
    Pdox_ANSI_Hun_DC,   Pdox_ANSI_Intl,     Pdox_ANSI_Intl850,   Pdox_ANSI_Nordan4,
    Pdox_ANSI_Polish,   Pdox_ANSI_Slovene,  Pdox_ANSI_Spanish,   Pdox_ANSI_Swedfin,
    Pdox_ANSI_Turkish,  pdx_ANSI_Czech_CH,  pdx_ANSI_ISO_L_2_CZ, Spanish_ANSI,
    WEurope_ANSI,
};

TEST(CodePageTables, ExactlyTheAnsiAndMultibyteMembersDoNotTranslate) {
  ASSERT_EQ(kIdentityMembers.size(), 53u);
  for (CP_TYPE cp : AllMembers()) {
    const bool identity = kIdentityMembers.count(cp) > 0;
    EXPECT_EQ(IsIdentity(ToFileTable(cp)), identity) << CodePageName(cp);
    EXPECT_EQ(IsIdentity(FromFileTable(cp)), identity) << CodePageName(cp);
  }
}

TEST(CodePageTables, KeepBytesBelow0x7FInBothDirections) {
  for (CP_TYPE cp : AllMembers())
    for (int b = 0; b < 0x7F; ++b) {
      ASSERT_EQ(ToFileTable(cp)[b], b) << CodePageName(cp) << " " << Hex(b);
      ASSERT_EQ(FromFileTable(cp)[b], b) << CodePageName(cp) << " " << Hex(b);
    }
}

// A file byte that reads as a Windows-1251 character above 0x7F is stored again as the same byte:
// in these sets only a character both sides have lands there. (The other way round need not
// hold: Ѓ is written to 866 as its Г.)
TEST(CodePageTables, FileCharactersWindows1251HasGoThereAndBack) {
  for (CP_TYPE cp : AllMembers()) {
    const std::uint8_t* to = ToFileTable(cp);
    const std::uint8_t* from = FromFileTable(cp);
    for (int b = 0x80; b < 256; ++b) {
      if (from[b] < 0x80) continue;
      EXPECT_EQ(to[from[b]], b) << CodePageName(cp) << " file byte " << Hex(b);
    }
  }
}

TEST(CodePageTables, Cp866HoldsTheWholeRussianAlphabet) {
  for (CP_TYPE cp : {dBASE_RUS_cp866, Paradox_Cyrr_866}) {
    SCOPED_TRACE(CodePageName(cp));
    const std::uint8_t* from = FromFileTable(cp);
    const std::uint8_t* to = ToFileTable(cp);
    for (int b = 0x80; b <= 0xAF; ++b) EXPECT_EQ(from[b], b + 0x40) << Hex(b);  // А to п
    for (int b = 0xE0; b <= 0xEF; ++b) EXPECT_EQ(from[b], b + 0x10) << Hex(b);  // р to я
    EXPECT_EQ(from[0xF0], 0xA8);                                                // Ё
    EXPECT_EQ(from[0xF1], 0xB8);                                                // ё
    for (int b = 0xC0; b <= 0xEF; ++b) EXPECT_EQ(to[b], b - 0x40) << Hex(b);
    for (int b = 0xF0; b <= 0xFF; ++b) EXPECT_EQ(to[b], b - 0x10) << Hex(b);
  }
}

TEST(CodePageTables, MikHoldsTheBulgarianAlphabetInOneRun) {
  for (CP_TYPE cp : {dBASE_BUL_868, Paradox_BUL_868}) {
    SCOPED_TRACE(CodePageName(cp));
    for (int b = 0x80; b <= 0xBF; ++b) EXPECT_EQ(FromFileTable(cp)[b], b + 0x40) << Hex(b);
    for (int b = 0xC0; b <= 0xFF; ++b) EXPECT_EQ(ToFileTable(cp)[b], b - 0x40) << Hex(b);
  }
}

TEST(CodePageTables, TranslateTextInPlace) {
  // Привет as cp866 stores it, and as the system holds it.
  std::uint8_t text[] = {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0x00, 0x00};
  const std::uint8_t memory[] = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0x00, 0x00};
  const std::uint8_t* from = FromFileTable(Paradox_Cyrr_866);
  for (std::uint8_t& b : text) b = from[b];
  EXPECT_EQ(0, std::memcmp(text, memory, sizeof text));
  const std::uint8_t* to = ToFileTable(Paradox_Cyrr_866);
  for (std::uint8_t& b : text) b = to[b];
  EXPECT_EQ(0, std::memcmp(text, "\x8F\xE0\xA8\xA2\xA5\xE2\0", sizeof text));
}

// Each translating member, grouped by the character set its driver uses: every member of a group
// has the group's tables, and a few bytes tell the group's set apart from its neighbours.
TEST(CodePageTables, EachDriverUsesItsCharacterSet) {
  struct Row {
    int fileByte;
    int memoryByte;  // the from-file entry
  };
  const struct {
    const char* set;
    std::vector<CP_TYPE> members;
    std::vector<Row> rows;
  } groups[] = {
      {"cp437",
       {dBASE_DEU_cp437, dBASE_ENG_cp437, dBASE_ENU_cp437, dBASE_ESP_cp437, dBASE_FIN_cp437,
        dBASE_FRA_cp437, dBASE_ITA_cp437, dBASE_NLD_cp437, dBASE_SVE_cp437, FoxPro_German_437,
        FoxPro_Nordic_437, Sybase_SQL_Dic437, Paradox_ascii, Pdox_ascii_Japan, Paradox_intl,
        Paradox_swedfin, Paradox_ESP_437, Paradox_hebrew, Hebrew_dBASE},
       // Ç ü µ ° ░ ╡, and the NBSP at the end
       {{0x80, 'C'},
        {0x81, 'u'},
        {0xE6, 0xB5},
        {0xF8, 0xB0},
        {0xB0, '#'},
        {0xB5, '#'},
        {0xFF, 0xA0}}},
      {"cp850",
       {dBASE_DEU_cp850, dBASE_ENG_cp850, dBASE_ENU_cp850, dBASE_ESP_cp850, dBASE_FRA_cp850,
        dBASE_FRC_cp850, dBASE_ITA_cp850, dBASE_NLD_cp850, dBASE_PTB_cp850, dBASE_SVE_cp850,
        FoxPro_Nordic_850, Sybase_SQL_Dic850, Paradox_intl_850, Oracle_SQL_WE850},
       // Ç Á ® ¤ µ
       {{0x80, 'C'}, {0xB5, 'A'}, {0xA9, 0xAE}, {0xCF, 0xA4}, {0xE6, 0xB5}}},
      {"cp852",
       {dBASE_CSY_cp852, dBASE_HUN_cp852, dBASE_PLK_cp852, dBASE_SLO_cp852, Paradox_Czech_852,
        Paradox_Polish_852, Paradox_Slovene_852, Paradox_Hun_852_DC, pdx_Czech_852_CH},
       // Č č Ł §
       {{0xAC, 'C'}, {0x9F, 'c'}, {0x9D, 'L'}, {0xF5, 0xA7}}},
      {"cp857", {dBASE_TRK_cp857, Paradox_turk}, {{0x8D, 'i'}, {0x98, 'I'}, {0x9E, 'S'}}},
      {"cp860", {dBASE_PTG_cp860}, {{0x84, 'a'}, {0x8E, 'A'}, {0x86, 'A'}}},
      {"cp861", {Paradox_ISL_861}, {{0x8B, 'D'}, {0x8C, 'd'}, {0x8E, 'A'}}},
      {"cp863", {dBASE_FRC_cp863}, {{0x84, 'A'}, {0x86, 0xB6}, {0x8F, 0xA7}}},
      {"cp865",
       {dBASE_DAN_cp865, dBASE_NOR_cp865, Paradox_nordan, Paradox_nordan40},
       {{0x9B, 'o'}, {0x9D, 'O'}, {0xAF, 0xA4}}},
      {"cp866", {dBASE_RUS_cp866, Paradox_Cyrr_866}, {{0x8F, 0xCF}, {0xF0, 0xA8}, {0xFC, 0xB9}}},
      {"cp874", {dBASE_THA_cp874, Paradox_Thai_874}, {{0x85, 0x85}, {0x96, 0x96}, {0xA1, '#'}}},
      // Greek 437: Greek letters where 437 has accented Latin ones and µ.
      {"GR437", {dBASE_ELL_GR437, Paradox_Greek_GR437}, {{0x80, '#'}, {0xE6, '#'}, {0xF8, 0xB0}}},
      // Kamenicky: Czech letters in 0x80-0xAF, 437's symbols above.
      {"Kamenicky",
       {dBASE_CSY_cp867, Paradox_Czech_867, pdx_Czech_867_CH, FoxPro_Czech_DOS895},
       {{0x80, 'C'}, {0x87, 'c'}, {0x9B, 'S'}, {0xAD, 0xA7}, {0xAE, 0xAB}, {0xE6, 0xB5}}},
      {"MIK", {dBASE_BUL_868, Paradox_BUL_868}, {{0x80, 0xC0}, {0xBF, 0xFF}, {0xD5, 0xB9}}},
      {"ISO 8859-2", {pdx_ISO_L_2_Czech}, {{0xA9, 'S'}, {0xB0, 0xB0}, {0xA7, 0xA7}, {0xE8, 'c'}}},
      {"HP Roman-8", {SQL_Link_ROMAN8}, {{0xB3, 0xB0}, {0xC0, 'a'}, {0xEB, 'S'}, {0xFB, 0xAB}}},
  };
  std::set<CP_TYPE> translating;
  for (const auto& group : groups) {
    SCOPED_TRACE(group.set);
    const CP_TYPE first = group.members.front();
    for (const Row& row : group.rows)
      EXPECT_EQ(FromFileTable(first)[row.fileByte], row.memoryByte) << Hex(row.fileByte);
    for (CP_TYPE cp : group.members) {
      EXPECT_TRUE(translating.insert(cp).second) << CodePageName(cp) << " in two groups";
      EXPECT_EQ(0, std::memcmp(FromFileTable(cp), FromFileTable(first), 256)) << CodePageName(cp);
      EXPECT_EQ(0, std::memcmp(ToFileTable(cp), ToFileTable(first), 256)) << CodePageName(cp);
    }
  }
  EXPECT_EQ(translating.size(), 65u);
  for (CP_TYPE cp : translating) EXPECT_EQ(kIdentityMembers.count(cp), 0u) << CodePageName(cp);
}

TEST(CodePageTables, WritingASubstituteStoresTheSubstitute) {
  // Paradox_ascii reads ü as u; writing u back stores u, not ü.
  EXPECT_EQ(FromFileTable(Paradox_ascii)[0x81], 'u');
  EXPECT_EQ(ToFileTable(Paradox_ascii)['u'], 'u');
  // Cyrillic has no place in 437 and becomes "#"; a Windows-1251 quote finds its plain form.
  EXPECT_EQ(ToFileTable(Paradox_ascii)[0xC0], '#');
  EXPECT_EQ(ToFileTable(Paradox_ascii)[0x93], '"');
  EXPECT_EQ(ToFileTable(Paradox_ascii)[0xB0], 0xF8);  // °
  // Ѓ has no place in 866; its letter without the accent has.
  EXPECT_EQ(ToFileTable(Paradox_Cyrr_866)[0x81], 0x83);
  // 0x98 holds no character in Windows-1251.
  EXPECT_EQ(ToFileTable(Paradox_Cyrr_866)[0x98], '#');
}

}  // namespace
