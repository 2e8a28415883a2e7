// The user's locale: one place for the decimal separator, the short date and time formats, and
// collation and case mapping of Windows-1251 text through ICU. Initialised from the environment
// (LC_ALL, LC_NUMERIC, LC_TIME, LC_COLLATE, LANG) on first use; tests install their own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct TDsLocaleSettings {
  // ICU locale id for collation; "" is ICU's root order, which like every user locale ignores
  // case at secondary strength (en_US_POSIX would order letters by code).
  std::string IcuLocale;
  char DecimalSeparator = '.';
  std::string ShortDateFormat = "yyyy-mm-dd";  // tokens d, dd, m, mm, yy, yyyy
  std::string ShortTimeFormat = "hh:nn";       // tokens h, hh, n, nn, s, ss (24-hour)
  char DateSeparator = '-';
  char TimeSeparator = ':';

  static TDsLocaleSettings FromEnvironment();
};

class TDsLocale {
 public:
  // The settings in force.
  static const TDsLocaleSettings& Settings();
  // Replaces the settings; answers the previous ones (tests restore them).
  static TDsLocaleSettings Install(const TDsLocaleSettings& settings);

  // Locale-aware comparison of Windows-1251 texts: <0, 0, >0.
  static int CompareStr(std::string_view a, std::string_view b);   // case matters
  static int CompareText(std::string_view a, std::string_view b);  // case ignored
  static std::string UpperCase(std::string_view text);
  static std::string LowerCase(std::string_view text);
  // The same on the caller's bytes, for paths that must not allocate.
  static void UpperCaseInPlace(char* text, std::size_t n);
  static void LowerCaseInPlace(char* text, std::size_t n);
  // The same from `text` into `out`, text.size() bytes (out may be text's own bytes).
  static void UpperCaseInto(std::string_view text, char* out);
  static void LowerCaseInto(std::string_view text, char* out);
  // The tables of those mappings: the mapped form of each of the 256 bytes.
  static const char* UpperCaseTable();
  static const char* LowerCaseTable();
};

// Delphi-style names the engine's callers use.
inline int AnsiCompareStr(std::string_view a, std::string_view b) {
  return TDsLocale::CompareStr(a, b);
}
inline int AnsiCompareText(std::string_view a, std::string_view b) {
  return TDsLocale::CompareText(a, b);
}
inline std::string AnsiUpperCase(std::string_view t) {
  return TDsLocale::UpperCase(t);
}
inline std::string AnsiLowerCase(std::string_view t) {
  return TDsLocale::LowerCase(t);
}
