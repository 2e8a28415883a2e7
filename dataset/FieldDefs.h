// TFieldDefs: the definitions of a dataset's fields as the table declares them (name, type,
// size, number from 1), from which the field objects are made and against which persistent
// field objects are bound.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DsTypes.h"

class TField;

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  int Precision = 0;
  int FieldNo = 0;
  bool Required = false;
  bool ReadOnly = false;

  // A default field object for this definition, or null for a type without one.
  std::unique_ptr<TField> CreateField() const;
};

class TFieldDefs {
 public:
  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDef& operator[](int index) const { return defs_.at(static_cast<std::size_t>(index)); }
  void Clear() { defs_.clear(); }
  TFieldDef& Add(TFieldDef def);
  // The definition of that name, without regard to case, or null.
  const TFieldDef* Find(std::string_view name) const;

  // Definitions go stale when the table they describe may have changed.
  bool Updated() const { return updated_; }
  void SetUpdated(bool value) { updated_ = value; }

 private:
  std::vector<TFieldDef> defs_;
  bool updated_ = false;
};
