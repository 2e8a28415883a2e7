#include "tools/pdxtool/TableImport.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxBlobWriter.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tools/pdxtool/FieldEncoding.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/Progress.h"
#include "tools/pdxtool/ValueText.h"

namespace {

constexpr std::int64_t kMaxAutoInc = 2147483647;
// Records checked whole wait here until this many bytes of them go to the table in one append.
constexpr std::size_t kBatchBytes = std::size_t{1} << 18;

using TProblem = std::optional<std::string>;

class TImporter {
 public:
  TImporter(const TOpenTable& table, TTableText& text)
      : cursor_(table.Cursor()),
        header_(cursor_->PdxHeader()),
        text_(text),
        record_(table.RecordBuffer()) {
    auto& fields = cursor_->Header->Fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string name = text_.Read(fields[i]->GetName());
      names_.push_back(name);
      byName_.emplace(name, static_cast<int>(i));
    }
    given_.resize(fields.size());
    blobs_.resize(fields.size());
    // Key checks and blob values go with each record: such tables take one record at a time.
    bool hasBlobs = false;
    for (auto& field : fields) {
      hasBlobs = hasBlobs || IsBlobFieldType(BaseFieldType(field->GetFieldType()));
    }
    batchRecords_ =
        header_->IsKeyed() || hasBlobs ? 1 : std::max<std::size_t>(1, kBatchBytes / record_.size());
  }

  // Checks `input` whole, then appends it.
  TProblem Append(const TInputRecord& input) {
    if (auto problem = Place(input)) return problem;
    PdxInitRecord(cursor_, record_.data());
    std::int64_t lastAutoInc = header_->AutoIncValue();
    auto& fields = cursor_->Header->Fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      TDsCustomField& field = *fields[i];
      const TInputValue* value = given_[i];
      const bool blank = !value || value->Kind == TInputValue::TKind::Null;
      blobs_[i].clear();
      if (blank && BaseFieldType(field.GetFieldType()) == ftAutoInc) {
        // As an append assigns it: the next value after the table's last.
        if (lastAutoInc >= kMaxAutoInc) return FieldProblem(i, "no autoincrement value is left");
        const auto next = static_cast<std::int32_t>(++lastAutoInc);
        field.SetData(&next, record_.data());
        continue;
      }
      if (blank) continue;
      if (auto problem = EncodeField(text_, field, *value, record_.data(), blobs_[i])) {
        return FieldProblem(i, *problem);
      }
      if (BaseFieldType(field.GetFieldType()) == ftAutoInc) {
        lastAutoInc = std::max(lastAutoInc, *ParseInteger(value->Text));
      }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const auto type = BaseFieldType(fields[i]->GetFieldType());
      if (!IsBlobFieldType(type) || blobs_[i].empty()) continue;
      // The value goes into the blob file with the record, inside the import's operation.
      const auto length = static_cast<std::uint32_t>(blobs_[i].size());
      if (TEngineCode rc = PdxSetBlob(cursor_, record_.data(), static_cast<int>(i) + 1,
                                      blobs_[i].data(), length)) {
        return FieldProblem(i, EngineMessage(rc));
      }
    }
    header_->SetAutoIncValue(static_cast<std::uint32_t>(lastAutoInc));
    // The blob values given are the record buffer's: such a record is appended from it.
    if (batchRecords_ == 1) return Appended(cursor_->AppendRecord(record_.data(), true));
    waiting_.insert(waiting_.end(), record_.begin(), record_.end());
    return waiting_.size() >= batchRecords_ * record_.size() ? Flush() : std::nullopt;
  }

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
    for (auto& field : cursor_->Header->Fields) {
      if (BaseFieldType(field->GetFieldType()) == ftAutoInc) return field.get();
    }
    return nullptr;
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
  TProblem LineProblem(const std::string& text) const {
    return "line " + std::to_string(line_) + ": " + text;
  }
  TProblem FieldProblem(std::size_t i, const std::string& text) const {
    return LineProblem("field '" + names_[i] + "': " + text);
  }

  int FieldIndex(const std::string& name) const {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    // Field names are matched as the engine matches them, without regard to case.
    std::string stored;
    if (!text_.WriteExactly(name, stored)) return -1;
    TDsCustomField* field = cursor_->Header->FindField(stored);
    return field ? field->FieldIndex : -1;
  }

  // Which input value each field takes.
  TProblem Place(const TInputRecord& input) {
    line_ = input.Line;
    if (input.Names != lastNames_) {
      lastNames_ = input.Names;
      columns_.clear();
      for (const auto& name : input.Names) columns_.push_back(FieldIndex(name));
    }
    std::fill(given_.begin(), given_.end(), nullptr);
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const int i = columns_[k];
      if (i < 0) {
        return "line " + std::to_string(input.NamesLine) + ": the table has no field '" +
               input.Names[k] + "'";
      }
      if (given_[static_cast<std::size_t>(i)]) {
        return FieldProblem(static_cast<std::size_t>(i), "given twice");
      }
      given_[static_cast<std::size_t>(i)] = &input.Values[k];
    }
    return std::nullopt;
  }

  TPdxHandle* cursor_;
  TPdxHeader* header_;
  TTableText& text_;
  std::vector<std::string> names_;  // UTF-8, by field
  std::unordered_map<std::string, int> byName_;
  std::vector<std::uint8_t> record_;
  std::vector<std::uint8_t> waiting_;      // records checked, not yet appended, end to end
  std::size_t batchRecords_ = 1;           // how many wait at most
  std::vector<const TInputValue*> given_;  // by field
  std::vector<std::string> blobs_;         // by field
  std::vector<std::string> lastNames_;
  std::vector<int> columns_;  // field index of each of lastNames_, -1 for none
  long line_ = 0;
  bool writeFailed_ = false;
};

}  // namespace

std::optional<std::string> ImportRecords(const std::string& path, TTableText& text,
                                         TRecordReader& reader, TFileFault& fault, TOutput* ids) {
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
  TInputRecord input;
  std::string problem;
  std::int64_t count = 0;
  std::optional<std::string> failure;
  while (!failure && reader.Next(input, problem)) {
    failure = importer.Append(input);
    if (failure) break;
    if (idField) ids->Put(std::to_string(importer.AppendedId(*idField)) + "\n");
    progress.Update(++count);
  }
  if (!failure && !problem.empty()) failure = problem;
  // The records before a refused one are kept.
  if (auto writeFailure = importer.Flush()) failure = writeFailure;
  if (failure && importer.WriteFailed()) {
    PdxRollbackWrite(cursor);
    return failure;
  }
  if (TEngineCode rc = PdxCommitWrite(cursor)) return EngineMessage(rc);
  return failure;
}
