// TDsPdxTable: properties, opening and closing, field definitions and the filter push.
#include "dataset/DsPdxTable.h"

#include "dataset/DsDatabase.h"
#include "dataset/Field.h"
#include "dataset/TablePath.h"
#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"

namespace {

// The definition size: the slot width for text, bytes and blobs; the places for BCD; else 0.
int DefinitionSize(TDsCustomField& field) {
  switch (field.GetFieldType()) {
    case ftString:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
      return field.GetSize();
    case ftBCD:
      return field.GetPlaces() & 0xFF;
    default:
      return 0;
  }
}

}  // namespace

TDsPdxTable::TDsPdxTable(TComponent* owner) : TDataSet(owner) {}

TDsPdxTable::~TDsPdxTable() {
  MarkDestroying();
  try {
    Close();
  } catch (const std::exception& e) {
    HandleApplicationException(e);
  }
  SetDatabase(nullptr);
}

void TDsPdxTable::SetTableName(const std::string& value) {
  CheckInactive();
  tableName_ = value;
}

void TDsPdxTable::SetDatabase(TDsDatabase* value) {
  if (value == database_) return;
  CheckInactive();
  if (database_ != nullptr) {
    database_->UnRegisterClient(this);
    RemoveFreeNotification(database_);
  }
  database_ = value;
  if (database_ != nullptr) {
    database_->RegisterClient(this);
    FreeNotification(database_);
  }
}

void TDsPdxTable::Notification(TComponent* component, TOperation operation) {
  // The database is going away: it has closed this table already.
  if (operation == TOperation::opRemove && component == database_) database_ = nullptr;
}

void TDsPdxTable::SetExclusive(bool value) {
  CheckInactive();
  exclusive_ = (database_ != nullptr && database_->Exclusive()) || value;
}

void TDsPdxTable::SetReadOnly(bool value) {
  CheckInactive();
  readOnly_ = (database_ != nullptr && database_->ReadOnly()) || value;
}

void TDsPdxTable::SetCodePage(CP_TYPE value) {
  if (value == codePage_) return;
  codePage_ = value;
  if (cursor_ != nullptr) cursor_->SetCodePage(value);
  if (Active()) Refresh();
}

// --- opening and closing ---

void TDsPdxTable::CheckTableProperties() const {
  if (database_ == nullptr) DatabaseError(SMissingDatabase, Name());
  if (tableName_.empty()) DatabaseError(SMissingTableName, Name());
}

std::string TDsPdxTable::TablePath() const {
  return ResolveTablePath(ComposeTablePath(database_->DatabaseName(), tableName_));
}

TPdxHandle* TDsPdxTable::CreateHandle() {
  CheckTableProperties();
  database_->Open();
  std::uint8_t parameters[kOpenDescriptorSize] = {};
  parameters[kOpenDescriptorCodePage] = codePage_;
  TPdxHandle* cursor = nullptr;
  const TEngineCode code = PdxOpenTable(TablePath(), readOnly_, exclusive_, parameters, cursor);
  if (code != ecOk) {
    PdxCloseTable(cursor);
    RaiseEngineError(code);
  }
  return cursor;
}

void TDsPdxTable::OpenCursor() {
  if (cursor_ == nullptr) cursor_ = CreateHandle();
  if (cursor_ == nullptr) throw ENoResultSet(SErrorCreatingCursor);
  TDataSet::OpenCursor();
}

void TDsPdxTable::CloseCursor() {
  TDataSet::CloseCursor();
  PdxCloseTable(cursor_);
  cursor_ = nullptr;
}

void TDsPdxTable::InternalOpen() {
  recordSize_ = static_cast<std::uint16_t>(cursor_->RecordSize());
  bookmarkSize_ = cursor_->BookmarkSize();
  FieldDefs().SetUpdated(false);
  InitFieldDefs();
  if (DefaultFields()) CreateFields();
  BindFields(true);

  blobSlotOfField_.assign(static_cast<std::size_t>(FieldDefs().Count()) + 1, -1);
  blobCount_ = 0;
  for (int i = 0; i < FieldDefs().Count(); ++i)
    if (IsBlobFieldType(FieldDefs()[i].DataType))
      blobSlotOfField_[FieldDefs()[i].FieldNo] = blobCount_++;
  recInfoOfs_ = static_cast<std::uint16_t>(recordSize_ + CalcFieldsSize());
  bookmarkOfs_ = static_cast<std::uint16_t>(recInfoOfs_ + 6);
  bufferSize_ = static_cast<std::uint16_t>(bookmarkOfs_ + bookmarkSize_);

  PushFilter(Filter(), FilterOptions(), Filtered());
}

void TDsPdxTable::InternalClose() {
  BindFields(false);
  if (DefaultFields()) DestroyFields();
}

// --- field definitions ---

void TDsPdxTable::InitFieldDefs() {
  if (cursor_ != nullptr) return InternalInitFieldDefs();
  CheckTableProperties();
  TPdxHandle* cursor = nullptr;
  // A table that cannot be opened leaves the definitions as they were.
  if (PdxOpenTable(TablePath(), true, false, nullptr, cursor) == ecOk && cursor != nullptr)
    ReadFieldDefs(cursor);
  PdxCloseTable(cursor);
}

void TDsPdxTable::InternalInitFieldDefs() {
  ReadFieldDefs(cursor_);
}

void TDsPdxTable::ReadFieldDefs(TPdxHandle* cursor) {
  TFieldDefs& defs = FieldDefs();
  defs.Clear();
  TDsCustomHeader& header = *cursor->Header;
  for (int i = 0; i < header.FieldCount(); ++i) {
    TDsCustomField& field = *header.FieldByIndex(i);
    TFieldDef def;
    def.Name = field.GetName();
    for (int n = 1; defs.Find(def.Name) != nullptr; ++n)
      def.Name = field.GetName() + "_" + std::to_string(n);
    def.DataType = field.GetFieldType();
    def.Size = DefinitionSize(field);
    if (def.DataType == ftBCD) def.Precision = 32;
    def.ReadOnly = def.DataType == ftAutoInc;
    def.FieldNo = i + 1;
    defs.Add(std::move(def));
  }
  defs.SetUpdated(true);
}

// --- filtering ---

void TDsPdxTable::PushFilter(const std::string& text, TFilterOptions options, bool filtered) {
  if (filtered && !text.empty())
    RaiseEngineError(PdxSetFilter(cursor_, text, options));
  else
    RaiseEngineError(PdxClearFilter(cursor_));
  if (Active()) First();
}

void TDsPdxTable::SetFilterText(const std::string& value) {
  if (Active()) {
    CheckBrowseMode();
    if (value == Filter()) return;
    PushFilter(value, FilterOptions(), Filtered());
  }
  StoreFilterText(value);
}

void TDsPdxTable::SetFiltered(bool value) {
  if (Active()) {
    CheckBrowseMode();
    if (value == Filtered()) return;
    PushFilter(Filter(), FilterOptions(), value);
  }
  StoreFiltered(value);
}

void TDsPdxTable::SetFilterOptions(TFilterOptions value) {
  if (Active()) {
    CheckBrowseMode();
    if (value == FilterOptions()) return;
    PushFilter(Filter(), value, Filtered());
  }
  StoreFilterOptions(value);
}
