// TDataSet: opening and closing, states, field objects and the events around them.
#include "dataset/DataSet.h"

#include <algorithm>

#include "dataset/DataSetConsts.h"
#include "dataset/Field.h"
#include "dataset/FieldFactory.h"
#include "dataset/Format.h"
#include "engine/DsErrors.h"
#include "engine/DsLocale.h"

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // Subclasses close in their own destructors while their cursors still exist; fields that
  // outlive the dataset forget it.
  for (TField* field : fields_) field->dataSet_ = nullptr;
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(SDataSetClosed, Name());
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(SDataSetOpen, Name());
}

void TDataSet::SetState(TDataSetState value) {
  if (state_ == value) return;
  state_ = value;
  modified_ = false;
}

TDataSetState TDataSet::SetTempState(TDataSetState state) {
  const TDataSetState old = state_;
  state_ = state;
  return old;
}

void TDataSet::RestoreState(TDataSetState state) {
  state_ = state;
}

void TDataSet::Loaded() {
  if (streamedActive_) {
    streamedActive_ = false;
    SetActive(true);
  }
}

void TDataSet::SetActive(bool value) {
  if (IsLoading()) {
    streamedActive_ = value;
    return;
  }
  if (Active() == value) return;
  if (value) {
    Notify(BeforeOpen);
    internalOpenComplete_ = false;
    try {
      OpenCursor();
    } catch (...) {
      SetState(TDataSetState::dsInactive);
      CloseCursor();
      throw;
    }
    OpenCursorComplete();
  } else {
    if (!IsDestroying()) Notify(BeforeClose);
    SetState(TDataSetState::dsInactive);
    CloseCursor();
    if (!IsDestroying()) Notify(AfterClose);
  }
}

void TDataSet::OpenCursor() {
  defaultFields_ = fields_.empty();
  InternalOpen();
  internalOpenComplete_ = true;
  AllocateBuffers();
  bof_ = true;
}

void TDataSet::OpenCursorComplete() {
  SetState(TDataSetState::dsBrowse);
  Notify(AfterOpen);
  if (!IsEmpty()) DoAfterScroll();
}

void TDataSet::CloseCursor() {
  FreeBuffers();
  InternalClose();
  internalOpenComplete_ = false;
}

void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) InternalInitFieldDefs();
}

void TDataSet::InternalHandleException(const std::exception& e) {
  HandleApplicationException(e);
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode) {
  DatabaseError(FormatMessage(SFieldAccessError, {field->DisplayName(), "Blob"}), Name());
}

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event != TDataEvent::deFieldChange) return;
  const TField* field = reinterpret_cast<const TField*>(info);
  if (field->IsCalculated()) return;
  modified_ = true;
  if (calcFieldsSize_ != 0 && autoCalcFields_) GetCalcFields(ActiveBuffer());
}

void TDataSet::GetCalcFields(std::uint8_t* buffer) {
  if (calcFieldsSize_ == 0) return;
  calcBuffer_ = buffer;
  const TDataSetState saved = SetTempState(TDataSetState::dsCalcFields);
  const bool modified = modified_;
  try {
    ClearCalcFields(buffer);
    Notify(OnCalcFields);
  } catch (...) {
    RestoreState(saved);
    modified_ = modified;
    throw;
  }
  RestoreState(saved);
  modified_ = modified;
}

// --- field objects ---

void TDataSet::AddField(TField* field) {
  fields_.push_back(field);
  field->dataSet_ = this;
}

void TDataSet::RemoveField(TField* field) {
  fields_.erase(std::remove(fields_.begin(), fields_.end(), field), fields_.end());
  field->dataSet_ = nullptr;
}

TField* TDataSet::FindField(std::string_view name) const {
  for (TField* field : fields_)
    if (AnsiCompareText(field->FieldName(), name) == 0) return field;
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (field == nullptr) DatabaseError(FormatMessage(SFieldNotFound, {name}), Name());
  return *field;
}

Variant TDataSet::FieldValues(std::string_view names) const {
  std::vector<Variant> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = names.find(';', start);
    values.push_back(FieldByName(names.substr(start, end - start)).AsVariant());
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (values.size() == 1) return values.front();
  return Variant::FromArray(std::move(values));
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    std::unique_ptr<TField> field = fieldDefs_[i].CreateField();
    if (!field) continue;
    AddField(field.get());
    defaultFieldObjects_.push_back(std::move(field));
  }
}

void TDataSet::DestroyFields() {
  for (std::unique_ptr<TField>& field : defaultFieldObjects_) RemoveField(field.get());
  defaultFieldObjects_.clear();
}

void TDataSet::BindFields(bool binding) {
  calcFieldsSize_ = 0;
  for (TField* field : fields_) {
    if (!binding) {
      field->Unbind();
      continue;
    }
    if (field->IsCalculated()) {
      field->offset_ = calcFieldsSize_;
      calcFieldsSize_ += field->DataSize() + 1;
      continue;
    }
    const TFieldDef* def = fieldDefs_.Find(field->FieldName());
    if (def == nullptr)
      DatabaseError(FormatMessage(SFieldNotFound, {field->DisplayName()}), Name());
    if (def->DataType != field->DataType())
      DatabaseError(
          FormatMessage(SFieldTypeMismatch, {field->DisplayName(), FieldTypeName(field->DataType()),
                                             FieldTypeName(def->DataType)}),
          Name());
    field->Bind(*def);
  }
}

// --- filter properties: the base only stores ---

void TDataSet::SetFilterText(const std::string& value) {
  filterText_ = value;
}
void TDataSet::SetFiltered(bool value) {
  filtered_ = value;
}
void TDataSet::SetFilterOptions(TFilterOptions value) {
  filterOptions_ = value;
}

bool TDataSet::Locate(const std::string&, const Variant&, TLocateOptions) {
  return false;
}

Variant TDataSet::Lookup(const std::string&, const Variant&, const std::string&) {
  return {};
}

bool TDataSet::FindRecord(bool, bool) {
  return false;
}
