// Small pieces the screens share: reading an id list entry (DestroyControl is in ControlGroup.h).
#pragma once

#include <QWidget>
#include <string>

#include "app/mainUnit.h"

// The id at `index` of a list of decimal texts.
int IdAt(const TIdList& ids, int index);

// Gives the label `font`, made a pixel smaller at a time (down to 8) until the widest line of its
// caption, measured in the font it is drawn with, ends within `width` pixels of its left edge.
void FitCaptionWidth(TLabel* label, const QFont& font, int width);
