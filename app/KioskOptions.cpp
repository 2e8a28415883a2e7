#include "app/KioskOptions.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kKioskIdleSeconds = 90;
constexpr double kMinScale = 0.25, kMaxScale = 8.0;

bool ReadInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool ReadScale(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

std::optional<TKioskOptions> ParseKioskOptions(const std::vector<std::string>& args,
                                               const char* catalogueEnv, std::string& error) {
  TKioskOptions o;
  std::optional<int> idle;
  if (catalogueEnv != nullptr) o.Catalogue = catalogueEnv;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool hasValue = false;
    if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    const bool takesValue = name == "--catalogue" || name == "--scale" || name == "--idle";
    if (takesValue && !hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    } else if (!takesValue && hasValue) {
      error = name + " takes no value";
      return std::nullopt;
    }
    if (name == "--catalogue") {
      if (value.empty()) {
        error = "--catalogue needs a folder";
        return std::nullopt;
      }
      o.Catalogue = value;
    } else if (name == "--scale") {
      if (!ReadScale(value, o.Scale) || o.Scale < kMinScale || o.Scale > kMaxScale) {
        error = "--scale takes a number from 0.25 to 8, not \"" + value + "\"";
        return std::nullopt;
      }
    } else if (name == "--idle") {
      int seconds = 0;
      if (!ReadInt(value, seconds) || seconds < 0) {
        error = "--idle takes a whole number of seconds, not \"" + value + "\"";
        return std::nullopt;
      }
      idle = seconds;
    } else if (name == "--kiosk") {
      o.Kiosk = true;
    } else if (name == "--hide-cursor") {
      o.HideCursor = true;
    } else if (name == "--check") {
      o.Check = true;
    } else if (name == "--help" || name == "-h") {
      o.Help = true;
    } else {
      error = "unknown option \"" + args[i] + "\"";
      return std::nullopt;
    }
  }
  o.IdleSeconds = idle.value_or(o.Kiosk ? kKioskIdleSeconds : 0);
  if (!o.Catalogue.empty()) o.Catalogue = WithTrailingSlash(o.Catalogue);
  return o;
}

const char* KioskUsage() {
  return "usage: vantir [--catalogue DIR] [--kiosk] [--scale F] [--hide-cursor] [--idle SECONDS]\n"
         "       vantir --check [--catalogue DIR]\n"
         "\n"
         "  --catalogue DIR   the catalogue folder (db/, picturies/, rolics/, descript/, help/);\n"
         "                    also VANTIR_CATALOGUE; by default the folder of the executable\n"
         "  --kiosk           full screen without decorations; faults go to standard error\n"
         "                    instead of a dialog; close requests, Alt+F4 and Escape ignored\n"
         "  --scale F         the whole layout F times its size (0.25 to 8)\n"
         "  --hide-cursor     hide the mouse pointer\n"
         "  --idle SECONDS    back to the first page after that long untouched (0: never;\n"
         "                    90 by default with --kiosk, never without)\n"
         "  --check           check the catalogue's tables and files, print one line per\n"
         "                    problem and exit with 0 only when there is none\n";
}

std::string WithTrailingSlash(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f == "/" ? f : f + "/";
}
