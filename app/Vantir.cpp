// Vantir: the kiosk's program entry. Qt takes its own options (-platform and the like) first;
// the kiosk's own are read from what is left.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/CatalogueCheck.h"
#include "app/IdleWatch.h"
#include "app/KioskApplication.h"
#include "app/KioskMode.h"
#include "app/KioskOptions.h"
#include "app/KioskSession.h"
#include "app/QtPlugins.h"
#include "catalogue/AppFiles.h"

namespace {

// The value after `option` on the command line, or null.
const char* ValueOf(int argc, char** argv, const char* option) {
  const std::size_t n = std::strlen(option);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return i + 1 < argc ? argv[i + 1] : "";
    if (std::strncmp(argv[i], option, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  }
  return nullptr;
}

bool Asks(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application exists. The check opens no window, so it needs no display;
  // --scale enlarges every position, size, font and picture by Qt's own scale factor.
  if (Asks(argc, argv, "--check") && std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const char* scale = ValueOf(argc, argv, "--scale")) setenv("QT_SCALE_FACTOR", scale, 1);
  UseInstalledQtPluginsOnly();
  TKioskApplication app(argc, argv);
  KeepInstalledQtPluginsOnly();
  std::vector<std::string> args;
  for (const QString& a : app.arguments().mid(1)) args.push_back(a.toStdString());
  std::string error;
  const std::optional<TKioskOptions> options =
      ParseKioskOptions(args, std::getenv("VANTIR_CATALOGUE"), error);
  if (!options) {
    std::cerr << "vantir: " << error << "\n" << KioskUsage();
    return 1;
  }
  if (options->Help) {
    std::cout << KioskUsage();
    return 0;
  }
  if (!options->Catalogue.empty()) SetAppFolder(options->Catalogue);
  if (options->Check) return CheckCatalogue(AppFolder(), std::cout) == 0 ? 0 : 2;

  SetKioskOptions(*options);
  if (options->Kiosk) TKioskApplication::SetShowException(LogFault);
  // The main window's close ends the run; windows made again after an idle spell must not.
  app.setQuitOnLastWindowClosed(false);
  StartKioskMode();
  if (!StartKiosk()) return 1;
  std::unique_ptr<TIdleWatch> idle;
  if (options->IdleSeconds > 0)
    idle = std::make_unique<TIdleWatch>(options->IdleSeconds, [] { RestartKiosk(); });
  const int status = app.exec();
  idle.reset();
  StopKiosk();
  return status;
}
