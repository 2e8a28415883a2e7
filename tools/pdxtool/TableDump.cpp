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
#include "tools/pdxtool/OrderedWork.h"
#include "tools/pdxtool/RawHeader.h"
#include "tools/pdxtool/ValueText.h"

namespace {

// A field to write, with what every record's value needs known once.
struct TColumn {
  TDsCustomField* Field;
  int Number;          // from 1, as the engine's functions count
  TFieldType Type;     // the base type
  std::uint16_t Size;  // of the slot
  // A text read from the slot as stored, without the cursor (HasFlippedSlot): the cursor's
  // code page is not consulted, so that records can be written on other threads.
  bool SlotText;
};

// What the values' texts are made in, kept from one value to the next; on cache lines of its
// own, as each thread writing records has one.
struct alignas(64) TValueScratch {
  std::vector<std::uint8_t> Value;  // the decoded form
  TValueText Text;
  std::string Utf8;
  std::string BlobPath;
};

// What writing records needs on one thread.
struct TRecordPlace {
  TRecordWriter& Writer;
  TTableText& Text;
  TValueScratch& Scratch;
  TBlobPieces* Blob = nullptr;      // none when no column holds a blob
  TBlobFiles* BlobFiles = nullptr;  // when set, blobs go to files
};

template <typename T>
T Decoded(const std::vector<std::uint8_t>& value) {
  T v;
  std::memcpy(&v, value.data(), sizeof v);
  return v;
}

void WriteText(std::string_view bytes, TRecordPlace& place) {
  place.Scratch.Utf8.clear();
  place.Text.Read(bytes, place.Scratch.Utf8);
  place.Writer.String(place.Scratch.Utf8);
}

// Writes the value of `column` whose decoded form is in `scratch.Value`.
TEngineCode WriteValue(const TColumn& column, const std::uint8_t* record, TRecordPlace& place) {
  TValueScratch& scratch = place.Scratch;
  TRecordWriter& writer = place.Writer;
  const std::vector<std::uint8_t>& value = scratch.Value;
  TValueText& t = scratch.Text;
  switch (column.Type) {
    case ftString:
    case ftWideString:
      WriteText(reinterpret_cast<const char*>(value.data()), place);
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
      place.Blob->SelectText(record, column.Number);
      return writer.String(*place.Blob);
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
      place.Blob->SelectBinary(record, column.Number, writer.BinaryForm());
      return writer.String(*place.Blob);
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

// Writes one record's values; answers none, or the message that ends the dump, with the
// record's text left unfinished.
std::optional<std::string> WriteRecord(const std::vector<TColumn>& plan, const std::uint8_t* record,
                                       std::int32_t recordNumber, TRecordPlace& place) {
  place.Writer.BeginRecord();
  for (const TColumn& column : plan) {
    if (column.SlotText) {
      const char* slot = reinterpret_cast<const char*>(record) + column.Field->FieldOffset;
      if (std::all_of(slot, slot + column.Size, [](char c) { return c == 0; })) {
        place.Writer.Null();
      } else {
        WriteText({slot, strnlen(slot, column.Size)}, place);
      }
      continue;
    }
    bool isBlank = false;
    column.Field->GetData(record, place.Scratch.Value.data(), isBlank);
    TEngineCode rc = ecOk;
    if (isBlank) {
      place.Writer.Null();
    } else if (place.BlobFiles && IsBlobFieldType(column.Type)) {
      std::string& path = place.Scratch.BlobPath;
      rc = place.BlobFiles->Write(*column.Field, column.Number, record, recordNumber, path);
      if (!rc) place.Writer.String(path);
    } else {
      rc = WriteValue(column, record, place);
    }
    if (rc) return Failure(rc);
  }
  if (auto refusal = place.Text.ReadRefusal()) return refusal;
  place.Writer.EndRecord();
  return std::nullopt;
}

// The records one after another on this thread.
std::optional<std::string> WriteInTurn(TPdxHandle* cursor, const std::vector<TColumn>& plan,
                                       const TDumpOptions& options, TRecordPlace& place) {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
  TBlobPieces blob(cursor, place.Text);
  std::optional<TBlobFiles> blobFiles;
  if (!options.BlobDir.empty()) {
    blobFiles.emplace(cursor, place.Text, options.BlobDir, options.TableName);
  }
  place.Blob = &blob;
  place.BlobFiles = blobFiles ? &*blobFiles : nullptr;
  TOutput* output = place.Writer.Output();
  TRecInfo info;
  TEngineCode rc = ecOk;
  for (std::int64_t n = 0; options.Limit < 0 || n < options.Limit; ++n) {
    if ((rc = PdxGetNextRecord(cursor, record.data(), &info))) break;
    // The filter has seen the record through the engine's translation; its values are
    // converted here from the table's own bytes.
    TUntranslatedText untranslated(cursor);
    if (output) output->BeginRecord();
    if (auto failure = WriteRecord(plan, record.data(), info.RecordNumber, place)) return failure;
    if (output) output->EndRecord();
  }
  if (rc != ecOk && rc != ecEndOfFile) return Failure(rc);  // ecOk: the limit was reached
  place.Writer.EndTable();
  return std::nullopt;
}

// Record images are read here in table order, a batch of them at a time, and written to
// text on `threads` other threads; the texts go out in the order read.
constexpr std::size_t kBatchBytes = std::size_t{64} << 10;

struct TBatch {
  std::vector<std::uint8_t> Images;
  std::size_t Count = 0;
  TOutput Text;                         // held in memory
  std::unique_ptr<TTextWriter> Writer;  // onto Text
  TTextLoss Loss;                       // what the batch's texts could not carry over
  std::optional<std::string> Failure;   // what stopped the batch; Text has the records before
};

std::optional<std::string> WriteInBatches(TPdxHandle* cursor, const std::vector<TColumn>& plan,
                                          std::size_t valueBytes, std::int64_t limit,
                                          std::vector<std::unique_ptr<TTableText>> texts,
                                          TTableText& text, TTextWriter& writer) {
  const std::size_t threads = texts.size();
  const auto recordSize = static_cast<std::size_t>(cursor->GetRecordSize());
  const std::size_t perBatch = std::max<std::size_t>(1, kBatchBytes / recordSize);
  std::vector<TValueScratch> scratch(threads);
  for (TValueScratch& s : scratch) s.Value.resize(valueBytes);
  TOrderedWork<TBatch> work(threads, 2 * threads, [&](std::size_t worker, TBatch& batch) {
    TRecordPlace place{*batch.Writer, *texts[worker], scratch[worker]};
    batch.Text.Clear();
    batch.Failure.reset();
    for (std::size_t i = 0; i < batch.Count; ++i) {
      batch.Text.BeginRecord();
      if ((batch.Failure = WriteRecord(plan, &batch.Images[i * recordSize], 0, place))) {
        batch.Text.DropRecord();
        break;
      }
      batch.Text.EndRecord();
    }
    batch.Loss = place.Text.TakeReadLoss();
  });

  TOutput& out = *writer.Output();
  TRecInfo info;
  TEngineCode rc = ecOk;
  std::int64_t n = 0;
  bool read = false;  // every record is read, or a read failed
  for (;;) {
    for (TBatch* batch; !read && (batch = work.Free());) {
      if (!batch->Writer) {
        batch->Writer = writer.CopyFor(batch->Text);
        batch->Images.resize(perBatch * recordSize);
      }
      for (batch->Count = 0; batch->Count < perBatch && (limit < 0 || n < limit); ++n) {
        if ((rc = PdxGetNextRecord(cursor, &batch->Images[batch->Count * recordSize], &info))) {
          break;
        }
        ++batch->Count;
      }
      read = rc != ecOk || (limit >= 0 && n >= limit);
      if (batch->Count > 0) work.Give();
    }
    TBatch* done = work.Oldest();
    if (!done) break;
    out.PutRecords(done->Text.Held());
    text.CountRead(done->Loss);
    if (done->Failure) return done->Failure;
    work.TakeBack();
  }
  if (rc != ecOk && rc != ecEndOfFile) return Failure(rc);
  writer.EndTable();
  return std::nullopt;
}

// How many threads write the records: one where a record needs the cursor (a blob, a text
// the cursor decodes) or the format joins records (a JSON array), or the table fits in one
// batch.
std::size_t WritingThreads(TPdxHandle* cursor, const std::vector<TColumn>& plan,
                           const TDumpOptions& options, TRecordWriter& writer) {
  const auto* textWriter = dynamic_cast<const TTextWriter*>(&writer);
  if (options.Jobs == 1 || !options.BlobDir.empty() || !textWriter) return 1;
  for (const TColumn& column : plan) {
    const bool text = column.Type == ftString || column.Type == ftWideString;
    if (IsBlobFieldType(column.Type) || (text && !column.SlotText)) return 1;
  }
  TOutput probe;
  if (!textWriter->CopyFor(probe)) return 1;
  const std::size_t batches =
      static_cast<std::size_t>(cursor->RecordCount()) * cursor->GetRecordSize() / kBatchBytes + 1;
  return std::min(options.Jobs > 0 ? static_cast<std::size_t>(options.Jobs) : AvailableCpus(),
                  batches);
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
  std::size_t valueBytes = 32;  // the fixed decoded forms need at most 18
  for (std::size_t i : columns) {
    names.push_back(text.Read(header.Fields[i].Name));
    TDsCustomField* field = fields[i].get();
    const TFieldType type = BaseFieldType(field->GetFieldType());
    const bool slotText = type == ftString && field->HasFlippedSlot();
    plan.push_back({field, static_cast<int>(i) + 1, type, field->GetSize(), slotText});
    valueBytes = std::max<std::size_t>(valueBytes, fields[i]->GetSize() + 1u);
  }
  if (auto refusal = text.ReadRefusal()) return refusal;
  writer.BeginTable(names);

  std::vector<std::unique_ptr<TTableText>> texts;
  for (std::size_t t = WritingThreads(cursor, plan, options, writer); t > 1 && texts.size() < t;) {
    texts.push_back(text.Another());
    if (!texts.back()) texts.clear();
  }
  if (!texts.empty()) {
    return WriteInBatches(cursor, plan, valueBytes, options.Limit, std::move(texts), text,
                          dynamic_cast<TTextWriter&>(writer));
  }
  TValueScratch scratch;
  scratch.Value.resize(valueBytes);
  TRecordPlace place{writer, text, scratch};
  return WriteInTurn(cursor, plan, options, place);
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
