#include "tools/pdxtool/TableDump.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "engine/Win1251.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/BlobPieces.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/ValueText.h"

namespace {

template <typename T>
T Decoded(const std::vector<std::uint8_t>& value) {
  T v;
  std::memcpy(&v, value.data(), sizeof v);
  return v;
}

void WriteOptional(TRecordWriter& writer, const std::optional<std::string>& text) {
  if (text) {
    writer.Literal(*text);
  } else {
    writer.Null();
  }
}

// Writes the value of field `field` (number `fieldNumber`) whose decoded form is in `value`.
TEngineCode WriteValue(TDsCustomField& field, int fieldNumber, const std::uint8_t* record,
                       const std::vector<std::uint8_t>& value, TBlobPieces& blob,
                       TRecordWriter& writer) {
  switch (BaseFieldType(field.GetFieldType())) {
    case ftString:
    case ftWideString:
      writer.String(Win1251ToUtf8(reinterpret_cast<const char*>(value.data())));
      return ecOk;
    case ftSmallint:
      writer.Literal(std::to_string(Decoded<std::int16_t>(value)));
      return ecOk;
    case ftWord:
      writer.Literal(std::to_string(Decoded<std::uint16_t>(value)));
      return ecOk;
    case ftInteger:
    case ftAutoInc:
      writer.Literal(std::to_string(Decoded<std::int32_t>(value)));
      return ecOk;
    case ftBoolean:
      writer.Literal(Decoded<std::uint16_t>(value) != 0 ? "true" : "false");
      return ecOk;
    case ftFloat:
    case ftCurrency:
      WriteOptional(writer, NumberText(Decoded<double>(value)));
      return ecOk;
    case ftBCD:
      WriteOptional(writer, NumberText(field.GetAsFloat(record)));
      return ecOk;
    case ftDate:
      writer.String(DateText(Decoded<std::int32_t>(value)));
      return ecOk;
    case ftTime:
      writer.String(TimeText(Decoded<std::int32_t>(value)));
      return ecOk;
    case ftDateTime:
      if (auto text = TimestampText(Decoded<double>(value))) {
        writer.String(*text);
      } else {
        writer.Null();
      }
      return ecOk;
    case ftMemo:
    case ftFmtMemo:
      blob.Select(record, fieldNumber, TBlobPieces::TForm::Text);
      return writer.String(blob);
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
      blob.Select(record, fieldNumber, TBlobPieces::TForm::Base64);
      return writer.String(blob);
    default:  // bytes and types this engine does not know: the raw slot
      writer.String(HexText(value.data(), field.GetSize()));
      return ecOk;
  }
}

}  // namespace

TEngineCode DumpTable(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                      TRecordWriter& writer, TFileFault& fault) {
  TOpenTable table(fault);
  if (TEngineCode rc = table.Open(path, codePage, filter)) return rc;
  TPdxHandle* cursor = table.Cursor();
  auto& fields = cursor->Header->Fields;

  std::vector<std::string> names;
  std::size_t valueBytes = 32;  // the fixed decoded forms need at most 18
  for (auto& field : fields) {
    names.push_back(Win1251ToUtf8(field->GetName()));
    valueBytes = std::max<std::size_t>(valueBytes, field->GetSize() + 1u);
  }
  writer.BeginTable(names);

  std::vector<std::uint8_t> record = table.RecordBuffer();
  std::vector<std::uint8_t> value(valueBytes);
  TBlobPieces blob(cursor);
  TEngineCode rc;
  while ((rc = PdxGetNextRecord(cursor, record.data(), nullptr)) == ecOk) {
    writer.Output().BeginRecord();
    writer.BeginRecord();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int fieldNumber = static_cast<int>(i) + 1;
      bool isBlank = false;
      if ((rc = PdxGetField(cursor, fieldNumber, record.data(), value.data(), isBlank))) return rc;
      if (isBlank) {
        writer.Null();
        continue;
      }
      if ((rc = WriteValue(*fields[i], fieldNumber, record.data(), value, blob, writer))) {
        return rc;
      }
    }
    writer.EndRecord();
    writer.Output().EndRecord();
  }
  if (rc == ecEndOfFile) return ecOk;
  return rc;
}
