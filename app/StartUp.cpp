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
  dm = new Tdm(frmMain->LinksEnabled);
  frmRolic = new TfrmRolic;
  Form1 = new TForm1;
}

void DestroyKioskForms() {
  delete Form1;
  Form1 = nullptr;
  delete frmRolic;
  frmRolic = nullptr;
  delete frmMain;
  frmMain = nullptr;
  delete dm;
  dm = nullptr;
  delete frmRes;
  frmRes = nullptr;
}
