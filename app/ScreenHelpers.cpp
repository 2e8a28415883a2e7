#include "app/ScreenHelpers.h"

void DestroyControl(QWidget* control) {
  control->hide();
  control->deleteLater();
}

int IdAt(const TIdList& ids, int index) {
  return std::stoi(ids.at(static_cast<std::size_t>(index)));
}
