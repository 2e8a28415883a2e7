// The language drivers: each member's property name, the driver name a table header stores and the
// sort-order byte written into new tables. The translating tables live in DsCPTables.cpp.
#include "paradox/DsCP.h"

#include <algorithm>

namespace {

struct TLanguageDriver {
  CP_TYPE cp;
  std::string_view name;
  std::string_view driver;
  std::uint8_t sortOrder;
};

// Spelling the member once keeps its name and its enumerator from drifting apart.
#define ROW(member, driver, sortOrder) \
  { member, #member, driver, sortOrder }

constexpr TLanguageDriver kDrivers[] = {
    ROW(Access_General, "ACCGEN", 0xA1),
    ROW(Access_Greece, "ACCGREEK", 0x35),
    ROW(Access_Japanese, "ACCJAPAN", 0x31),
    ROW(Access_NordDanish, "ACCNRDAN", 0x3A),
    ROW(Access_SwedFinnish, "ACCSWFIN", 0x4E),
    ROW(ascii_ANSI, "DBWINUS0", 0x4C),
    ROW(Borland_ANSI_Arabic, "BLWINAR0", 0x3F),
    ROW(Borland_DAN_Latin1, "BLLT1DA0", 0x14),
    ROW(Borland_DEU_Latin1, "BLLT1DE0", 0x18),
    ROW(Borland_ENG_Latin1, "BLLT1UK0", 0x2F),
    ROW(Borland_ENU_Latin1, "BLLT1US0", 0x37),
    ROW(Borland_ESP_Latin1, "BLLT1ES0", 0x27),
    ROW(Borland_FIN_Latin1, "BLLT1FI0", 0x1E),
    ROW(Borland_FRA_Latin1, "BLLT1FR0", 0x27),
    ROW(Borland_FRC_Latin1, "BLLT1CA0", 0x13),
    ROW(Borland_ISL_Latin1, "BLLT1IS0", 0x2B),
    ROW(Borland_ITA_Latin1, "BLLT1IT0", 0x2C),
    ROW(Borland_NLD_Latin1, "BLLT1NL0", 0x29),
    ROW(Borland_NOR_Latin1, "BLLT1NO0", 0x2C),
    ROW(Borland_PTG_Latin1, "BLLT1PT0", 0x33),
    ROW(Borland_SVE_Latin1, "BLLT1SV0", 0x38),
    ROW(DB2_SQL_ANSI_DEU, "db2andeu", 0x05),
    ROW(dBASE_BUL_868, "BGDB868", 0xB5),
    ROW(dBASE_CHS_cp936, "DB936CN0", 0xE9),
    ROW(dBASE_CHT_cp950, "DB950TW0", 0xFF),
    ROW(dBASE_CSY_cp852, "DB852CZ0", 0xF2),
    ROW(dBASE_CSY_cp867, "DB867CZ0", 0xF8),
    ROW(dBASE_DAN_cp865, "DB865DA0", 0xDE),
    ROW(dBASE_DEU_cp437, "DB437DE0", 0xDD),
    ROW(dBASE_DEU_cp850, "DB850DE0", 0xDC),
    ROW(dBASE_ELL_GR437, "db437gr0", 0x6D),
    ROW(dBASE_ENG_cp437, "DB437UK0", 0xF4),
    ROW(dBASE_ENG_cp850, "DB850UK0", 0xF3),
    ROW(dBASE_ENU_cp437, "DB437US0", 0xFC),
    ROW(dBASE_ENU_cp850, "DB850US0", 0xFB),
    ROW(dBASE_ESP_cp437, "DB437ES1", 0xED),
    ROW(dBASE_ESP_cp850, "DB850ES0", 0xEB),
    ROW(dBASE_FIN_cp437, "DB437FI0", 0xE3),
    ROW(dBASE_FRA_cp437, "DB437FR0", 0xEC),
    ROW(dBASE_FRA_cp850, "DB850FR0", 0xEB),
    ROW(dBASE_FRC_cp850, "DB850CF0", 0xDC),
    ROW(dBASE_FRC_cp863, "DB863CF1", 0xE1),
    ROW(dBASE_HUN_cp852, "db852hdc", 0x94),
    ROW(dBASE_ITA_cp437, "DB437IT0", 0xF1),
    ROW(dBASE_ITA_cp850, "DB850IT1", 0xF1),
    ROW(dBASE_JPN_cp932, "DB932JP0", 0xEE),
    ROW(dBASE_JPN_Dic932, "DB932JP1", 0xEF),
    ROW(dBASE_KOR_cp949, "DB949KO0", 0xF6),
    ROW(dBASE_NLD_cp437, "DB437NL0", 0xEE),
    ROW(dBASE_NLD_cp850, "DB850NL0", 0xED),
    ROW(dBASE_NOR_cp865, "DB865NO0", 0xF6),
    ROW(dBASE_PLK_cp852, "db852po0", 0x74),
    ROW(dBASE_PTB_cp850, "DB850PT0", 0xF7),
    ROW(dBASE_PTG_cp860, "DB860PT0", 0xF8),
    ROW(dBASE_RUS_cp866, "db866ru0", 0x81),
    ROW(dBASE_SLO_cp852, "db852sl0", 0x74),
    ROW(dBASE_SVE_cp437, "DB437SV0", 0xFD),
    ROW(dBASE_SVE_cp850, "DB850SV1", 0xFD),
    ROW(dBASE_THA_cp874, "db874th0", 0x75),
    ROW(dBASE_TRK_cp857, "DB857TR0", 0x00),
    ROW(FoxPro_Czech_1250, "FOXCZWIN", 0x78),
    ROW(FoxPro_Czech_DOS895, "FOXCZ895", 0x30),
    ROW(FoxPro_German_1252, "FOXDEWIN", 0x64),
    ROW(FoxPro_German_437, "FOXDE437", 0x14),
    ROW(FoxPro_Nordic_1252, "FOXNOWIN", 0x78),
    ROW(FoxPro_Nordic_437, "FOXNO437", 0x28),
    ROW(FoxPro_Nordic_850, "FOXNO850", 0x27),
    ROW(Hebrew_dBASE, "dbHebrew", 0x23),
    ROW(MSSQL_ANSI_Greek, "MSSGRWIN", 0x7A),
    ROW(Oracle_SQL_WE850, "ORAWE850", 0x1B),
    ROW(Paradox_ANSI_HEBREW, "ANHEBREW", 0x4C),
    ROW(Paradox_ascii, "ascii", 0x00),
    ROW(Paradox_BUL_868, "BULGARIA", 0x47),
    ROW(Paradox_China_936, "china", 0x03),
    ROW(Paradox_Cyrr_866, "cyrr", 0xC0),
    ROW(Paradox_Czech_852, "czech", 0x0D),
    ROW(Paradox_Czech_867, "cskamen", 0xE2),
    ROW(Paradox_ESP_437, "SPANISH", 0x16),
    ROW(Paradox_Greek_GR437, "grcp437", 0x4A),
    ROW(Paradox_hebrew, "hebrew", 0x7D),
    ROW(Paradox_Hun_852_DC, "hun852dc", 0xB1),
    ROW(Paradox_intl_850, "intl850", 0x54),
    ROW(Paradox_intl, "intl", 0xB7),
    ROW(Paradox_ISL_861, "iceland", 0xD0),
    ROW(Paradox_japan, "japan", 0x0A),
    ROW(Paradox_Korea_949, "korea", 0x12),
    ROW(Paradox_nordan, "nordan", 0x82),
    ROW(Paradox_nordan40, "nordan40", 0xE6),
    ROW(Paradox_Polish_852, "polish", 0x8F),
    ROW(Paradox_Slovene_852, "slovene", 0xFC),
    ROW(Paradox_swedfin, "swedfin", 0xF0),
    ROW(Paradox_Taiwan_950, "taiwan", 0x84),
    ROW(Paradox_Thai_874, "thai", 0xA6),
    ROW(Paradox_turk, "turk", 0xC6),
    ROW(Pdox_ANSI_Bulgaria, "BGPD1251", 0xE6),
    ROW(Pdox_ANSI_Cyrillic, "ancyrr", 0x8F),
    ROW(Pdox_ANSI_Czech, "anczech", 0xDC),
    ROW(Pdox_ANSI_Greek, "angreek1", 0x0E),
    ROW(Pdox_ANSI_Hun_DC, "anhundc", 0xE1),
    ROW(Pdox_ANSI_Intl, "ANSIINTL", 0x62),
    ROW(Pdox_ANSI_Intl850, "ANSII850", 0x11),
    ROW(Pdox_ANSI_Nordan4, "ANSINOR4", 0x4E),
    ROW(Pdox_ANSI_Polish, "anpolish", 0x5E),
    ROW(Pdox_ANSI_Slovene, "ansislov", 0x6F),
    ROW(Pdox_ANSI_Spanish, "ANSISPAN", 0x5D),
    ROW(Pdox_ANSI_Swedfin, "ANSISWFN", 0x69),
    ROW(Pdox_ANSI_Turkish, "ANTURK", 0xD5),
    ROW(Pdox_ascii_Japan, "ascii", 0x00),
    ROW(pdx_ANSI_Czech_CH, "anczechw", 0x53),
    ROW(pdx_ANSI_ISO_L_2_CZ, "anil2czw", 0x2A),
    ROW(pdx_Czech_852_CH, "czechw", 0x84),
    ROW(pdx_Czech_867_CH, "cskamenw", 0x59),
    ROW(pdx_ISO_L_2_Czech, "il2czw", 0x5B),
    ROW(Spanish_ANSI, "DBWINES0", 0x3C),
    ROW(SQL_Link_ROMAN8, "BLROM800", 0x14),
    ROW(Sybase_SQL_Dic437, "SYDC437", 0xD1),
    ROW(Sybase_SQL_Dic850, "SYDC850", 0xD0),
    ROW(WEurope_ANSI, "DBWINWE0", 0x40),
};

#undef ROW

static_assert(std::size(kDrivers) == kCodePageCount);
static_assert([] {
  for (int i = 0; i < kCodePageCount; ++i)
    if (kDrivers[i].cp != i || kDrivers[i].driver.size() > 8) return false;
  return true;
}());

bool IsKnown(CP_TYPE cp) {
  return cp < kCodePageCount;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case is ignored: no two drivers' names differ only in case, so every exact spelling still finds
// its own member, and a header whose writer changed the case finds it too.
bool SameDriverName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

std::string_view CodePageName(CP_TYPE cp) {
  return IsKnown(cp) ? kDrivers[cp].name : std::string_view{};
}

std::string_view LanguageDriverName(CP_TYPE cp) {
  return IsKnown(cp) ? kDrivers[cp].driver : std::string_view{};
}

std::uint8_t SortOrderByte(CP_TYPE cp) {
  return IsKnown(cp) ? kDrivers[cp].sortOrder : 0;
}

std::optional<CP_TYPE> FindCodePageByName(std::string_view name) {
  for (const TLanguageDriver& d : kDrivers)
    if (d.name == name) return d.cp;
  return std::nullopt;
}

std::optional<CP_TYPE> FindCodePageByDriver(std::string_view driver) {
  for (const TLanguageDriver& d : kDrivers)
    if (SameDriverName(d.driver, driver)) return d.cp;
  return std::nullopt;
}
