// Vantir: the kiosk's program entry. Qt takes its own options (-platform and the like) first;
// the kiosk's own are read from what is left.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/CatalogueCheck.h"
#include "app/KioskApplication.h"
#include "app/KioskOptions.h"
#include "app/StartUp.h"
#include "app/mainUnit.h"
#include "catalogue/AppFiles.h"

namespace {

bool Asks(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The check opens no window: it needs no display.
  if (Asks(argc, argv, "--check") && std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TKioskApplication app(argc, argv);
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

  try {
    CreateKioskForms();
  } catch (const std::exception& e) {
    // The catalogue could not be opened: the error is shown and the kiosk ends unshown.
    TKioskApplication::HandleException(e);
    DestroyKioskForms();
    return 1;
  }
  frmMain->show();
  const int status = app.exec();
  DestroyKioskForms();
  return status;
}
