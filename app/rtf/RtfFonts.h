// The font table of an RTF file and the mapping of its fonts onto installed families.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>

namespace rtf {

// The family class a font table entry declares (\fnil, \froman, \fswiss, \fmodern, ...).
enum class FontClass : std::uint8_t { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };

struct FontEntry {
  int number = 0;
  FontClass fontClass = FontClass::Nil;
  int codePage = 0;  // 0: the document's code page
  QString name;
  QString family;  // the installed family it is shown in
};

// Picks the installed family for a font: the font itself when installed, otherwise a DejaVu
// family of the same kind (serif, monospace or sans).
QString MapFontFamily(const QString& name, FontClass fontClass,
                      const std::function<bool(const QString&)>& installed);

// MapFontFamily over the families QFontDatabase knows.
QString MapInstalledFontFamily(const QString& name, FontClass fontClass);

class FontTable {
 public:
  void Add(FontEntry entry);
  const FontEntry* Find(int number) const;
  void Clear() { entries_.clear(); }

 private:
  std::map<int, FontEntry> entries_;
};

}  // namespace rtf
