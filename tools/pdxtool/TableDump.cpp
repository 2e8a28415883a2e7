#include "tools/pdxtool/TableDump.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "engine/Win1251.h"
#include "tools/pdxtool/RawHeader.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/BlobFiles.h"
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
                       const std::vector<std::uint8_t>& value, TBlobPieces& blob, TTableText& text,
                       TRecordWriter& writer) {
  switch (BaseFieldType(field.GetFieldType())) {
    case ftString:
    case ftWideString:
      writer.String(text.Read(reinterpret_cast<const char*>(value.data())));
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
      blob.SelectText(record, fieldNumber);
      return writer.String(blob);
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
      blob.SelectBinary(record, fieldNumber, writer.BinaryForm());
      return writer.String(blob);
    default:  // bytes and types this engine does not know: the raw slot
      writer.String(HexText(value.data(), field.GetSize()));
      return ecOk;
  }
}

}  // namespace

namespace {

// The field indexes that `names` choose, every field for none.
std::optional<std::string> ChooseColumns(TPdxHandle* cursor, TTableText& text,
                                         const std::vector<std::string>& names,
                                         std::vector<std::size_t>& columns) {
  auto& fields = cursor->Header->Fields;
  columns.clear();
  if (names.empty()) {
    for (std::size_t i = 0; i < fields.size(); ++i) columns.push_back(i);
    return std::nullopt;
  }
  for (const auto& name : names) {
    TDsCustomField* field = FindFieldNamed(cursor, text, name);
    if (!field) return "the table has no field '" + name + "'";
    columns.push_back(static_cast<std::size_t>(field->FieldIndex));
  }
  return std::nullopt;
}

std::optional<std::string> Failure(TEngineCode rc) {
  if (rc == ecOk) return std::nullopt;
  return EngineMessage(rc);
}

// Answers none, or the engine's message, or (strict) the byte of text that has no character.
std::optional<std::string> WriteRecords(TPdxHandle* cursor, const std::vector<std::size_t>& columns,
                                        const TDumpOptions& options, TTableText& text,
                                        TRecordWriter& writer) {
  auto& fields = cursor->Header->Fields;
  // The names as stored: the cursor's are translated through Windows-1251.
  TRawHeader header;
  if (TEngineCode rc = ReadRawHeader(cursor->FileName, header)) return Failure(rc);
  if (header.Fields.size() != fields.size()) return Failure(ecInvalidDatabaseFile);
  std::vector<std::string> names;
  std::size_t valueBytes = 32;  // the fixed decoded forms need at most 18
  for (std::size_t i : columns) {
    names.push_back(text.Read(header.Fields[i].Name));
    valueBytes = std::max<std::size_t>(valueBytes, fields[i]->GetSize() + 1u);
  }
  if (auto refusal = text.ReadRefusal()) return refusal;
  writer.BeginTable(names);

  std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
  std::vector<std::uint8_t> value(valueBytes);
  TBlobPieces blob(cursor, text);
  std::optional<TBlobFiles> blobFiles;
  if (!options.BlobDir.empty()) blobFiles.emplace(cursor, text, options.BlobDir, options.TableName);
  std::string blobPath;
  TOutput* output = writer.Output();
  TRecInfo info;
  TEngineCode rc = ecOk;
  for (std::int64_t n = 0; options.Limit < 0 || n < options.Limit; ++n) {
    if ((rc = PdxGetNextRecord(cursor, record.data(), &info))) break;
    // The filter has seen the record through the engine's translation; its values are
    // converted here from the table's own bytes.
    TUntranslatedText untranslated(cursor);
    if (output) output->BeginRecord();
    writer.BeginRecord();
    for (std::size_t i : columns) {
      const int fieldNumber = static_cast<int>(i) + 1;
      bool isBlank = false;
      if ((rc = PdxGetField(cursor, fieldNumber, record.data(), value.data(), isBlank))) {
        return Failure(rc);
      }
      if (isBlank) {
        writer.Null();
      } else if (blobFiles && IsBlobFieldType(BaseFieldType(fields[i]->GetFieldType()))) {
        rc = blobFiles->Write(*fields[i], fieldNumber, record.data(), info.RecordNumber, blobPath);
        if (rc) return Failure(rc);
        writer.String(blobPath);
      } else if ((rc = WriteValue(*fields[i], fieldNumber, record.data(), value, blob, text,
                                  writer))) {
        return Failure(rc);
      }
    }
    if (auto refusal = text.ReadRefusal()) return refusal;
    writer.EndRecord();
    if (output) output->EndRecord();
  }
  if (rc != ecOk && rc != ecEndOfFile) return Failure(rc);  // ecOk: the limit was reached
  writer.EndTable();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DumpTable(const std::string& path, CP_TYPE codePage,
                                     const TRecordFilter& filter, TTableText& text,
                                     TRecordWriter& writer, const TDumpOptions& options,
                                     TFileFault& fault) {
  TOpenTable table(fault);
  if (TEngineCode rc = table.Open(path, codePage, filter)) return EngineMessage(rc);
  std::vector<std::size_t> columns;
  if (auto problem = ChooseColumns(table.Cursor(), text, options.Fields, columns)) return problem;
  return WriteRecords(table.Cursor(), columns, options, text, writer);
}

std::optional<std::string> DumpRecords(TPdxHandle* cursor, TTableText& text,
                                       TRecordWriter& writer) {
  std::vector<std::size_t> columns;
  ChooseColumns(cursor, text, {}, columns);
  return WriteRecords(cursor, columns, {}, text, writer);
}
