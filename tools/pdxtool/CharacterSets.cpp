#include "tools/pdxtool/CharacterSets.h"

#include <initializer_list>

namespace {

struct TCharsetMembers {
  std::string_view charset;
  std::initializer_list<CP_TYPE> members;
};

// The Windows ("ANSI") drivers store text in a Windows code page, which the engine passes on
// untranslated; the DOS and ISO drivers in the set their name gives (cp437 for the Paradox
// drivers without a number in their name). ascii_ANSI, the engine's default, is the system's
// own: its tables (the catalogue's) hold Windows-1251, the set the engine works in.
constexpr TCharsetMembers kCharsets[] = {
    {"windows-1250",
     {FoxPro_Czech_1250, Pdox_ANSI_Czech, Pdox_ANSI_Hun_DC, Pdox_ANSI_Polish, Pdox_ANSI_Slovene,
      pdx_ANSI_Czech_CH}},
    {"windows-1251", {ascii_ANSI, Pdox_ANSI_Bulgaria, Pdox_ANSI_Cyrillic}},
    {"windows-1252",
     {Access_General, Access_NordDanish, Access_SwedFinnish, Borland_DAN_Latin1,
      Borland_DEU_Latin1, Borland_ENG_Latin1, Borland_ENU_Latin1, Borland_ESP_Latin1,
      Borland_FIN_Latin1, Borland_FRA_Latin1, Borland_FRC_Latin1, Borland_ISL_Latin1,
      Borland_ITA_Latin1, Borland_NLD_Latin1, Borland_NOR_Latin1, Borland_PTG_Latin1,
      Borland_SVE_Latin1, DB2_SQL_ANSI_DEU, FoxPro_German_1252, FoxPro_Nordic_1252, Pdox_ANSI_Intl,
      Pdox_ANSI_Intl850, Pdox_ANSI_Nordan4, Pdox_ANSI_Spanish, Pdox_ANSI_Swedfin, Spanish_ANSI,
      WEurope_ANSI}},
    {"windows-1253", {Access_Greece, MSSQL_ANSI_Greek, Pdox_ANSI_Greek}},
    {"windows-1254", {Pdox_ANSI_Turkish}},
    {"windows-1255", {Paradox_ANSI_HEBREW}},
    {"windows-1256", {Borland_ANSI_Arabic}},
    {"windows-932", {Access_Japanese, dBASE_JPN_cp932, dBASE_JPN_Dic932, Paradox_japan}},
    {"windows-936", {dBASE_CHS_cp936, Paradox_China_936}},
    {"windows-949", {dBASE_KOR_cp949, Paradox_Korea_949}},
    {"windows-950", {dBASE_CHT_cp950, Paradox_Taiwan_950}},
    {"ibm-437",
     {dBASE_DEU_cp437, dBASE_ENG_cp437, dBASE_ENU_cp437, dBASE_ESP_cp437, dBASE_FIN_cp437,
      dBASE_FRA_cp437, dBASE_ITA_cp437, dBASE_NLD_cp437, dBASE_SVE_cp437, FoxPro_German_437,
      FoxPro_Nordic_437, Hebrew_dBASE, Paradox_ascii, Paradox_ESP_437, Paradox_hebrew,
      Paradox_intl, Paradox_swedfin, Pdox_ascii_Japan, Sybase_SQL_Dic437}},
    {"ibm-850",
     {dBASE_DEU_cp850, dBASE_ENG_cp850, dBASE_ENU_cp850, dBASE_ESP_cp850, dBASE_FRA_cp850,
      dBASE_FRC_cp850, dBASE_ITA_cp850, dBASE_NLD_cp850, dBASE_PTB_cp850, dBASE_SVE_cp850,
      FoxPro_Nordic_850, Oracle_SQL_WE850, Paradox_intl_850, Sybase_SQL_Dic850}},
    {"ibm-852",
     {dBASE_CSY_cp852, dBASE_HUN_cp852, dBASE_PLK_cp852, dBASE_SLO_cp852, Paradox_Czech_852,
      Paradox_Hun_852_DC, Paradox_Polish_852, Paradox_Slovene_852, pdx_Czech_852_CH}},
    {"ibm-857", {dBASE_TRK_cp857, Paradox_turk}},
    {"ibm-860", {dBASE_PTG_cp860}},
    {"ibm-861", {Paradox_ISL_861}},
    {"ibm-863", {dBASE_FRC_cp863}},
    {"ibm-865", {dBASE_DAN_cp865, dBASE_NOR_cp865, Paradox_nordan, Paradox_nordan40}},
    {"ibm-866", {dBASE_RUS_cp866, Paradox_Cyrr_866}},
    {"ibm-874", {dBASE_THA_cp874, Paradox_Thai_874}},
    // Greek 437 is the set IBM registered as code page 737.
    {"ibm-737", {dBASE_ELL_GR437, Paradox_Greek_GR437}},
    {kKamenickyCharset, {dBASE_CSY_cp867, FoxPro_Czech_DOS895, Paradox_Czech_867, pdx_Czech_867_CH}},
    {kMikCharset, {dBASE_BUL_868, Paradox_BUL_868}},
    {"ISO-8859-2", {pdx_ISO_L_2_Czech, pdx_ANSI_ISO_L_2_CZ}},
    {"hp-roman8", {SQL_Link_ROMAN8}},
};

}  // namespace

std::string_view CharsetOf(CP_TYPE cp) {
  for (const auto& set : kCharsets) {
    for (CP_TYPE member : set.members) {
      if (member == cp) return set.charset;
    }
  }
  return "windows-1251";  // every member is listed above; an ordinal past them is untranslated
}
