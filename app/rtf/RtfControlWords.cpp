#include "app/rtf/RtfControlWords.h"

#include <algorithm>
#include <array>

#include "app/rtf/RtfFonts.h"

namespace rtf {

namespace {

constexpr char16_t Class(FontClass c) {
  return static_cast<char16_t>(c);
}

// Sorted by name for the binary search below.
constexpr std::array kWords = std::to_array<ControlWord>({
    {"annotation", Kw::SkipDest, 0},
    {"ansi", Kw::Ansi, 0},
    {"ansicpg", Kw::AnsiCpg, 0},
    {"b", Kw::Bold, 0},
    {"blue", Kw::Blue, 0},
    {"bullet", Kw::Char, u'\u2022'},
    {"caps", Kw::Caps, 0},
    {"cb", Kw::Background, 0},
    {"cell", Kw::Tab, 0},
    {"cf", Kw::Foreground, 0},
    {"chcbpat", Kw::Background, 0},
    {"colortbl", Kw::ColorTable, 0},
    {"cpg", Kw::CodePage, 0},
    {"deff", Kw::Deff, 0},
    {"deftab", Kw::DefTab, 0},
    {"dibitmap", Kw::OtherBlip, 0},
    {"dn", Kw::Sub, 0},
    {"emdash", Kw::Char, u'\u2014'},
    {"emfblip", Kw::OtherBlip, 0},
    {"emspace", Kw::Char, u'\u2003'},
    {"endash", Kw::Char, u'\u2013'},
    {"enspace", Kw::Char, u'\u2002'},
    {"f", Kw::Font, 0},
    {"fbidi", Kw::FontClass, Class(FontClass::Bidi)},
    {"fcharset", Kw::FontCharset, 0},
    {"fdecor", Kw::FontClass, Class(FontClass::Decor)},
    {"fi", Kw::FirstIndent, 0},
    {"fldinst", Kw::SkipDest, 0},
    {"fmodern", Kw::FontClass, Class(FontClass::Modern)},
    {"fnil", Kw::FontClass, Class(FontClass::Nil)},
    {"fonttbl", Kw::FontTable, 0},
    {"footer", Kw::SkipDest, 0},
    {"footerf", Kw::SkipDest, 0},
    {"footerl", Kw::SkipDest, 0},
    {"footerr", Kw::SkipDest, 0},
    {"footnote", Kw::SkipDest, 0},
    {"froman", Kw::FontClass, Class(FontClass::Roman)},
    {"fs", Kw::FontSize, 0},
    {"fscript", Kw::FontClass, Class(FontClass::Script)},
    {"fswiss", Kw::FontClass, Class(FontClass::Swiss)},
    {"ftech", Kw::FontClass, Class(FontClass::Tech)},
    {"green", Kw::Green, 0},
    {"header", Kw::SkipDest, 0},
    {"headerf", Kw::SkipDest, 0},
    {"headerl", Kw::SkipDest, 0},
    {"headerr", Kw::SkipDest, 0},
    {"highlight", Kw::Background, 0},
    {"i", Kw::Italic, 0},
    {"info", Kw::SkipDest, 0},
    {"jpegblip", Kw::JpegBlip, 0},
    {"ldblquote", Kw::Char, u'\u201C'},
    {"li", Kw::LeftIndent, 0},
    {"line", Kw::Line, 0},
    {"lquote", Kw::Char, u'\u2018'},
    {"ltrmark", Kw::Char, u'\u200E'},
    {"mac", Kw::Mac, 0},
    {"macpict", Kw::OtherBlip, 0},
    {"nestcell", Kw::Tab, 0},
    {"nonshppict", Kw::SkipDest, 0},
    {"nosupersub", Kw::NoSuperSub, 0},
    {"object", Kw::SkipDest, 0},
    {"page", Kw::Par, 0},
    {"par", Kw::Par, 0},
    {"pard", Kw::Pard, 0},
    {"pc", Kw::Pc, 0},
    {"pca", Kw::Pca, 0},
    {"pichgoal", Kw::PicHGoal, 0},
    {"picscalex", Kw::PicScaleX, 0},
    {"picscaley", Kw::PicScaleY, 0},
    {"pict", Kw::Pict, 0},
    {"picwgoal", Kw::PicWGoal, 0},
    {"plain", Kw::Plain, 0},
    {"pmmetafile", Kw::OtherBlip, 0},
    {"pn", Kw::SkipDest, 0},
    {"pngblip", Kw::PngBlip, 0},
    {"pntxta", Kw::SkipDest, 0},
    {"pntxtb", Kw::SkipDest, 0},
    {"qc", Kw::AlignCenter, 0},
    {"qd", Kw::AlignJustify, 0},
    {"qj", Kw::AlignJustify, 0},
    {"ql", Kw::AlignLeft, 0},
    {"qmspace", Kw::Char, u'\u2005'},
    {"qr", Kw::AlignRight, 0},
    {"rdblquote", Kw::Char, u'\u201D'},
    {"red", Kw::Red, 0},
    {"ri", Kw::RightIndent, 0},
    {"row", Kw::Par, 0},
    {"rquote", Kw::Char, u'\u2019'},
    {"rtlmark", Kw::Char, u'\u200F'},
    {"rxe", Kw::SkipDest, 0},
    {"sa", Kw::SpaceAfter, 0},
    {"sb", Kw::SpaceBefore, 0},
    {"scaps", Kw::SmallCaps, 0},
    {"sect", Kw::Par, 0},
    {"shppict", Kw::ShpPict, 0},
    {"sl", Kw::LineSpacing, 0},
    {"slmult", Kw::LineMultiple, 0},
    {"strike", Kw::Strike, 0},
    {"striked", Kw::Strike, 0},
    {"stylesheet", Kw::SkipDest, 0},
    {"sub", Kw::Sub, 0},
    {"super", Kw::Super, 0},
    {"tab", Kw::Tab, 0},
    {"tb", Kw::TabStop, 0},
    {"tc", Kw::SkipDest, 0},
    {"tqc", Kw::TabCenter, 0},
    {"tqdec", Kw::TabDecimal, 0},
    {"tqr", Kw::TabRight, 0},
    {"tx", Kw::TabStop, 0},
    {"txe", Kw::SkipDest, 0},
    {"u", Kw::U, 0},
    {"uc", Kw::Uc, 0},
    {"ul", Kw::Underline, 0},
    {"uld", Kw::Underline, 0},
    {"uldash", Kw::Underline, 0},
    {"uldashd", Kw::Underline, 0},
    {"uldashdd", Kw::Underline, 0},
    {"uldb", Kw::Underline, 0},
    {"ulhwave", Kw::Underline, 0},
    {"ulldash", Kw::Underline, 0},
    {"ulnone", Kw::UnderlineNone, 0},
    {"ulth", Kw::Underline, 0},
    {"ulthd", Kw::Underline, 0},
    {"ulthdash", Kw::Underline, 0},
    {"ulthdashd", Kw::Underline, 0},
    {"ulthdashdd", Kw::Underline, 0},
    {"ulthldash", Kw::Underline, 0},
    {"ululdbwave", Kw::Underline, 0},
    {"ulw", Kw::Underline, 0},
    {"ulwave", Kw::Underline, 0},
    {"up", Kw::Super, 0},
    {"v", Kw::Hidden, 0},
    {"wbitmap", Kw::OtherBlip, 0},
    {"wmetafile", Kw::OtherBlip, 0},
    {"xe", Kw::SkipDest, 0},
    {"zwbo", Kw::Char, u'\u200B'},
    {"zwj", Kw::Char, u'\u200D'},
    {"zwnj", Kw::Char, u'\u200C'},
});

constexpr bool NameLess(const ControlWord& a, const ControlWord& b) {
  return a.name < b.name;
}
static_assert(std::is_sorted(kWords.begin(), kWords.end(), NameLess));

constexpr ControlWord kUnknown{"", Kw::Unknown, 0};

}  // namespace

const ControlWord& FindControlWord(std::string_view name) {
  const auto it =
      std::lower_bound(kWords.begin(), kWords.end(), name,
                       [](const ControlWord& w, std::string_view n) { return w.name < n; });
  return it != kWords.end() && it->name == name ? *it : kUnknown;
}

}  // namespace rtf
