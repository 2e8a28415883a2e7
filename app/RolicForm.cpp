#include "app/RolicForm.h"

TfrmRolic* frmRolic = nullptr;

TfrmRolic::TfrmRolic(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmRolic"));
}
