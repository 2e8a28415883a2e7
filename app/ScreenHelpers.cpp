#include "app/ScreenHelpers.h"

#include <QFontMetrics>
#include <algorithm>

int IdAt(const TIdList& ids, int index) {
  return std::stoi(ids.at(static_cast<std::size_t>(index)));
}

void FitCaptionWidth(TLabel* label, const QFont& font, int width) {
  constexpr int kSmallest = 8;
  QFont f = font;
  const QStringList lines = label->text().split(QChar(10));
  const auto widest = [&lines](const QFont& candidate) {
    const QFontMetrics metrics(candidate);
    int w = 0;
    for (const QString& line : lines) w = std::max(w, metrics.horizontalAdvance(line));
    return w;
  };
  while (f.pixelSize() > kSmallest && widest(f) > width) f.setPixelSize(f.pixelSize() - 1);
  label->SetLabelFont(f);
}

THiddenWhileBuilt::THiddenWhileBuilt(QWidget* content)
    : content_(content), wasShown_(!content->isHidden()) {
  if (wasShown_) content_->hide();
}

THiddenWhileBuilt::~THiddenWhileBuilt() {
  if (wasShown_) content_->show();
}
