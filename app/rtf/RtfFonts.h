// The font table of an RTF file and the mapping of its fonts onto installed families.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>

namespace rtf {

// The family class a font table entry declares (\fnil, \froman, \fswiss, \fmodern, ...).
enum class FontClass : std::uint8_t { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };

// Symbol fonts whose list bullets are shown as the Unicode characters they draw.
enum class SymbolSet : std::uint8_t { None, Symbol, Wingdings };

struct FontEntry {
  int number = 0;
  FontClass fontClass = FontClass::Nil;
  int codePage = 0;            // 0: the document's code page
  bool symbolCharset = false;  // \fcharset2
  SymbolSet symbols = SymbolSet::None;
  QString name;
  QString family;  // the installed family it is shown in
};

// Picks the installed family for a font: the font itself when installed, otherwise a DejaVu
// family of the same kind (serif, monospace or sans), as a "Sans" in its name, else its
// declared family (\froman, \fswiss, \fmodern), else the words of its name say.
QString MapFontFamily(const QString& name, FontClass fontClass,
                      const std::function<bool(const QString&)>& installed);

// MapFontFamily over the families QFontDatabase knows.
QString MapInstalledFontFamily(const QString& name, FontClass fontClass);

// The symbol set of a symbol-charset font of that name.
SymbolSet SymbolSetOf(const QString& name);

// The character a byte draws in a symbol font, where it is one of the bullets word processors
// use; 0 otherwise, and the byte is shown as text of the Latin page.
char16_t SymbolCharacter(SymbolSet set, unsigned char byte);

class FontTable {
 public:
  void Add(FontEntry entry);
  const FontEntry* Find(int number) const;
  void Clear() { entries_.clear(); }

 private:
  std::map<int, FontEntry> entries_;
};

}  // namespace rtf
