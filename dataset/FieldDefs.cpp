#include "dataset/FieldDefs.h"

#include "dataset/Field.h"
#include "dataset/FieldFactory.h"
#include "engine/DsLocale.h"

std::unique_ptr<TField> TFieldDef::CreateField() const {
  std::unique_ptr<TField> field = NewFieldOfType(DataType);
  if (field) {
    field->SetFieldName(Name);
    field->SetSize(Size);
    field->SetReadOnly(ReadOnly);
  }
  return field;
}

TFieldDef& TFieldDefs::Add(TFieldDef def) {
  defs_.push_back(std::move(def));
  return defs_.back();
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
  for (const TFieldDef& def : defs_)
    if (AnsiCompareText(def.Name, name) == 0) return &def;
  return nullptr;
}
