#include "tools/pdxtool/TableImport.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxBlobWriter.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tools/pdxtool/FieldEncoding.h"
#include "tools/pdxtool/JsonLinesReader.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/OrderedWork.h"
#include "tools/pdxtool/Progress.h"
#include "tools/pdxtool/ValueText.h"

namespace {

constexpr std::int64_t kMaxAutoInc = 2147483647;
// Records checked whole wait here until this many bytes of them go to the table in one append.
constexpr std::size_t kBatchBytes = std::size_t{1} << 18;
// Input of the lines form is read on other threads this many bytes of lines at a time.
constexpr std::size_t kLinesBytes = std::size_t{64} << 10;

using TProblem = std::optional<std::string>;

// Why a record is refused for its content: the line named, the field (-1 for the record as a
// whole) and the reason.
struct TRefusal {
  long Line;
  int Field;
  std::string Text;
};

std::string Message(const TRefusal& refusal) {
  return "line " + std::to_string(refusal.Line) + ": " + refusal.Text;
}

// Input records made into record images: which field each value goes to and its slot's bytes.
// An encoder shares nothing that changes with another, so that one may work on each thread.
class TRecordEncoder {
 public:
  TRecordEncoder(TPdxHandle* cursor, std::unique_ptr<TTableText> own, TTableText& text,
                 const std::vector<std::string>& names)
      : cursor_(cursor), own_(std::move(own)), text_(own_ ? *own_ : text), names_(names) {
    const auto& fields = cursor_->Header->Fields;
    for (std::size_t i = 0; i < fields.size(); ++i) byName_.emplace(names_[i], static_cast<int>(i));
    given_.resize(fields.size());
    blobs_.resize(fields.size());
  }

  // Fills `record`, a record of blank values, from `input` and answers none, or why the record
  // is refused. A blank autoincrement field is left to the caller, its bit set in
  // `blankAutoIncs` (bit k for the k-th autoincrement field); a blob or memo value waits in
  // Blob.
  std::optional<TRefusal> Encode(const TInputRecord& input, std::uint8_t* record,
                                 std::uint64_t& blankAutoIncs) {
    blankAutoIncs = 0;
    if (auto refusal = Place(input)) return refusal;
    auto& fields = cursor_->Header->Fields;
    for (std::size_t i = 0, autoIncs = 0; i < fields.size(); ++i) {
      TDsCustomField& field = *fields[i];
      const TInputValue* value = given_[i];
      const bool blank = !value || value->Kind == TInputValue::TKind::Null;
      const bool autoInc = BaseFieldType(field.GetFieldType()) == ftAutoInc;
      if (blank && autoInc) blankAutoIncs |= std::uint64_t{1} << autoIncs;
      autoIncs += autoInc;
      blobs_[i].clear();
      if (blank) continue;
      if (auto problem = EncodeField(text_, field, *value, record, blobs_[i])) {
        return TRefusal{input.Line, static_cast<int>(i), FieldText(i, *problem)};
      }
    }
    return std::nullopt;
  }

  const std::string& Blob(std::size_t field) const { return blobs_[field]; }
  std::string FieldText(std::size_t i, const std::string& text) const {
    return "field '" + names_[i] + "': " + text;
  }

 private:
  int FieldIndex(const std::string& name) const {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    // Field names are matched as the engine matches them, without regard to case.
    std::string stored;
    if (!text_.WriteExactly(name, stored)) return -1;
    TDsCustomField* field = cursor_->Header->FindField(stored);
    return field ? field->FieldIndex : -1;
  }

  // Which input value each field takes.
  std::optional<TRefusal> Place(const TInputRecord& input) {
    if (input.Names != lastNames_) {
      lastNames_ = input.Names;
      columns_.clear();
      for (const auto& name : input.Names) columns_.push_back(FieldIndex(name));
    }
    std::fill(given_.begin(), given_.end(), nullptr);
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const int i = columns_[k];
      if (i < 0)
        return TRefusal{input.NamesLine, -1, "the table has no field '" + input.Names[k] + "'"};
      const auto field = static_cast<std::size_t>(i);
      if (given_[field]) return TRefusal{input.Line, -1, FieldText(field, "given twice")};
      given_[field] = &input.Values[k];
    }
    return std::nullopt;
  }

  TPdxHandle* cursor_;
  std::unique_ptr<TTableText> own_;  // a converter of this thread's, or none to use the caller's
  TTableText& text_;
  const std::vector<std::string>& names_;  // UTF-8, by field
  std::unordered_map<std::string, int> byName_;
  std::vector<const TInputValue*> given_;  // by field
  std::vector<std::string> blobs_;         // by field
  std::vector<std::string> lastNames_;
  std::vector<int> columns_;  // field index of each of lastNames_, -1 for none
};

class TImporter {
 public:
  TImporter(const TOpenTable& table, TTableText& text)
      : cursor_(table.Cursor()),
        header_(cursor_->PdxHeader()),
        text_(text),
        record_(table.RecordBuffer()),
        blank_(record_.size()) {
    auto& fields = cursor_->Header->Fields;
    bool hasBlobs = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      names_.push_back(text_.Read(fields[i]->GetName()));
      const TFieldType type = BaseFieldType(fields[i]->GetFieldType());
      if (type == ftAutoInc) autoIncs_.push_back(i);
      hasBlobs = hasBlobs || IsBlobFieldType(type);
    }
    PdxInitRecord(cursor_, blank_.data());
    encoder_.emplace(cursor_, nullptr, text_, names_);
    // Key checks and blob values go with each record: such tables take one record at a time.
    batchRecords_ =
        header_->IsKeyed() || hasBlobs ? 1 : std::max<std::size_t>(1, kBatchBytes / record_.size());
  }

  // Whether records may be made on other threads (Encoder) and appended by Complete and Wait.
  bool InBatches() const { return batchRecords_ > 1 && autoIncs_.size() <= 64; }
  std::unique_ptr<TRecordEncoder> Encoder() const {
    auto text = text_.Another();
    if (!text) return nullptr;
    return std::make_unique<TRecordEncoder>(cursor_, std::move(text), text_, names_);
  }

  // Checks `input` whole, then appends it.
  TProblem Append(const TInputRecord& input) {
    PdxInitRecord(cursor_, record_.data());  // also forgets blob values set on it before
    std::uint64_t blankAutoIncs = 0;
    std::int64_t autoInc = 0;
    const auto refusal = encoder_->Encode(input, record_.data(), blankAutoIncs);
    if (auto problem = Complete(record_.data(), blankAutoIncs, input.Line, refusal, autoInc)) {
      return problem;
    }
    auto& fields = cursor_->Header->Fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string& blob = encoder_->Blob(i);
      if (!IsBlobFieldType(BaseFieldType(fields[i]->GetFieldType())) || blob.empty()) continue;
      // The value goes into the blob file with the record, inside the import's operation.
      const auto length = static_cast<std::uint32_t>(blob.size());
      if (TEngineCode rc =
              PdxSetBlob(cursor_, record_.data(), static_cast<int>(i) + 1, blob.data(), length)) {
        return LineProblem(encoder_->FieldText(i, EngineMessage(rc)));
      }
    }
    if (batchRecords_ > 1) return Wait(record_.data(), autoInc);
    // The blob values given are the record buffer's: such a record is appended from it.
    header_->SetAutoIncValue(static_cast<std::uint32_t>(autoInc));
    return Appended(cursor_->AppendRecord(record_.data(), true));
  }

  // The record made from line `line` given its autoincrement values (the next after the
  // table's last for a blank one), as a record appended one by one would be, and `autoInc` the
  // table's last value once it is appended; answers the record's refusal, if any, instead.
  // The fields are looked at in their order, so a refusal names the first field refused.
  TProblem Complete(std::uint8_t* record, std::uint64_t blankAutoIncs, long line,
                    const std::optional<TRefusal>& refusal, std::int64_t& autoInc) {
    line_ = line;
    if (refusal && refusal->Field < 0) return Message(*refusal);
    auto& fields = cursor_->Header->Fields;
    std::int64_t lastAutoInc = header_->AutoIncValue();
    for (std::size_t k = 0; k < autoIncs_.size(); ++k) {
      const std::size_t i = autoIncs_[k];
      if (refusal && static_cast<int>(i) >= refusal->Field) break;
      if (blankAutoIncs >> k & 1) {
        if (lastAutoInc >= kMaxAutoInc) {
          return LineProblem(encoder_->FieldText(i, "no autoincrement value is left"));
        }
        const auto next = static_cast<std::int32_t>(++lastAutoInc);
        fields[i]->SetData(&next, record);
      } else if (!refusal) {
        std::int32_t given = 0;
        bool blank = false;
        fields[i]->GetData(record, &given, blank);
        lastAutoInc = std::max<std::int64_t>(lastAutoInc, given);
      }
    }
    if (refusal) return Message(*refusal);
    autoInc = lastAutoInc;
    return std::nullopt;
  }

  // Appends a completed record (see Complete) with the others waiting, when enough of them
  // wait.
  TProblem Wait(const std::uint8_t* record, std::int64_t autoInc) {
    header_->SetAutoIncValue(static_cast<std::uint32_t>(autoInc));
    waiting_.insert(waiting_.end(), record, record + record_.size());
    return waiting_.size() >= batchRecords_ * record_.size() ? Flush() : std::nullopt;
  }

  const std::vector<std::uint8_t>& BlankRecord() const { return blank_; }

  // Appends the records still waiting.
  TProblem Flush() {
    if (waiting_.empty()) return std::nullopt;
    const auto count = static_cast<std::int32_t>(waiting_.size() / record_.size());
    const TEngineCode rc = cursor_->AppendRecords(waiting_.data(), count);
    waiting_.clear();
    return Appended(rc);
  }

  // The first autoincrement field, or null.
  TDsCustomField* AutoIncField() const {
    return autoIncs_.empty() ? nullptr : cursor_->Header->Fields[autoIncs_[0]].get();
  }

  // The value that field holds in the record last appended.
  std::int32_t AppendedId(TDsCustomField& field) const {
    std::int32_t id = 0;
    bool blank = false;
    field.GetData(record_.data(), &id, blank);
    return id;
  }

  // Whether the last problem was the engine's failure to write, which dooms the operation.
  bool WriteFailed() const { return writeFailed_; }

 private:
  TProblem Appended(TEngineCode rc) {
    if (rc == ecOk) return std::nullopt;
    writeFailed_ = true;
    return LineProblem(EngineMessage(rc));
  }
  TProblem LineProblem(const std::string& text) const { return Message({line_, -1, text}); }

  TPdxHandle* cursor_;
  TPdxHeader* header_;
  TTableText& text_;
  std::vector<std::string> names_;     // UTF-8, by field
  std::vector<std::size_t> autoIncs_;  // the autoincrement fields
  std::vector<std::uint8_t> record_;
  std::vector<std::uint8_t> blank_;  // a record of blank values
  std::optional<TRecordEncoder> encoder_;
  std::vector<std::uint8_t> waiting_;  // records checked, not yet appended, end to end
  std::size_t batchRecords_ = 1;       // how many wait at most
  long line_ = 0;
  bool writeFailed_ = false;
};

// Lines of input read into records on another thread.
struct TLinesChunk {
  std::string Lines;
  long LineCount = 0;                        // lines read of it, counted from its first
  std::vector<std::uint8_t> Images;          // its records, end to end
  std::vector<std::uint64_t> BlankAutoIncs;  // by record, as Encode answers them
  std::vector<long> RecordLines;             // by record, counted from the first line
  std::optional<TRefusal> Refusal;           // what stopped it, the line counted likewise
  std::uint64_t RefusedBlankAutoIncs = 0;    // of the refused record
};

void ReadChunk(TRecordEncoder& encoder, const std::vector<std::uint8_t>& blank,
               TLinesChunk& chunk) {
  chunk.Images.clear();
  chunk.BlankAutoIncs.clear();
  chunk.RecordLines.clear();
  chunk.Refusal.reset();
  chunk.LineCount = 0;
  TInputRecord input;
  std::string problem;
  for (std::size_t at = 0; at < chunk.Lines.size() && !chunk.Refusal;) {
    std::size_t end = chunk.Lines.find('\n', at);
    if (end == std::string::npos) end = chunk.Lines.size();
    const std::string_view line(chunk.Lines.data() + at, end - at);
    at = end + 1;
    input.Line = input.NamesLine = ++chunk.LineCount;
    switch (TJsonLinesReader::ReadLine(line, input, problem)) {
      case TJsonLinesReader::TLine::Blank:
        continue;
      case TJsonLinesReader::TLine::Fault:
        chunk.Refusal = TRefusal{input.Line, -1, problem};
        continue;
      case TJsonLinesReader::TLine::Record:
        break;
    }
    const std::size_t offset = chunk.Images.size();
    chunk.Images.insert(chunk.Images.end(), blank.begin(), blank.end());
    std::uint64_t blankAutoIncs = 0;
    chunk.Refusal = encoder.Encode(input, &chunk.Images[offset], blankAutoIncs);
    if (chunk.Refusal) {
      chunk.Images.resize(offset);
      chunk.RefusedBlankAutoIncs = blankAutoIncs;
    } else {
      chunk.BlankAutoIncs.push_back(blankAutoIncs);
      chunk.RecordLines.push_back(input.Line);
    }
  }
}

// Reads the lines form on `threads` threads, the records appended in the input's order.
TProblem ImportLines(TImporter& importer, TJsonLinesReader& reader,
                     std::vector<std::unique_ptr<TRecordEncoder>> encoders, TProgress& progress) {
  const std::vector<std::uint8_t>& blank = importer.BlankRecord();
  const std::size_t recordSize = blank.size();
  TOrderedWork<TLinesChunk> work(
      encoders.size(), 2 * encoders.size(),
      [&](std::size_t worker, TLinesChunk& chunk) { ReadChunk(*encoders[worker], blank, chunk); });
  long lines = reader.LinesRead();  // before the oldest chunk out
  std::int64_t count = 0;
  std::string unreadable;
  bool ended = false;
  for (;;) {
    for (TLinesChunk* chunk; !ended && (chunk = work.Free());) {
      ended = !reader.TakeLines(kLinesBytes, chunk->Lines, unreadable);
      if (!ended) work.Give();
    }
    TLinesChunk* chunk = work.Oldest();
    if (!chunk) break;
    std::int64_t autoInc = 0;
    for (std::size_t i = 0; i < chunk->RecordLines.size(); ++i) {
      std::uint8_t* record = &chunk->Images[i * recordSize];
      const long line = lines + chunk->RecordLines[i];
      TProblem problem = importer.Complete(record, chunk->BlankAutoIncs[i], line, {}, autoInc);
      if (!problem) problem = importer.Wait(record, autoInc);
      if (problem) return problem;
      progress.Update(++count);
    }
    if (std::optional<TRefusal> refusal = chunk->Refusal) {
      refusal->Line += lines;
      return importer.Complete(nullptr, chunk->RefusedBlankAutoIncs, refusal->Line, refusal,
                               autoInc);
    }
    lines += chunk->LineCount;
    work.TakeBack();
  }
  if (!unreadable.empty()) return unreadable;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ImportRecords(const std::string& path, TTableText& text,
                                         TRecordReader& reader, TFileFault& fault, TOutput* ids,
                                         int jobs) {
  TOpenTable table(fault);
  // The engine passes the bytes `text` makes untranslated, field names included.
  if (TEngineCode rc = table.OpenForWriting(path, ascii_ANSI)) return EngineMessage(rc);
  TImporter importer(table, text);
  TDsCustomField* idField = ids ? importer.AutoIncField() : nullptr;
  if (ids && !idField) return "the table has no autoincrement field whose values to print";
  TProgress progress("pdxtool: " + path + ": ", "records imported");
  // One operation, the header written once at its end. A record refused for its content is
  // refused before anything of it is written, and the records before it are kept; a failure to
  // write rolls the whole import back.
  TPdxHandle* cursor = table.Cursor();
  if (TEngineCode rc = PdxBeginWrite(cursor)) return EngineMessage(rc);
  std::optional<std::string> failure;
  // Records of the lines form are read on other threads when they go to the table in batches
  // and no id is printed between them.
  auto* lines = dynamic_cast<TJsonLinesReader*>(&reader);
  std::vector<std::unique_ptr<TRecordEncoder>> encoders;
  if (lines && !ids && importer.InBatches() && jobs != 1 && lines->InLinesForm()) {
    const std::size_t threads = jobs > 0 ? static_cast<std::size_t>(jobs) : AvailableCpus();
    while (encoders.size() < threads && (encoders.empty() || encoders.back())) {
      encoders.push_back(importer.Encoder());
    }
    if (!encoders.back() || threads < 2) encoders.clear();
  }
  if (!encoders.empty()) {
    failure = ImportLines(importer, *lines, std::move(encoders), progress);
  } else {
    TInputRecord input;
    std::string problem;
    std::int64_t count = 0;
    while (!failure && reader.Next(input, problem)) {
      failure = importer.Append(input);
      if (failure) break;
      if (idField) ids->Put(std::to_string(importer.AppendedId(*idField)) + "\n");
      progress.Update(++count);
    }
    if (!failure && !problem.empty()) failure = problem;
  }
  // The records before a refused one are kept.
  if (auto writeFailure = importer.Flush()) failure = writeFailure;
  if (failure && importer.WriteFailed()) {
    PdxRollbackWrite(cursor);
    return failure;
  }
  if (TEngineCode rc = PdxCommitWrite(cursor)) return EngineMessage(rc);
  return failure;
}
