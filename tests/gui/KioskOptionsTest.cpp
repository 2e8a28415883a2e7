// The kiosk's command line: its options, their values, the environment's catalogue folder, and
// the defaults each mode takes.
#include <gtest/gtest.h>

#include "app/KioskOptions.h"

namespace {

struct TOptionCase {
  std::vector<std::string> Args;
  const char* Env;  // VANTIR_CATALOGUE, or null
  std::string Catalogue;
  bool Kiosk;
  double Scale;
  bool HideCursor;
  int Idle;
  bool Check;
};

TEST(KioskOptions, ReadsEachOptionAndTheDefaults) {
  const TOptionCase cases[] = {
      {{}, nullptr, "", false, 1.0, false, 0, false},
      {{"--catalogue", "/srv/shop"}, nullptr, "/srv/shop/", false, 1.0, false, 0, false},
      {{"--catalogue=/srv/shop///"}, nullptr, "/srv/shop/", false, 1.0, false, 0, false},
      {{"--catalogue", "shop/"}, nullptr, "shop/", false, 1.0, false, 0, false},
      {{"--catalogue", "/"}, nullptr, "/", false, 1.0, false, 0, false},
      // The option wins over the environment.
      {{}, "/opt/cat", "/opt/cat/", false, 1.0, false, 0, false},
      {{"--catalogue", "/a"}, "/opt/cat", "/a/", false, 1.0, false, 0, false},
      {{}, "", "", false, 1.0, false, 0, false},
      // Kiosk mode goes back to the start after 90 idle seconds unless told otherwise.
      {{"--kiosk"}, nullptr, "", true, 1.0, false, 90, false},
      {{"--kiosk", "--idle", "0"}, nullptr, "", true, 1.0, false, 0, false},
      {{"--idle=3", "--kiosk"}, nullptr, "", true, 1.0, false, 3, false},
      {{"--idle", "45"}, nullptr, "", false, 1.0, false, 45, false},
      {{"--scale", "1.5", "--hide-cursor"}, nullptr, "", false, 1.5, true, 0, false},
      {{"--scale=2"}, nullptr, "", false, 2.0, false, 0, false},
      {{"--check", "--catalogue", "x"}, nullptr, "x/", false, 1.0, false, 0, true},
  };
  for (const TOptionCase& c : cases) {
    std::string error;
    const auto o = ParseKioskOptions(c.Args, c.Env, error);
    const std::string args = ::testing::PrintToString(c.Args);
    ASSERT_TRUE(o) << args << ": " << error;
    EXPECT_EQ(o->Catalogue, c.Catalogue) << args;
    EXPECT_EQ(o->Kiosk, c.Kiosk) << args;
    EXPECT_DOUBLE_EQ(o->Scale, c.Scale) << args;
    EXPECT_EQ(o->HideCursor, c.HideCursor) << args;
    EXPECT_EQ(o->IdleSeconds, c.Idle) << args;
    EXPECT_EQ(o->Check, c.Check) << args;
  }
}

TEST(KioskOptions, RefusesWhatItCannotRead) {
  const std::vector<std::string> wrong[] = {
      {"--catalogue"},       {"--catalogue="},    {"--idle", "-1"},    {"--idle", "1.5"},
      {"--idle", "soon"},    {"--scale", "0"},    {"--scale", "nan"},  {"--scale", "9"},
      {"--scale", "2x"},     {"--kiosk=yes"},     {"--fullscreen"},    {"shop"},
  };
  for (const auto& args : wrong) {
    std::string error;
    EXPECT_FALSE(ParseKioskOptions(args, nullptr, error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty()) << ::testing::PrintToString(args);
  }
}

}  // namespace
