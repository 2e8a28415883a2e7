#include "FilterFixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "paradox/PdxField.h"
#include "paradox/PdxHeader.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace filtertest {

namespace {

// Encodes one cell into its slot of `record` through a descriptor of the column.
void EncodeCell(TPdxField& field, const TCell& cell, std::uint8_t* record) {
  if (std::holds_alternative<std::monostate>(cell)) {
    field.SetData(nullptr, record);
  } else if (const auto* s = std::get_if<std::string>(&cell)) {
    field.SetData(s->c_str(), record);
  } else if (const auto* raw = std::get_if<std::vector<std::uint8_t>>(&cell)) {
    field.SetData(raw->data(), record);
  } else if (const auto* b = std::get_if<bool>(&cell)) {
    const std::uint16_t word = *b ? 1 : 0;
    field.SetData(&word, record);
  } else {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_arithmetic_v<T>) field.SetData(&v, record);
        },
        cell);
  }
}

std::vector<std::unique_ptr<TPdxField>> MakeFields(TPdxHeader* header,
                                                   const std::vector<TColumn>& columns,
                                                   std::int32_t& recordSize) {
  std::vector<std::unique_ptr<TPdxField>> fields;
  std::uint16_t offset = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto field = std::make_unique<TPdxField>(header, columns[i].PdxType, columns[i].Size);
    field->SetName(columns[i].Name);
    field->FieldIndex = static_cast<std::int16_t>(i);
    field->FieldOffset = offset;
    offset = static_cast<std::uint16_t>(offset + field->GetSize());
    fields.push_back(std::move(field));
  }
  recordSize = offset;
  return fields;
}

}  // namespace

std::vector<std::uint8_t> EncodeRecord(const std::vector<TColumn>& columns, const TRow& row) {
  std::int32_t recordSize = 0;
  auto fields = MakeFields(nullptr, columns, recordSize);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(recordSize));
  for (std::size_t c = 0; c < columns.size(); ++c)
    EncodeCell(*fields[c], c < row.size() ? row[c] : TCell{}, record.data());
  return record;
}

void WritePdxTable(const std::string& path, const std::vector<TColumn>& columns,
                   const std::vector<TRow>& rows, std::size_t perBlock) {
  testsupport::PdxTableSpec layout;
  for (const TColumn& column : columns)
    layout.fields.push_back({column.PdxType, column.Size, column.Name});
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r % perBlock == 0) layout.blocks.emplace_back();
    layout.blocks.back().records.push_back(EncodeRecord(columns, rows[r]));
  }
  testsupport::WriteFileBytes(path, testsupport::PdxBuildTable(layout));
}

std::unique_ptr<TFlatTable> TFlatTable::Make(const std::string& path,
                                             const std::vector<TColumn>& columns,
                                             const std::vector<TRow>& rows, int cacheCapacity) {
  std::vector<std::uint8_t> bytes;
  for (const TRow& row : rows) {
    const std::vector<std::uint8_t> record = EncodeRecord(columns, row);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  testsupport::WriteFileBytes(path, bytes);
  return std::make_unique<TFlatTable>(path, columns, static_cast<std::int32_t>(rows.size()),
                                      cacheCapacity);
}

TFlatTable::TFlatTable(const std::string& path, const std::vector<TColumn>& columns,
                       std::int32_t count, int cacheCapacity)
    : TDsCustomHandle(path, true, false, nullptr), count_(count) {
  auto header = std::make_unique<TPdxHeader>(this, &FileHandle);  // header size 0
  for (auto& field : MakeFields(header.get(), columns, recordSize_))
    header->AddField(std::move(field));
  Header = std::move(header);
  AllocCache(cacheCapacity);
  GoBeforeFirst();
}

TFlatTable::~TFlatTable() {
  Header.reset();
  FreeCache();
  ClearFilter();
}

void TFlatTable::ReadRecord(std::int32_t n) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(RecordSize()));
  GoToRecord(n);
  ASSERT_EQ(ReadCurrent(image.data(), nullptr), 0) << "record " << n;
}

std::string Describe(const TDsToken& t) {
  std::ostringstream out;
  out.precision(15);
  switch (t.Kind) {
    case tkNone:
      return "invalid";
    case tkNull:
      return "null";
    case tkBoolean:
      return t.Boolean ? "true" : "false";
    case tkInteger:
      out << "int " << t.Integer;
      break;
    case tkFloat:
      out << "float " << t.Float;
      break;
    case tkDate:
      out << "date " << t.Float;
      break;
    case tkTime:
      out << "time " << t.Float;
      break;
    case tkDateTime:
      out << "datetime " << t.Float;
      break;
    case tkString:
      out << "'" << t.Str() << "'";
      break;
    case tkField:
      out << "field(" << t.Field->GetName() << ")";
      break;
    case tkFunction:
      out << "fn(" << t.Function->Name << ")";
      break;
    default: {
      static constexpr const char* kTexts[] = {
          "",  "(", ")",  ",",  "",    "",   "",    "",    "",  "",  "",  "=", "<>",
          ">", "<", ">=", "<=", "AND", "OR", "XOR", "NOT", "+", "-", "*", "/"};
      if (t.Kind < std::size(kTexts)) return kTexts[t.Kind];
      out << "kind " << int(t.Kind);
    }
  }
  return out.str();
}

std::string DescribeTokens(const TDsDbParser& parser) {
  const auto& tokens = parser.Tokens();
  std::string text;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!text.empty()) text += ' ';
    text += Describe(tokens[i]);
  }
  return text;
}

TLocaleScope::TLocaleScope(TDsLocaleSettings settings) : saved_(TDsLocale::Install(settings)) {}

TLocaleScope::~TLocaleScope() {
  TDsLocale::Install(saved_);
}

TDsLocaleSettings TLocaleScope::Defaults() {
  TDsLocaleSettings s;
  s.IcuLocale = "";
  s.DecimalSeparator = '.';
  s.ShortDateFormat = "dd.mm.yyyy";
  s.DateSeparator = '.';
  s.ShortTimeFormat = "hh:nn";
  s.TimeSeparator = ':';
  return s;
}

}  // namespace filtertest
