#include "tools/pdxtool/TableUpdate.h"

#include <algorithm>

#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "engine/Win1251.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tools/pdxtool/FieldEncoding.h"
#include "tools/pdxtool/OpenTable.h"

namespace {

struct TTarget {
  TDsCustomField* Field;
  TInputValue Value;
};

std::string FieldProblem(const std::string& name, const std::string& text) {
  return "field '" + name + "': " + text;
}

// Puts every assignment into `record`; blob values go into the table's blob file.
std::optional<std::string> Apply(TPdxHandle* cursor, TTableText& text,
                                 const std::vector<TTarget>& targets, std::uint8_t* record,
                                 std::string& blob) {
  TUntranslatedText untranslated(cursor);
  for (const TTarget& t : targets) {
    const std::string name = Win1251ToUtf8(t.Field->GetName());
    const int number = t.Field->FieldIndex + 1;
    if (t.Value.Kind == TInputValue::TKind::Null) {
      t.Field->SetData(nullptr, record);
      continue;
    }
    blob.clear();
    if (auto problem = EncodeField(text, *t.Field, t.Value, record, blob)) {
      return FieldProblem(name, *problem);
    }
    if (IsBlobFieldType(BaseFieldType(t.Field->GetFieldType()))) {
      const auto length = static_cast<std::uint32_t>(blob.size());
      if (TEngineCode rc = PdxSetBlob(cursor, record, number, blob.data(), length)) {
        return FieldProblem(name, EngineMessage(rc));
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TAssignment> ParseAssignment(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  return TAssignment{text.substr(0, eq), text.substr(eq + 1)};
}

std::optional<std::string> UpdateRecords(const std::string& path, CP_TYPE codePage,
                                         TTableText& text, const TRecordFilter& filter,
                                         const std::vector<TAssignment>& assignments,
                                         std::int64_t& count, TFileFault& fault) {
  count = 0;
  TOpenTable table(fault);
  if (TEngineCode rc = table.OpenForWriting(path, codePage, filter)) return EngineMessage(rc);
  TPdxHandle* cursor = table.Cursor();

  std::vector<TTarget> targets;
  for (const TAssignment& a : assignments) {
    TDsCustomField* field = FindFieldNamed(cursor, text, a.Field);
    if (!field) return "the table has no field '" + a.Field + "'";
    for (const TTarget& t : targets) {
      if (t.Field == field) return FieldProblem(a.Field, "set twice");
    }
    TInputValue value;
    value.Kind = a.Value.empty() ? TInputValue::TKind::Null : TInputValue::TKind::Text;
    value.Text = a.Value;
    targets.push_back({field, value});
  }
  // Each value is tried on a scratch record first, so that a value its field refuses stops the
  // update before any record changes. Blob values are checked without being stored.
  std::vector<std::uint8_t> record = table.RecordBuffer();
  PdxInitRecord(cursor, record.data());
  std::string blob;
  for (const TTarget& t : targets) {
    if (t.Value.Kind == TInputValue::TKind::Null) continue;
    TUntranslatedText untranslated(cursor);
    if (auto problem = EncodeField(text, *t.Field, t.Value, record.data(), blob)) {
      return FieldProblem(Win1251ToUtf8(t.Field->GetName()), *problem);
    }
  }

  // One operation: every record changed or, after a failure, none; a fault of the filter (an
  // exception) closes the table with the operation open, which rolls it back.
  if (TEngineCode rc = PdxBeginWrite(cursor)) return EngineMessage(rc);
  std::int64_t changed = 0;
  const std::optional<std::string> failure = [&]() -> std::optional<std::string> {
    // A record whose key changes moves to its new place, and the cursor with it; so on a keyed
    // table whose key is set, the records are found first and then each by its old key.
    const bool movesRecords = cursor->PdxHeader()->IsKeyed() &&
                              std::any_of(targets.begin(), targets.end(), [&](const TTarget& t) {
                                return t.Field->FieldIndex < cursor->PdxHeader()->KeyFields();
                              });
    std::vector<std::vector<std::uint8_t>> found;
    TEngineCode rc;
    while ((rc = PdxGetNextRecord(cursor, record.data(), nullptr)) == ecOk) {
      if (movesRecords) {
        found.push_back(record);
        continue;
      }
      if (auto problem = Apply(cursor, text, targets, record.data(), blob)) return problem;
      if ((rc = PdxModifyRecord(cursor, record.data()))) return EngineMessage(rc);
      ++changed;
    }
    if (rc != ecEndOfFile) return EngineMessage(rc);
    for (std::vector<std::uint8_t>& old : found) {
      if ((rc = cursor->GoToKey(old.data()))) return EngineMessage(rc);
      if ((rc = PdxGetRecord(cursor, record.data(), nullptr))) return EngineMessage(rc);
      if (auto problem = Apply(cursor, text, targets, record.data(), blob)) return problem;
      if ((rc = PdxModifyRecord(cursor, record.data()))) return EngineMessage(rc);
      ++changed;
    }
    return std::nullopt;
  }();
  if (failure) {
    PdxRollbackWrite(cursor);
    return failure;
  }
  if (TEngineCode rc = PdxCommitWrite(cursor)) return EngineMessage(rc);
  count = changed;
  return std::nullopt;
}
