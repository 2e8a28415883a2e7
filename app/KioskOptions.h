// The kiosk's own command line. Qt takes its own options (-platform and the like) first; what
// is left is read here.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TKioskOptions {
  std::string Catalogue;    // the catalogue folder; empty: the folder beside the executable
  bool Kiosk = false;       // full screen, no decorations, faults logged instead of shown
  double Scale = 1.0;       // the whole layout enlarged by this factor
  bool HideCursor = false;  // no mouse pointer over the kiosk's windows
  int IdleSeconds = 0;      // back to the first page after this long untouched; 0: never
  bool Check = false;       // check the catalogue and end, with no window
  bool Help = false;
};

// Reads `args` (without the program's name). `catalogueEnv` is VANTIR_CATALOGUE, or null; the
// option wins over it. Answers the options, or nothing with the reason in `error`.
std::optional<TKioskOptions> ParseKioskOptions(const std::vector<std::string>& args,
                                               const char* catalogueEnv, std::string& error);

// The usage text for --help and a wrong command line.
const char* KioskUsage();

// `folder` ending in one "/", as the content paths are built on it.
std::string WithTrailingSlash(const std::string& folder);
