// The control words the reader acts on, looked up by name. Words not listed are ignored, so
// the text around them still shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtf {

enum class Kw : std::uint8_t {
  Unknown,
  // document
  Ansi,
  Mac,
  Pc,
  Pca,
  AnsiCpg,
  Deff,
  DefTab,
  Uc,
  U,
  // destinations
  FontTable,
  ColorTable,
  Pict,
  ShpPict,
  SkipDest,
  // font table entries
  FontClass,
  FontCharset,
  CodePage,
  Font,
  // colour table entries
  Red,
  Green,
  Blue,
  // pictures
  PngBlip,
  JpegBlip,
  OtherBlip,
  PicWGoal,
  PicHGoal,
  PicScaleX,
  PicScaleY,
  // character formatting
  Plain,
  Bold,
  Italic,
  Underline,
  UnderlineNone,
  Strike,
  FontSize,
  Foreground,
  Background,
  Hidden,
  Super,
  Sub,
  NoSuperSub,
  Caps,
  SmallCaps,
  // paragraph formatting
  Pard,
  AlignLeft,
  AlignCenter,
  AlignRight,
  AlignJustify,
  LeftIndent,
  RightIndent,
  FirstIndent,
  SpaceBefore,
  SpaceAfter,
  LineSpacing,
  LineMultiple,
  TabStop,
  TabRight,
  TabCenter,
  TabDecimal,
  // tables
  InTable,
  RowDefaults,
  RowGap,
  RowLeft,
  RowAlign,
  CellX,
  CellBorder,
  OtherBorder,
  BorderStyle,
  BorderNone,
  BorderWidth,
  BorderColour,
  CellShading,
  CellMergeFirst,
  CellMerged,
  CellVMergeFirst,
  CellVMerged,
  Cell,
  Row,
  // breaks and special characters
  Par,
  Line,
  Tab,
  Char,
};

struct ControlWord {
  std::string_view name;
  Kw kw;
  // The character of Kw::Char; the family class of Kw::FontClass; the side of Kw::CellBorder
  // (top, left, bottom, right); the alignment of Kw::RowAlign (left, centre, right); 1 for the
  // double line of Kw::BorderStyle.
  char16_t value;
};

// The entry for `name`, or one with Kw::Unknown.
const ControlWord& FindControlWord(std::string_view name);

}  // namespace rtf
