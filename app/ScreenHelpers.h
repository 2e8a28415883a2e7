// Small pieces the screens share: reading an id list entry, fitting a caption, building controls
// out of sight (DestroyControl is in ControlGroup.h).
#pragma once

#include <QWidget>
#include <string>

#include "app/mainUnit.h"

// The id at `index` of a list of decimal texts.
int IdAt(const TIdList& ids, int index);

// Gives the label `font`, made a pixel smaller at a time (down to 8) until the widest line of its
// caption, measured in the font it is drawn with, ends within `width` pixels of its left edge.
void FitCaptionWidth(TLabel* label, const QFont& font, int width);

// Keeps `content` hidden while a screen builds its controls in it and shows it again after, when
// it was shown. Each control shown in a visible parent makes Qt ask the window system where the
// pointer is (on X a round trip to the server: a screen of cards made a hundred); controls shown
// in a hidden parent cost nothing until the parent is shown, once.
class THiddenWhileBuilt {
 public:
  explicit THiddenWhileBuilt(QWidget* content);
  ~THiddenWhileBuilt();
  THiddenWhileBuilt(const THiddenWhileBuilt&) = delete;
  THiddenWhileBuilt& operator=(const THiddenWhileBuilt&) = delete;

 private:
  QWidget* content_;
  bool wasShown_;
};
