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
  // "Sans Serif" names say sans; check them before anything else.
  if (NameHasAny(name, std::array{"Sans"})) {
    return NameHasAny(name, kMonoWords) ? QStringLiteral("DejaVu Sans Mono")
                                        : QStringLiteral("DejaVu Sans");
  }
  // The family the file declares says more than words in the name: "Century Gothic" is
  // \fswiss, a sans face, though "Century" alone names a serif one.
  switch (fontClass) {
    case FontClass::Modern:
      return QStringLiteral("DejaVu Sans Mono");
    case FontClass::Roman:
      return QStringLiteral("DejaVu Serif");
    case FontClass::Swiss:
      return QStringLiteral("DejaVu Sans");
    default:
      break;
  }
  if (NameHasAny(name, kMonoWords)) return QStringLiteral("DejaVu Sans Mono");
  if (NameHasAny(name, kSerifWords)) return QStringLiteral("DejaVu Serif");
  return QStringLiteral("DejaVu Sans");
}

QString MapInstalledFontFamily(const QString& name, FontClass fontClass) {
  return MapFontFamily(name, fontClass,
                       [](const QString& family) { return QFontDatabase::hasFamily(family); });
}

SymbolSet SymbolSetOf(const QString& name) {
  if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0) return SymbolSet::Symbol;
  if (name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive)) return SymbolSet::Wingdings;
  return SymbolSet::None;
}

char16_t SymbolCharacter(SymbolSet set, unsigned char byte) {
  switch (set) {
    case SymbolSet::Symbol:
      return byte == 0xB7 ? u'\u2022' : 0;
    case SymbolSet::Wingdings:
      switch (byte) {
        case 0x6C:
          return u'\u25CF';  // black circle
        case 0x6E:
          return u'\u25A0';  // black square
        case 0x71:
          return u'\u2751';  // shadowed white square
        case 0x76:
          return u'\u2756';  // black diamond minus white X
        case 0xA7:
          return u'\u25AA';  // small black square
        case 0xD8:
          return u'\u27A2';  // arrowhead
        case 0xFC:
          return u'\u2713';  // check mark
        default:
          return 0;
      }
    case SymbolSet::None:
      return 0;
  }
  return 0;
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
