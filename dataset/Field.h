// TField: one field of a dataset as the screens read it. A field object is either persistent
// (declared by its owner and attached to the dataset before it opens) or a default one (made
// by the dataset at open for every definition when it has no persistent fields). While the
// dataset is open a data field is bound to its definition: FieldNo counts from 1.
//
// Values travel in the dataset representation of the field's type (engine/DsCustomField.h). A
// blank value reads as the empty text, 0, false and Null.
#pragma once

#include <cstdint>
#include <string>

#include "dataset/Component.h"
#include "dataset/DataSetTypes.h"
#include "engine/DsTypes.h"
#include "engine/Variant.h"

class TDataSet;
struct TFieldDef;

class TField : public TComponent {
 public:
  TField(TComponent* owner, TFieldType dataType, int size = 0);
  ~TField() override;

  TDataSet* DataSet() const { return dataSet_; }
  // Only while the dataset is closed; moves the field from its old dataset.
  void SetDataSet(TDataSet* dataSet);

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name) { fieldName_ = std::move(name); }
  std::string DisplayName() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
  TFieldType DataType() const { return dataType_; }
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  int FieldNo() const { return fieldNo_; }
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind kind) { fieldKind_ = kind; }
  bool IsCalculated() const { return fieldKind_ == TFieldKind::fkCalculated; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  // Set when a blob was written through a stream and not yet posted.
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  // Bytes of the value in the dataset representation.
  virtual int DataSize() const = 0;
  // Offset of the field's slot in the calculated-field area of a record buffer.
  int Offset() const { return offset_; }

  bool IsNull() const;
  virtual std::string AsString() const;
  virtual std::int32_t AsInteger() const;
  virtual bool AsBoolean() const;
  virtual double AsFloat() const;
  virtual TDateTime AsDateTime() const;
  virtual Variant AsVariant() const;

  virtual void SetAsString(const std::string& value);
  virtual void SetAsInteger(std::int32_t value);
  virtual void SetAsBoolean(bool value);
  virtual void SetAsFloat(double value);
  virtual void SetAsDateTime(TDateTime value);
  // Null clears the field; otherwise the value is converted as its kind asks.
  void SetAsVariant(const Variant& value);
  void Clear() { SetData(nullptr); }

  // Reads the value of the state's record into `buffer` (skipped when null); false when blank
  // or when there is no record.
  bool GetData(void* buffer) const;
  // Writes a value (null blanks it) into the state's record.
  void SetData(const void* buffer);

 protected:
  [[noreturn]] void AccessError(const char* typeName) const;
  [[noreturn]] void InvalidValue(const std::string& text) const;
  // Numbers written in the user's format; a text that is not one raises InvalidValue.
  std::int64_t TextToInteger(const std::string& text) const;
  double TextToFloat(const std::string& text) const;
  // Rounded half to even; a value outside the 32-bit range raises InvalidValue.
  std::int32_t RoundToInt32(double value) const;
  TDataSet& CheckDataSet() const;
  // Size of the table's own slot for a bound field, else the declared size.
  int BoundSize() const { return boundSize_ > size_ ? boundSize_ : size_; }

 private:
  friend class TDataSet;
  void Bind(const TFieldDef& def);
  void Unbind() {
    fieldNo_ = 0;
    boundSize_ = 0;
  }

  TDataSet* dataSet_ = nullptr;
  std::string fieldName_;
  std::string displayLabel_;
  TFieldType dataType_;
  int size_;
  int boundSize_ = 0;
  int fieldNo_ = 0;
  int offset_ = 0;
  TFieldKind fieldKind_ = TFieldKind::fkData;
  bool readOnly_ = false;
  bool modified_ = false;
};

// Read or write the value of a fixed-size representation.
// A blank value reads as T{} whatever the representation's bytes hold.
template <typename T>
bool ReadFieldValue(const TField& field, T& value) {
  value = T{};
  if (field.GetData(&value)) return true;
  value = T{};
  return false;
}
