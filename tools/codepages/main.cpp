// gen_codepages: writes paradox/DsCPTables.cpp, the translating tables of the language drivers.
//
// For each driver character set, the from-file entry of byte b (b >= 0x7F) is the Windows-1251
// byte of the character b stands for, the to-file entry the driver's byte for the Windows-1251
// character b; a character the other side lacks is replaced by its best fit, else "#". Bytes
// 0x00-0x7E are kept as they are in both directions. Members sharing a character set share one
// pair of tables; members without a pair do not translate.
//
// Usage: gen_codepages <output file>   (writes to standard output without one)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "paradox/DsCP.h"
#include "tools/codepages/BestFit.h"
#include "tools/codepages/Charsets.h"

namespace {

struct TCharset {
  const char* label;      // as the generated file names it
  const char* iconvName;  // nullptr: built here from its published layout
  std::vector<CP_TYPE> members;
};

std::vector<TCharset> Charsets() {
  return {
      {"cp437",
       "CP437",
       {dBASE_DEU_cp437, dBASE_ENG_cp437, dBASE_ENU_cp437, dBASE_ESP_cp437, dBASE_FIN_cp437,
        dBASE_FRA_cp437, dBASE_ITA_cp437, dBASE_NLD_cp437, dBASE_SVE_cp437, FoxPro_German_437,
        FoxPro_Nordic_437, Hebrew_dBASE, Paradox_ascii, Paradox_ESP_437, Paradox_hebrew,
        Paradox_intl, Paradox_swedfin, Pdox_ascii_Japan, Sybase_SQL_Dic437}},
      {"cp850",
       "CP850",
       {dBASE_DEU_cp850, dBASE_ENG_cp850, dBASE_ENU_cp850, dBASE_ESP_cp850, dBASE_FRA_cp850,
        dBASE_FRC_cp850, dBASE_ITA_cp850, dBASE_NLD_cp850, dBASE_PTB_cp850, dBASE_SVE_cp850,
        FoxPro_Nordic_850, Oracle_SQL_WE850, Paradox_intl_850, Sybase_SQL_Dic850}},
      {"cp852",
       "CP852",
       {dBASE_CSY_cp852, dBASE_HUN_cp852, dBASE_PLK_cp852, dBASE_SLO_cp852, Paradox_Czech_852,
        Paradox_Hun_852_DC, Paradox_Polish_852, Paradox_Slovene_852, pdx_Czech_852_CH}},
      {"cp857", "CP857", {dBASE_TRK_cp857, Paradox_turk}},
      {"cp860", "CP860", {dBASE_PTG_cp860}},
      {"cp861", "CP861", {Paradox_ISL_861}},
      {"cp863", "CP863", {dBASE_FRC_cp863}},
      {"cp865", "CP865", {dBASE_DAN_cp865, dBASE_NOR_cp865, Paradox_nordan, Paradox_nordan40}},
      {"cp866", "CP866", {dBASE_RUS_cp866, Paradox_Cyrr_866}},
      {"cp874", "CP874", {dBASE_THA_cp874, Paradox_Thai_874}},
      // Greek 437 is what IBM later registered as code page 737: 437 with the Greek alphabet in
      // 0x80-0xAF and 0xE0-0xEF. No converter knows it under its old name.
      {"GR437 (cp737)", "CP737", {dBASE_ELL_GR437, Paradox_Greek_GR437}},
      // Kamenicky: neither iconv nor ICU has it (their 867 and 895 are other sets), so it is
      // built in Charsets.cpp.
      {"Kamenicky (867, DOS 895)",
       nullptr,
       {dBASE_CSY_cp867, FoxPro_Czech_DOS895, Paradox_Czech_867, pdx_Czech_867_CH}},
      // Borland's Bulgarian 868 is the MIK code page (iconv's CP868 is an Urdu set).
      {"MIK (868)", "MIK", {dBASE_BUL_868, Paradox_BUL_868}},
      {"ISO 8859-2", "ISO-8859-2", {pdx_ISO_L_2_Czech}},
      {"HP Roman-8", "HP-ROMAN8", {SQL_Link_ROMAN8}},
  };
}

constexpr std::size_t kTranslatingMembers = 65;

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "gen_codepages: " << message << "\n";
  std::exit(1);
}

TCharsetMap Decode(const char* iconvName) {
  TCharsetMap map;
  std::string error;
  if (!DecodeWithIconv(iconvName, map, error)) Fail(error);
  return map;
}

// Byte of each character in a set; the lowest byte wins where a set repeats a character.
std::map<char32_t, std::uint8_t> Encoder(const TCharsetMap& map) {
  std::map<char32_t, std::uint8_t> encoder;
  for (int b = 255; b >= 0; --b)
    if (map[b]) encoder[*map[b]] = static_cast<std::uint8_t>(b);
  return encoder;
}

// The target's byte for `c`, for its best fit, or "#".
std::uint8_t Translate(std::optional<char32_t> c, const std::map<char32_t, std::uint8_t>& target) {
  if (!c) return '#';
  if (auto it = target.find(*c); it != target.end()) return it->second;
  for (char32_t fit : BestFitCandidates(*c))
    if (auto it = target.find(fit); it != target.end()) return it->second;
  return '#';
}

using TTable = std::array<std::uint8_t, 256>;

TTable BuildTable(const TCharsetMap& from, const std::map<char32_t, std::uint8_t>& to) {
  TTable table;
  for (int b = 0; b < 256; ++b)
    table[b] = b < 0x7F ? static_cast<std::uint8_t>(b) : Translate(from[b], to);
  return table;
}

void WriteTable(std::ostream& out, const TTable& table) {
  char cell[8];
  for (int b = 0; b < 256; ++b) {
    std::snprintf(cell, sizeof cell, "0x%02X,", table[b]);
    out << (b % 16 == 0 ? "     " : " ") << cell << (b % 16 == 15 ? "\n" : "");
  }
}

std::string Generate() {
  const TCharsetMap win1251 = Decode("CP1251");
  const auto win1251Encoder = Encoder(win1251);
  const TCharsetMap cp437 = Decode("CP437");

  std::vector<int> pairOf(kCodePageCount, -1);
  std::size_t translating = 0;
  std::ostringstream out;
  out << R"(// GENERATED by gen_codepages (tools/codepages) from glibc's iconv converters and ICU's
// decompositions and Latin-ASCII transliteration; do not edit. To regenerate, from the project
// root:
//   ninja -C <build> gen_codepages && <build>/tools/codepages/gen_codepages paradox/DsCPTables.cpp
#include <cstdint>

#include "paradox/DsCP.h"

namespace {

struct TTablePair {
  std::uint8_t toFile[256];
  std::uint8_t fromFile[256];
};

// clang-format off
constexpr TTablePair kPairs[] = {
)";
  const std::vector<TCharset> charsets = Charsets();
  for (std::size_t i = 0; i < charsets.size(); ++i) {
    const TCharset& set = charsets[i];
    const TCharsetMap map = set.iconvName ? Decode(set.iconvName) : DecodeKamenicky(cp437);
    out << "    // " << i << ": " << set.label << "\n    {{\n";
    WriteTable(out, BuildTable(win1251, Encoder(map)));
    out << "    }, {\n";
    WriteTable(out, BuildTable(map, win1251Encoder));
    out << "    }},\n";
    for (CP_TYPE cp : set.members) {
      if (pairOf[cp] >= 0) Fail(std::string(CodePageName(cp)) + " has two character sets");
      pairOf[cp] = static_cast<int>(i);
      ++translating;
    }
  }
  if (translating != kTranslatingMembers) Fail("the number of translating members is wrong");

  out << R"(};

// Each member's pair in kPairs; -1: the member does not translate.
constexpr std::int8_t kPairOf[kCodePageCount] = {
)";
  for (int cp = 0; cp < kCodePageCount; ++cp)
    out << "    " << pairOf[cp] << ",  // " << CodePageName(static_cast<CP_TYPE>(cp)) << "\n";
  out << R"(};
// clang-format on

constexpr TTablePair kIdentity = [] {
  TTablePair pair{};
  for (int b = 0; b < 256; ++b) pair.toFile[b] = pair.fromFile[b] = static_cast<std::uint8_t>(b);
  return pair;
}();

// Ordinals beyond the list (an open parameter block may carry any byte) do not translate.
const TTablePair& PairOf(CP_TYPE cp) {
  return cp < kCodePageCount && kPairOf[cp] >= 0 ? kPairs[kPairOf[cp]] : kIdentity;
}

}  // namespace

const std::uint8_t* ToFileTable(CP_TYPE cp) {
  return PairOf(cp).toFile;
}

const std::uint8_t* FromFileTable(CP_TYPE cp) {
  return PairOf(cp).fromFile;
}
)";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = Generate();
  if (argc < 2) {
    std::cout << text;
    return 0;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << text;
  file.close();
  if (!file) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
