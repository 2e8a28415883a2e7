#include "app/ScreenHelpers.h"

int IdAt(const TIdList& ids, int index) {
  return std::stoi(ids.at(static_cast<std::size_t>(index)));
}
