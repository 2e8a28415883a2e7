// Small pieces the screens share: destroying run-time controls, reading an id list entry and
// relinking a table by a filter text.
#pragma once

#include <QWidget>
#include <string>

#include "app/mainUnit.h"

class TDsPdxTable;

// Removes a run-time control. It may be the sender of the event being handled, so it is hidden
// at once and freed when control returns to the event loop.
void DestroyControl(QWidget* control);

// The id at `index` of a list of decimal texts.
int IdAt(const TIdList& ids, int index);

// The catalogue's three steps: filtering off, the new text, filtering on.
void Refilter(TDsPdxTable& table, const std::string& text);
