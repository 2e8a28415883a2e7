#include "app/ScreenHelpers.h"

#include "dataset/DsPdxTable.h"

void DestroyControl(QWidget* control) {
  control->hide();
  control->deleteLater();
}

int IdAt(const TIdList& ids, int index) {
  return std::stoi(ids.at(static_cast<std::size_t>(index)));
}

void Refilter(TDsPdxTable& table, const std::string& text) {
  table.SetFiltered(false);
  table.SetFilter(text);
  table.SetFiltered(true);
}
