#include "tools/pdxtool/TableDefinition.h"

#include <algorithm>

#include "engine/DsLocale.h"
#include "paradox/PdxField.h"
#include "tools/pdxtool/TableText.h"

namespace {

// A Paradox type letter: its field type, the SIZE it takes (none for the fixed-width types, whose
// width alone may be given) and the first level whose files hold it.
struct TTypeLetter {
  const char* Letter;
  TFieldType Type;
  const char* Name;
  int Width;  // fixed slot width, 0 when SIZE gives it
  int MinSize, MaxSize;
  int MinLevel;
};

// Paradox 3.5 files know A N $ S D; Paradox 4 added the memo and blob types; Paradox 5 the rest.
// A memo keeps at least one character in its leader; the other blob slots may be the bare
// 10-byte reference.
constexpr TTypeLetter kLetters[] = {
    {"A", ftString, "alpha", 0, 1, 255, 3},
    {"D", ftDate, "date", 4, 0, 0, 3},
    {"S", ftSmallint, "short", 2, 0, 0, 3},
    {"$", ftCurrency, "currency", 8, 0, 0, 3},
    {"N", ftFloat, "number", 8, 0, 0, 3},
    {"M", ftMemo, "memo", 0, 11, 250, 4},
    {"B", ftBlob, "binary", 0, 10, 250, 4},
    {"F", ftFmtMemo, "formatted memo", 0, 10, 250, 4},
    {"O", ftParadoxOle, "OLE", 0, 10, 250, 4},
    {"G", ftGraphic, "graphic", 0, 10, 250, 4},
    {"I", ftInteger, "long", 4, 0, 0, 5},
    {"L", ftBoolean, "logical", 1, 0, 0, 5},
    {"T", ftTime, "time", 4, 0, 0, 5},
    {"@", ftDateTime, "timestamp", 8, 0, 0, 5},
    {"+", ftAutoInc, "autoincrement", 4, 0, 0, 5},
    {"#", ftBCD, "BCD", 0, 0, 32, 5},
    {"Y", ftBytes, "bytes", 0, 1, 255, 5},
};

const TTypeLetter* FindLetter(const std::string& text) {
  for (const auto& l : kLetters) {
    if (text == l.Letter) return &l;
  }
  return nullptr;
}

bool IsDigits(const std::string& text) {
  return !text.empty() && text.size() <= 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct TColumn {
  std::string Name;  // UTF-8
  std::string Type;
  std::optional<int> Size;
};

// FIELD:TYPE[:SIZE], read from the right so that a name may hold colons.
std::optional<std::string> SplitColumn(const std::string& column, TColumn& out) {
  std::string rest = column;
  std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return "'" + column + "' is not FIELD:TYPE[:SIZE]";
  if (IsDigits(rest.substr(colon + 1))) {
    out.Size = std::stoi(rest.substr(colon + 1));
    rest.resize(colon);
    colon = rest.rfind(':');
    if (colon == std::string::npos) return "'" + column + "' is not FIELD:TYPE[:SIZE]";
  }
  out.Type = rest.substr(colon + 1);
  out.Name = rest.substr(0, colon);
  if (out.Name.empty()) return "'" + column + "' names no field";
  return std::nullopt;
}

// The slot width or BCD places of the field, checked against its type.
std::optional<std::string> SizeOf(const TColumn& column, const TTypeLetter& letter,
                                  std::uint16_t& size) {
  const std::string what = "field '" + column.Name + "': ";
  if (letter.Width != 0) {
    if (column.Size && *column.Size != letter.Width) {
      return what + letter.Name + " fields are " + std::to_string(letter.Width) +
             " bytes wide, not " + std::to_string(*column.Size);
    }
    size = static_cast<std::uint16_t>(letter.Width);
    return std::nullopt;
  }
  const std::string range = std::to_string(letter.MinSize) + "-" + std::to_string(letter.MaxSize);
  const char* kind = letter.Type == ftBCD ? " decimal places " : " size ";
  if (!column.Size) return what + letter.Name + " fields need a SIZE (" + range + ")";
  if (*column.Size < letter.MinSize || *column.Size > letter.MaxSize) {
    return what + letter.Name + kind + std::to_string(*column.Size) + " is outside " + range;
  }
  size = static_cast<std::uint16_t>(*column.Size);
  return std::nullopt;
}

}  // namespace

const char* PdxTypeLetter(std::uint8_t typeByte) {
  for (const auto& l : kLetters) {
    if (FieldTypeToPdxType(l.Type) == typeByte) return l.Letter;
  }
  return "?";
}

std::optional<std::string> BuildTableDef(const std::vector<std::string>& columns, int level,
                                         int blockSizeK, CP_TYPE codePage, TPdxTableDef& def) {
  def = {};
  def.Level = static_cast<std::int16_t>(level);
  def.BlockSizeUnits = static_cast<std::uint8_t>(blockSizeK);
  if (columns.size() > 255) return "a table holds at most 255 fields";
  int recordSize = 0;
  for (const std::string& text : columns) {
    TColumn column;
    if (auto problem = SplitColumn(text, column)) return problem;
    const TTypeLetter* letter = FindLetter(column.Type);
    if (!letter) return "field '" + column.Name + "': unknown type '" + column.Type + "'";
    if (level < letter->MinLevel) {
      return "field '" + column.Name + "': " + letter->Name + " fields need level " +
             std::to_string(letter->MinLevel) + " or above";
    }
    TPdxFieldDef field;
    field.Type = letter->Type;
    if (auto problem = SizeOf(column, *letter, field.Size)) return problem;
    if (auto problem = ToTableText(column.Name, codePage, field.Name)) {
      return "field name '" + column.Name + "' " + *problem;
    }
    if (field.Name.size() > kMaxFieldNameLength) {
      return "field name '" + column.Name + "' is longer than " +
             std::to_string(kMaxFieldNameLength) + " characters";
    }
    for (const auto& earlier : def.Fields) {
      if (AnsiCompareText(earlier.Name, field.Name) == 0) {
        return "duplicate field name '" + column.Name + "'";
      }
    }
    recordSize += PdxSlotWidth(field);
    def.Fields.push_back(std::move(field));
  }
  const int blockBytes = blockSizeK * 1024;
  if (recordSize > blockBytes - 6) {
    return "records of " + std::to_string(recordSize) + " bytes do not fit a block of " +
           std::to_string(blockBytes) + " bytes";
  }
  return std::nullopt;
}

std::optional<std::string> SetTableKey(const std::vector<std::string>& columns, int keyFields,
                                       TPdxTableDef& def) {
  if (keyFields > static_cast<int>(def.Fields.size())) {
    return "--key " + std::to_string(keyFields) + " names more fields than the table has";
  }
  for (int i = 0; i < keyFields; ++i) {
    const auto& field = def.Fields[static_cast<std::size_t>(i)];
    if (IsBlobFieldType(field.Type)) {
      TColumn column;
      SplitColumn(columns[static_cast<std::size_t>(i)], column);
      return "field '" + column.Name + "': a memo or blob field cannot be part of the key";
    }
  }
  def.KeyFields = static_cast<std::uint8_t>(keyFields);
  return std::nullopt;
}
