// Small pieces the screens share: reading an id list entry (DestroyControl is in ControlGroup.h).
#pragma once

#include <QWidget>
#include <string>

#include "app/mainUnit.h"

// The id at `index` of a list of decimal texts.
int IdAt(const TIdList& ids, int index);
