// Small pieces the screens share: destroying run-time controls and reading an id list entry.
#pragma once

#include <QWidget>
#include <string>

#include "app/mainUnit.h"

// Removes a run-time control. It may be the sender of the event being handled, so it is hidden
// at once and freed when control returns to the event loop.
void DestroyControl(QWidget* control);

// The id at `index` of a list of decimal texts.
int IdAt(const TIdList& ids, int index);
