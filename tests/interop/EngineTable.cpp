#include "tests/interop/EngineTable.h"

#include <algorithm>
#include <cstring>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsCustomHeader.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxTableDef.h"

namespace interop {

namespace {

constexpr int kBCDPrecision = 32;

struct KindType {
  Kind kind;
  TFieldType type;
};
constexpr KindType kKindTypes[] = {
    {Kind::Alpha, ftString},    {Kind::Date, ftDate},         {Kind::Short, ftSmallint},
    {Kind::Long, ftInteger},    {Kind::Currency, ftCurrency}, {Kind::Number, ftFloat},
    {Kind::Logical, ftBoolean}, {Kind::Time, ftTime},         {Kind::Timestamp, ftDateTime},
    {Kind::AutoInc, ftAutoInc}, {Kind::BCD, ftBCD},           {Kind::Bytes, ftBytes},
};

TFieldType TypeOf(Kind kind) {
  for (const KindType& k : kKindTypes)
    if (k.kind == kind) return k.type;
  return ftUnknown;
}

bool KindOf(TFieldType type, Kind& kind) {
  for (const KindType& k : kKindTypes)
    if (k.type == type) {
      kind = k.kind;
      return true;
    }
  return false;
}

int Nibble(const std::uint8_t* digits, int i) {
  return i % 2 == 0 ? digits[i / 2] >> 4 : digits[i / 2] & 0x0F;
}

}  // namespace

void EncodeBCD(const std::string& text, int places, std::uint8_t* bcd) {
  std::memset(bcd, 0, 18);
  const bool negative = !text.empty() && text[0] == '-';
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits += c;
  bcd[0] = kBCDPrecision;
  bcd[1] = static_cast<std::uint8_t>((negative ? 0x80 : 0) | places);
  // The last digit of the text is the last of the 32.
  const int first = kBCDPrecision - static_cast<int>(digits.size());
  for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
    const int at = first + i;
    const auto d = static_cast<std::uint8_t>(digits[static_cast<std::size_t>(i)] - '0');
    bcd[2 + at / 2] |= at % 2 == 0 ? static_cast<std::uint8_t>(d << 4) : d;
  }
}

std::string DecodeBCD(const std::uint8_t* bcd) {
  const int places = bcd[1] & 0x3F;
  std::string whole, fraction;
  // A nibble above 9 is shown as the character that far after '0', as pxlib shows it.
  for (int i = 0; i < bcd[0]; ++i)
    (i < bcd[0] - places ? whole : fraction) += static_cast<char>('0' + Nibble(bcd + 2, i));
  const std::size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
  const std::string text =
      ((bcd[1] & 0x80) != 0 ? "-" : "") + whole + (places > 0 ? "." + fraction : "");
  return CanonicalDecimal(text, places);
}

TEngineCode EngineCreate(const std::string& path, const std::vector<Column>& columns,
                         std::int16_t level, std::uint8_t blockUnits, std::uint8_t codePage,
                         Cursor& cursor) {
  TPdxTableDef def;
  def.Level = level;
  def.BlockSizeUnits = blockUnits;
  for (const Column& column : columns)
    def.Fields.push_back(
        {column.name, TypeOf(column.kind), static_cast<std::uint16_t>(column.size)});
  std::uint8_t parameters[kOpenDescriptorSize] = {1};  // the create marker
  parameters[kOpenDescriptorCodePage] = codePage;
  TPdxHandle* made = nullptr;
  const TEngineCode code = PdxOpenTable(path, false, false, parameters, made, &def);
  cursor.reset(made);
  return code;
}

TEngineCode EngineAppend(TPdxHandle* cursor, const std::vector<Column>& columns, const Row& row) {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
  if (TEngineCode code = PdxInitRecord(cursor, record.data())) return code;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (!row[c] || columns[c].kind == Kind::AutoInc) continue;
    const Value& value = *row[c];
    const int number = static_cast<int>(c) + 1;
    TEngineCode code = ecOk;
    switch (columns[c].kind) {
      case Kind::Alpha:
      case Kind::Bytes:
        code = PdxPutField(cursor, number, record.data(), std::get<std::string>(value).c_str());
        break;
      case Kind::BCD: {
        std::uint8_t bcd[18];
        EncodeBCD(std::get<std::string>(value), columns[c].size, bcd);
        code = PdxPutField(cursor, number, record.data(), bcd);
        break;
      }
      case Kind::Short: {
        const auto v = static_cast<std::int16_t>(std::get<std::int64_t>(value));
        code = PdxPutField(cursor, number, record.data(), &v);
        break;
      }
      case Kind::Logical: {
        const auto v = static_cast<std::uint16_t>(std::get<std::int64_t>(value));
        code = PdxPutField(cursor, number, record.data(), &v);
        break;
      }
      case Kind::Date:
      case Kind::Long:
      case Kind::Time:
      case Kind::AutoInc: {
        const auto v = static_cast<std::int32_t>(std::get<std::int64_t>(value));
        code = PdxPutField(cursor, number, record.data(), &v);
        break;
      }
      case Kind::Currency:
      case Kind::Number:
      case Kind::Timestamp:
        code = PdxPutField(cursor, number, record.data(), &std::get<double>(value));
        break;
    }
    if (code != ecOk) return code;
  }
  return PdxAppendRecord(cursor, record.data());
}

TEngineCode EngineDelete(TPdxHandle* cursor, int n) {
  if (TEngineCode code = PdxGotoRecord(cursor, n)) return code;
  return PdxDeleteRecord(cursor);
}

TEngineCode EngineRead(const std::string& path, std::uint8_t codePage, Table& table,
                       std::int32_t& recordCount) {
  table = {};
  std::uint8_t parameters[kOpenDescriptorSize] = {};
  parameters[kOpenDescriptorCodePage] = codePage;
  TPdxHandle* opened = nullptr;
  if (TEngineCode code = PdxOpenTable(path, true, false, parameters, opened)) return code;
  const Cursor cursor(opened);
  TDsCustomHeader* header = cursor->Header.get();
  for (int i = 0; i < header->FieldCount(); ++i) {
    TDsCustomField* field = header->FieldByIndex(i);
    Column column{field->GetName(), Kind::Alpha, 0};
    if (!KindOf(field->GetFieldType(), column.kind)) return ecInvalidFieldType;
    if (column.kind == Kind::Alpha || column.kind == Kind::Bytes) column.size = field->GetSize();
    if (column.kind == Kind::BCD) column.size = field->GetPlaces();
    table.columns.push_back(column);
  }
  if (TEngineCode code = PdxGetRecordCount(cursor.get(), recordCount)) return code;

  std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
  std::vector<std::uint8_t> value(256 + 1);
  PdxFirst(cursor.get());
  TEngineCode code;
  while ((code = PdxGetNextRecord(cursor.get(), record.data(), nullptr)) == ecOk) {
    Row row;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      const Column& column = table.columns[c];
      std::fill(value.begin(), value.end(), 0);
      bool blank = false;
      if (TEngineCode got = PdxGetField(cursor.get(), static_cast<int>(c) + 1, record.data(),
                                        value.data(), blank))
        return got;
      if (blank) {
        row.emplace_back();
        continue;
      }
      switch (column.kind) {
        case Kind::Alpha:
          row.emplace_back(std::string(reinterpret_cast<const char*>(value.data())));
          break;
        case Kind::Bytes:
          row.emplace_back(std::string(reinterpret_cast<const char*>(value.data()),
                                       static_cast<std::size_t>(column.size)));
          break;
        case Kind::BCD:
          row.emplace_back(DecodeBCD(value.data()));
          break;
        case Kind::Short: {
          std::int16_t v;
          std::memcpy(&v, value.data(), sizeof v);
          row.emplace_back(static_cast<std::int64_t>(v));
          break;
        }
        case Kind::Logical: {
          std::uint16_t v;
          std::memcpy(&v, value.data(), sizeof v);
          row.emplace_back(static_cast<std::int64_t>(v));
          break;
        }
        case Kind::Date:
        case Kind::Long:
        case Kind::Time:
        case Kind::AutoInc: {
          std::int32_t v;
          std::memcpy(&v, value.data(), sizeof v);
          row.emplace_back(static_cast<std::int64_t>(v));
          break;
        }
        case Kind::Currency:
        case Kind::Number:
        case Kind::Timestamp: {
          double v;
          std::memcpy(&v, value.data(), sizeof v);
          row.emplace_back(v);
          break;
        }
      }
    }
    table.rows.push_back(std::move(row));
  }
  return code == ecEndOfFile ? TEngineCode{ecOk} : code;
}

}  // namespace interop
