#include "app/rtf/RtfFonts.h"

#include <QFontDatabase>
#include <array>

namespace rtf {

namespace {

bool NameHasAny(const QString& name, const auto& words) {
  for (const char* w : words)
    if (name.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

QString MapFontFamily(const QString& name, FontClass fontClass,
                      const std::function<bool(const QString&)>& installed) {
  if (!name.isEmpty() && installed(name)) return name;
  static constexpr std::array kMonoWords{"Courier", "Mono",  "Consolas",
                                         "Console", "Fixed", "Typewriter"};
  static constexpr std::array kSerifWords{"Times",    "Serif",   "Roman",     "Georgia",
                                          "Garamond", "Cambria", "Palatino",  "Book Antiqua",
                                          "Century",  "Bookman", "Constantia"};
  // "Sans Serif" names say sans; check them before the serif words.
  if (NameHasAny(name, std::array{"Sans"})) {
    return NameHasAny(name, kMonoWords) ? QStringLiteral("DejaVu Sans Mono")
                                        : QStringLiteral("DejaVu Sans");
  }
  if (fontClass == FontClass::Modern || NameHasAny(name, kMonoWords))
    return QStringLiteral("DejaVu Sans Mono");
  if (fontClass == FontClass::Roman || NameHasAny(name, kSerifWords))
    return QStringLiteral("DejaVu Serif");
  return QStringLiteral("DejaVu Sans");
}

QString MapInstalledFontFamily(const QString& name, FontClass fontClass) {
  return MapFontFamily(name, fontClass,
                       [](const QString& family) { return QFontDatabase::hasFamily(family); });
}

void FontTable::Add(FontEntry entry) {
  const int number = entry.number;
  entries_.insert_or_assign(number, std::move(entry));
}

const FontEntry* FontTable::Find(int number) const {
  const auto it = entries_.find(number);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace rtf
