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
#include "tools/pdxtool/BcdText.h"
#include "tools/pdxtool/BlobFiles.h"
#include "tools/pdxtool/BlobPieces.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/RawHeader.h"
#include "tools/pdxtool/ValueText.h"

namespace {

// A field to write, with what every record's value needs known once.
struct TColumn {
  TDsCustomField* Field;
  int Number;       // from 1, as the engine's functions count
  TFieldType Type;  // the base type
};

// What the values' texts are made in, kept from one value to the next.
struct TValueScratch {
  std::vector<std::uint8_t> Value;  // the decoded form
  TValueText Text;
  std::string Utf8;
};

template <typename T>
T Decoded(const std::vector<std::uint8_t>& value) {
  T v;
  std::memcpy(&v, value.data(), sizeof v);
  return v;
}

// Writes the value of `column` whose decoded form is in `scratch.Value`.
TEngineCode WriteValue(const TColumn& column, const std::uint8_t* record, TValueScratch& scratch,
                       TBlobPieces& blob, TTableText& text, TRecordWriter& writer) {
  const std::vector<std::uint8_t>& value = scratch.Value;
  TValueText& t = scratch.Text;
  switch (column.Type) {
    case ftString:
    case ftWideString:
      scratch.Utf8.clear();
      text.Read(reinterpret_cast<const char*>(value.data()), scratch.Utf8);
      writer.String(scratch.Utf8);
      return ecOk;
    case ftSmallint:
      IntegerText(Decoded<std::int16_t>(value), t);
      break;
    case ftWord:
      IntegerText(Decoded<std::uint16_t>(value), t);
      break;
    case ftInteger:
    case ftAutoInc:
      IntegerText(Decoded<std::int32_t>(value), t);
      break;
    case ftBoolean:
      writer.Literal(Decoded<std::uint16_t>(value) != 0 ? "true" : "false");
      return ecOk;
    case ftFloat:
    case ftCurrency:
      if (!NumberText(Decoded<double>(value), t)) {
        writer.Null();
        return ecOk;
      }
      break;
    case ftBCD:
      // Every digit as stored; a form that holds no number goes as the engine reads it.
      if (!BcdToDecimal(value.data(), t) && !NumberText(column.Field->GetAsFloat(record), t)) {
        writer.Null();
        return ecOk;
      }
      break;
    case ftDate:
      DateText(Decoded<std::int32_t>(value), t);
      writer.PlainString(t.View());
      return ecOk;
    case ftTime:
      TimeText(Decoded<std::int32_t>(value), t);
      writer.PlainString(t.View());
      return ecOk;
    case ftDateTime:
      if (TimestampText(Decoded<double>(value), t)) {
        writer.PlainString(t.View());
      } else {
        writer.Null();
      }
      return ecOk;
    case ftMemo:
    case ftFmtMemo:
      blob.SelectText(record, column.Number);
      return writer.String(blob);
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
      blob.SelectBinary(record, column.Number, writer.BinaryForm());
      return writer.String(blob);
    default:  // bytes and types this engine does not know: the raw slot
      writer.String(HexText(value.data(), column.Field->GetSize()));
      return ecOk;
  }
  writer.Literal(t.View());  // a number
  return ecOk;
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
  std::vector<TColumn> plan;
  TValueScratch scratch;
  std::size_t valueBytes = 32;  // the fixed decoded forms need at most 18
  for (std::size_t i : columns) {
    names.push_back(text.Read(header.Fields[i].Name));
    TDsCustomField* field = fields[i].get();
    plan.push_back({field, static_cast<int>(i) + 1, BaseFieldType(field->GetFieldType())});
    valueBytes = std::max<std::size_t>(valueBytes, fields[i]->GetSize() + 1u);
  }
  scratch.Value.resize(valueBytes);
  if (auto refusal = text.ReadRefusal()) return refusal;
  writer.BeginTable(names);

  std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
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
    for (const TColumn& column : plan) {
      bool isBlank = false;
      column.Field->GetData(record.data(), scratch.Value.data(), isBlank);
      if (isBlank) {
        writer.Null();
      } else if (blobFiles && IsBlobFieldType(column.Type)) {
        rc = blobFiles->Write(*column.Field, column.Number, record.data(), info.RecordNumber,
                              blobPath);
        if (rc) return Failure(rc);
        writer.String(blobPath);
      } else if ((rc = WriteValue(column, record.data(), scratch, blob, text, writer))) {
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
