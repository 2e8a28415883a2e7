// Vantir: the kiosk's program entry. It reads no arguments of its own; Qt's own (-platform and
// the like) still work.
#include <QMessageBox>

#include "app/KioskApplication.h"
#include "app/StartUp.h"
#include "app/mainUnit.h"

int main(int argc, char** argv) {
  TKioskApplication app(argc, argv);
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
