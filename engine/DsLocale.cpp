#include "engine/DsLocale.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "engine/Win1251.h"

namespace {

std::optional<std::uint8_t> To1251(UChar32 c) {
  const int b = c < 0 ? -1 : Win1251Byte(static_cast<char32_t>(c));
  if (b < 0) return std::nullopt;
  return static_cast<std::uint8_t>(b);
}

// Room for a field's text (at most 255 bytes): filters compare field texts per record, and
// decoding them must not allocate. Longer texts spill into `spill`.
using TDecodeRoom = std::array<char16_t, 256>;

std::u16string_view Decode1251(std::string_view text, TDecodeRoom& room, std::u16string& spill) {
  char16_t* out = room.data();
  if (text.size() > room.size()) {
    spill.resize(text.size());
    out = spill.data();
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = Win1251Char(static_cast<std::uint8_t>(text[i]));
  return {out, text.size()};
}

UChar32 Upper(UChar32 c) {
  return u_toupper(c);
}
UChar32 Lower(UChar32 c) {
  return u_tolower(c);
}

// A case mapping as a table of the 256 bytes, made once from ICU's mapping of each character:
// a mapping with no Windows-1251 form (micro sign to Greek capital mu) leaves the byte as it was.
using TCaseTable = std::array<char, 256>;
template <typename Map>
TCaseTable CaseTable(Map map) {
  TCaseTable table{};
  for (int b = 0; b < 256; ++b) {
    const auto mapped = To1251(map(Win1251Char(static_cast<std::uint8_t>(b))));
    table[static_cast<std::size_t>(b)] = static_cast<char>(mapped ? *mapped : b);
  }
  return table;
}

void MapCase(std::string_view text, char* out, const TCaseTable& table) {
  for (const char c : text) *out++ = table[static_cast<std::uint8_t>(c)];
}

const TCaseTable& UpperTable() {
  static const TCaseTable table = CaseTable(Upper);
  return table;
}

const TCaseTable& LowerTable() {
  static const TCaseTable table = CaseTable(Lower);
  return table;
}

// "ru_RU.UTF-8" and "ru_RU.UTF-8@euro" name the ICU locale "ru_RU"; "C", "POSIX" and an unset
// variable name none.
std::string IcuLocaleOf(const char* posix) {
  std::string id = posix ? posix : "";
  id = id.substr(0, id.find_first_of(".@"));
  if (id == "C" || id == "POSIX") return {};
  return id;
}

std::string CategoryLocale(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return IcuLocaleOf(value);
  }
  return {};
}

std::optional<char> Single1251Char(const icu::UnicodeString& s) {
  if (s.length() != 1) return std::nullopt;
  const auto b = To1251(s.charAt(0));
  if (!b) return std::nullopt;
  return static_cast<char>(*b);
}

// An ICU date or time pattern in the tokens of DsDateText.h: "/" and ":" stand for the
// separators, hours are shown on the 24-hour clock (the formatter has no AM/PM marker).
void ConvertPattern(const icu::UnicodeString& pattern, bool isDate, std::string& format,
                    char& separator) {
  std::string out;
  bool haveSeparator = false;
  for (int32_t i = 0; i < pattern.length();) {
    const char16_t c = pattern.charAt(i);
    int32_t run = 1;
    while (i + run < pattern.length() && pattern.charAt(i + run) == c) ++run;
    if (c == u'\'') {  // quoted literal; '' is a quote
      int32_t end = pattern.indexOf(u'\'', i + 1);
      if (end < 0) end = pattern.length();
      for (int32_t k = i + 1; k < end; ++k) {
        const auto b = To1251(pattern.charAt(k));
        if (b) out += static_cast<char>(*b);
      }
      i = end + 1;
      continue;
    }
    i += run;
    switch (c) {
      case u'd':
        out += run >= 2 ? "dd" : "d";
        break;
      case u'M':
      case u'L':
        out += run >= 2 ? "mm" : "m";
        break;
      case u'y':
        out += run == 2 ? "yy" : "yyyy";
        break;
      case u'H':
      case u'h':
      case u'k':
      case u'K':
        out += run >= 2 ? "hh" : "h";
        break;
      case u'm':
        out += run >= 2 ? "nn" : "n";
        break;
      case u's':
        out += run >= 2 ? "ss" : "s";
        break;
      default:
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) break;  // era, AM/PM, zone
        const auto b = To1251(c);
        const char ch = b ? static_cast<char>(*b) : ' ';
        if (ch == ' ' || ch == static_cast<char>(0xA0)) {
          out += ' ';
        } else if (!haveSeparator || ch == separator) {
          haveSeparator = true;
          separator = ch;
          out += isDate ? '/' : ':';
        } else {
          out += ch;
        }
    }
  }
  // Drop the space left before a removed AM/PM marker.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  if (!out.empty()) format = out;
}

void ReadNumeric(const std::string& id, TDsLocaleSettings& s) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(icu::Locale(id.c_str()), status);
  if (U_FAILURE(status)) return;
  const auto c =
      Single1251Char(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
  if (c) s.DecimalSeparator = *c;
}

void ReadTime(const std::string& id, TDsLocaleSettings& s) {
  const icu::Locale locale(id.c_str());
  std::unique_ptr<icu::DateFormat> date(
      icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  std::unique_ptr<icu::DateFormat> time(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
  icu::UnicodeString pattern;
  if (auto* d = dynamic_cast<icu::SimpleDateFormat*>(date.get()))
    ConvertPattern(d->toPattern(pattern), true, s.ShortDateFormat, s.DateSeparator);
  if (auto* t = dynamic_cast<icu::SimpleDateFormat*>(time.get()))
    ConvertPattern(t->toPattern(pattern), false, s.ShortTimeFormat, s.TimeSeparator);
}

struct TLocaleState {
  TDsLocaleSettings settings = TDsLocaleSettings::FromEnvironment();
  // Made on first use for the installed locale; dropped when another is installed.
  std::unique_ptr<icu::Collator> caseSensitive;
  std::unique_ptr<icu::Collator> caseInsensitive;
};

TLocaleState& State() {
  static TLocaleState state;
  return state;
}

icu::Collator* CollatorOf(std::unique_ptr<icu::Collator>& slot,
                          icu::Collator::ECollationStrength strength) {
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(
        icu::Collator::createInstance(icu::Locale(State().settings.IcuLocale.c_str()), status));
    if (U_FAILURE(status) || !slot) {
      status = U_ZERO_ERROR;
      slot.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (slot) slot->setStrength(strength);
  }
  return slot.get();
}

int Compare(std::unique_ptr<icu::Collator>& slot, icu::Collator::ECollationStrength strength,
            std::string_view a, std::string_view b) {
  icu::Collator* collator = CollatorOf(slot, strength);
  if (!collator) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  TDecodeRoom roomA, roomB;
  std::u16string spillA, spillB;
  const std::u16string_view ua = Decode1251(a, roomA, spillA);
  const std::u16string_view ub = Decode1251(b, roomB, spillB);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      collator->compare(ua.data(), static_cast<std::int32_t>(ua.size()), ub.data(),
                        static_cast<std::int32_t>(ub.size()), status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace

TDsLocaleSettings TDsLocaleSettings::FromEnvironment() {
  TDsLocaleSettings s;
  const std::string collate = CategoryLocale("LC_COLLATE");
  if (!collate.empty()) s.IcuLocale = collate;
  const std::string numeric = CategoryLocale("LC_NUMERIC");
  if (!numeric.empty()) ReadNumeric(numeric, s);
  const std::string time = CategoryLocale("LC_TIME");
  if (!time.empty()) ReadTime(time, s);
  return s;
}

const TDsLocaleSettings& TDsLocale::Settings() {
  return State().settings;
}

TDsLocaleSettings TDsLocale::Install(const TDsLocaleSettings& settings) {
  TLocaleState& state = State();
  TDsLocaleSettings previous = state.settings;
  state.settings = settings;
  state.caseSensitive.reset();
  state.caseInsensitive.reset();
  return previous;
}

int TDsLocale::CompareStr(std::string_view a, std::string_view b) {
  return Compare(State().caseSensitive, icu::Collator::TERTIARY, a, b);
}

int TDsLocale::CompareText(std::string_view a, std::string_view b) {
  return Compare(State().caseInsensitive, icu::Collator::SECONDARY, a, b);
}

std::string TDsLocale::UpperCase(std::string_view text) {
  std::string out(text);
  UpperCaseInPlace(out.data(), out.size());
  return out;
}

std::string TDsLocale::LowerCase(std::string_view text) {
  std::string out(text);
  LowerCaseInPlace(out.data(), out.size());
  return out;
}

void TDsLocale::UpperCaseInPlace(char* text, std::size_t n) {
  MapCase({text, n}, text, UpperTable());
}

void TDsLocale::LowerCaseInPlace(char* text, std::size_t n) {
  MapCase({text, n}, text, LowerTable());
}

void TDsLocale::UpperCaseInto(std::string_view text, char* out) {
  MapCase(text, out, UpperTable());
}

void TDsLocale::LowerCaseInto(std::string_view text, char* out) {
  MapCase(text, out, LowerTable());
}

const char* TDsLocale::UpperCaseTable() {
  return UpperTable().data();
}

const char* TDsLocale::LowerCaseTable() {
  return LowerTable().data();
}
