#include "app/ControlGroup.h"

void DestroyControl(QWidget* control) {
  control->hide();
  control->deleteLater();
}
