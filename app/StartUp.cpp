#include "app/StartUp.h"

#include "app/glimvex.h"
#include "app/mainUnit.h"
#include "app/resUnit.h"
#include "app/rolic.h"
#include "catalogue/dmUnit.h"

void CreateKioskForms() {
  LoadStockResources();
  frmMain = new TfrmMain;
  frmRes = new TfrmRes;
  // The data module re-filters tTel and tLink in its scroll handlers only while the window's
  // LinksEnabled is set (BrowsingState.h), which it holds by reference from here on.
  dm = new Tdm(frmMain->LinksEnabled);
  frmRolic = new TfrmRolic;
  Form1 = new TForm1;
}

// The data module goes before the main window, whose LinksEnabled it holds by reference.
void DestroyKioskForms() {
  delete Form1;
  Form1 = nullptr;
  delete frmRolic;
  frmRolic = nullptr;
  delete dm;
  dm = nullptr;
  delete frmRes;
  frmRes = nullptr;
  delete frmMain;
  frmMain = nullptr;
}
