#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/DsLocale.h"
#include "engine/DsWildcard.h"

namespace {

// Sets locale variables for one test and restores the process environment and the installed
// settings afterwards.
class EnvironmentGuard {
 public:
  EnvironmentGuard() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(name);
    }
    settings_ = TDsLocale::Settings();
  }
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    TDsLocale::Install(settings_);
  }
  void Set(const char* name, const char* value) { setenv(name, value, 1); }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LANG"};
  std::map<std::string, std::optional<std::string>> saved_;
  TDsLocaleSettings settings_;
};

TEST(LocaleSettings, UnsetCAndPosixGiveTheDefaults) {
  for (const char* lang : {"", "C", "POSIX", "C.UTF-8"}) {
    EnvironmentGuard env;
    if (*lang) env.Set("LANG", lang);
    const TDsLocaleSettings s = TDsLocaleSettings::FromEnvironment();
    const TDsLocaleSettings defaults;
    EXPECT_EQ(s.IcuLocale, defaults.IcuLocale) << lang;
    EXPECT_EQ(s.DecimalSeparator, '.') << lang;
    EXPECT_EQ(s.ShortDateFormat, "yyyy-mm-dd") << lang;
    EXPECT_EQ(s.ShortTimeFormat, "hh:nn") << lang;
  }
}

TEST(LocaleSettings, TakenFromIcuForTheNamedLocale) {
  struct Case {
    const char* lang;
    std::string icu;
    char decimal;
    std::string date;
    char dateSeparator;
    std::string time;
  } cases[] = {
      {"ru_RU.UTF-8", "ru_RU", ',', "dd/mm/yyyy", '.', "hh:nn"},
      {"de_DE.UTF-8@euro", "de_DE", ',', "dd/mm/yy", '.', "hh:nn"},
      {"en_US.UTF-8", "en_US", '.', "m/d/yy", '/', "h:nn"},  // 24-hour clock, no AM/PM
      {"ja_JP.UTF-8", "ja_JP", '.', "yyyy/mm/dd", '/', "h:nn"},
  };
  for (const auto& c : cases) {
    EnvironmentGuard env;
    env.Set("LANG", c.lang);
    const TDsLocaleSettings s = TDsLocaleSettings::FromEnvironment();
    EXPECT_EQ(s.IcuLocale, c.icu) << c.lang;
    EXPECT_EQ(s.DecimalSeparator, c.decimal) << c.lang;
    EXPECT_EQ(s.ShortDateFormat, c.date) << c.lang;
    EXPECT_EQ(s.DateSeparator, c.dateSeparator) << c.lang;
    EXPECT_EQ(s.ShortTimeFormat, c.time) << c.lang;
    EXPECT_EQ(s.TimeSeparator, ':') << c.lang;
  }
}

TEST(LocaleSettings, CategoriesOverrideLangAndLcAllOverridesAll) {
  {
    EnvironmentGuard env;
    env.Set("LANG", "en_US.UTF-8");
    env.Set("LC_NUMERIC", "ru_RU.UTF-8");
    env.Set("LC_COLLATE", "de_DE.UTF-8");
    const TDsLocaleSettings s = TDsLocaleSettings::FromEnvironment();
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.ShortDateFormat, "m/d/yy");
    EXPECT_EQ(s.IcuLocale, "de_DE");
  }
  {
    EnvironmentGuard env;
    env.Set("LANG", "en_US.UTF-8");
    env.Set("LC_TIME", "en_US.UTF-8");
    env.Set("LC_ALL", "ru_RU.UTF-8");
    const TDsLocaleSettings s = TDsLocaleSettings::FromEnvironment();
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(s.IcuLocale, "ru_RU");
  }
}

TEST(LocaleSettings, InstallAnswersThePreviousSettings) {
  EnvironmentGuard env;
  TDsLocaleSettings mine;
  mine.DecimalSeparator = ',';
  mine.IcuLocale = "ru_RU";
  const TDsLocaleSettings before = TDsLocale::Install(mine);
  EXPECT_EQ(TDsLocale::Settings().DecimalSeparator, ',');
  const TDsLocaleSettings back = TDsLocale::Install(before);
  EXPECT_EQ(back.IcuLocale, "ru_RU");
  EXPECT_EQ(TDsLocale::Settings().IcuLocale, before.IcuLocale);
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

struct CompareCase {
  const char* a;
  const char* b;
  int str;   // sign of CompareStr
  int text;  // sign of CompareText
};

void ExpectComparisons(const char* icuLocale, std::initializer_list<CompareCase> cases) {
  EnvironmentGuard env;
  TDsLocaleSettings s;
  s.IcuLocale = icuLocale;
  TDsLocale::Install(s);
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(AnsiCompareStr(c.a, c.b)), c.str) << icuLocale << ": " << c.a << " / " << c.b;
    EXPECT_EQ(Sign(AnsiCompareText(c.a, c.b)), c.text) << icuLocale << ": " << c.a << " / " << c.b;
  }
}

TEST(LocaleCollation, RussianOrderOfWindows1251Text) {
  ExpectComparisons("ru_RU", {
                                 {"\xE0", "\xE1", -1, -1},  // а < б
                                 {"\xE1", "\xC1", -1, 0},   // б / Б: case only
                                 {"\xB8", "\xE6", -1, -1},  // ё before ж, unlike bytes
                                 {"\xE5", "\xB8", -1, -1},  // е before ё
                                 {"\xB8\xEB\xEA\xE0", "\xA8\xCB\xCA\xC0", -1, 0},  // ёлка / ЁЛКА
                                 {"apple", "Banana", -1, -1},
                                 {"\xC8\xE3\xF0\xFB", "\xC8\xE3\xF0\xFB", 0, 0},
                                 {"", "a", -1, -1},
                             });
}

TEST(LocaleCollation, DefaultOrderIgnoresCaseInCompareText) {
  // Field lookup by name relies on this in the default locale.
  ExpectComparisons("", {
                            {"TITLE", "Title", 1, 0},
                            {"title", "Title", -1, 0},
                            {"apple", "Banana", -1, -1},
                            {"Id", "id", 1, 0},
                            {"Id", "Ids", -1, -1},
                        });
}

// Field texts are decoded on the stack; longer texts take another road that must order alike.
TEST(LocaleCollation, TextsLongerThanAFieldCompareAlike) {
  EnvironmentGuard env;
  TDsLocaleSettings s;
  s.IcuLocale = "ru_RU";
  TDsLocale::Install(s);
  for (std::size_t length : {255u, 256u, 257u, 1000u}) {
    const std::string head(length - 1, '\xE0');
    EXPECT_LT(AnsiCompareStr(head + "\xE1", head + "\xE2"), 0) << length;
    EXPECT_EQ(AnsiCompareText(head + "\xE1", head + "\xC1"), 0) << length;
    EXPECT_LT(AnsiCompareStr(head, head + "\xE0"), 0) << length;
    EXPECT_GT(AnsiCompareText("\xE1", head), 0) << length;
  }
}

TEST(LocaleCaseMapping, Windows1251Letters) {
  EXPECT_EQ(AnsiUpperCase("\xEF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6! abc"),
            "\xCF\xD0\xC8\xC2\xC5\xD2, \xA8\xC6! ABC");  // привет, ёж! abc
  EXPECT_EQ(AnsiLowerCase("\xCF\xD0\xC8\xC2\xC5\xD2, \xA8\xC6! ABC"),
            "\xEF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6! abc");
  EXPECT_EQ(AnsiUpperCase(""), "");
}

TEST(LocaleCaseMapping, UpperCaseOfEveryByteAgreesWithTheFoldTable) {
  // Two independent descriptions of Windows-1251 upper case: ICU through Unicode, and the fixed
  // table of the wildcard matcher. Bytes without a 1251 upper case (micro sign) stay.
  for (int b = 1; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    EXPECT_EQ(static_cast<std::uint8_t>(AnsiUpperCase(c)[0]),
              FoldChar1251(static_cast<std::uint8_t>(b)))
        << std::hex << b;
  }
}

TEST(LocaleCaseMapping, LowerCaseUndoesUpperCaseOfLowerLetters) {
  for (int b = 1; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    const std::string upper = AnsiUpperCase(c);
    if (upper != c) {
      EXPECT_EQ(AnsiLowerCase(upper), c) << std::hex << b;
    }
    EXPECT_EQ(AnsiLowerCase(c).size(), 1u);
  }
}

}  // namespace
