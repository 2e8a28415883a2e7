// TDsCustomHeader: the header of a table file as a format describes it. It owns the field
// descriptors, knows the record size, record count and data offset, and reads and writes the
// header of its file. Every fallible operation answers an engine code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DsCustomField.h"
#include "engine/DsTypes.h"

class TDsCustomHandle;
class TDsFile;

class TDsCustomHeader {
 public:
  TDsCustomHeader(TDsCustomHandle* handle, TDsFile* fileHandle)
      : Handle(handle), FileHandle(fileHandle) {}
  virtual ~TDsCustomHeader() { Clear(); }

  TDsCustomHandle* Handle;  // the owning cursor
  TDsFile* FileHandle;      // the open table file, owned by the cursor
  std::vector<std::unique_ptr<TDsCustomField>> Fields;
  // Only its count is used: the number of key fields written when a table is created.
  std::vector<std::unique_ptr<TDsCustomField>> KeyFields;

  void ClearFields() { Fields.clear(); }
  void ClearKeyFields() { KeyFields.clear(); }
  void Clear() {
    ClearFields();
    ClearKeyFields();
  }
  std::uint16_t FieldCount() const { return static_cast<std::uint16_t>(Fields.size()); }
  std::uint16_t KeyFieldCount() const { return static_cast<std::uint16_t>(KeyFields.size()); }
  void AddField(std::unique_ptr<TDsCustomField> field) { Fields.push_back(std::move(field)); }
  TDsCustomField* FieldByIndex(int i) { return Fields.at(static_cast<std::size_t>(i)).get(); }
  // The first field whose name equals `name` without regard to case, or null.
  TDsCustomField* FindField(std::string_view name);

  virtual void SetFieldCount(std::uint8_t count) = 0;
  virtual void SetKeyFieldCount(std::uint8_t count) = 0;
  virtual TEngineCode Open() = 0;
  virtual TEngineCode ReadHeader() = 0;
  virtual TEngineCode ReadFieldList() = 0;
  virtual TEngineCode WriteAll() = 0;
  virtual TEngineCode WriteHeader() = 0;
  virtual TEngineCode WriteFieldList() = 0;
  virtual std::uint16_t GetHeaderSize() = 0;
  virtual void SetHeaderSize(std::uint16_t size) = 0;
  virtual std::int32_t GetDeletedCount() = 0;
  virtual void SetDeletedCount(std::int32_t count) = 0;
  virtual std::uint16_t GetRecordSize() = 0;
  virtual void SetRecordSize(std::uint16_t size) = 0;
  virtual std::int32_t GetRecordCount() = 0;
  virtual void SetRecordCount(std::int32_t count) = 0;
  virtual int GetFixedHeaderSize() = 0;
  virtual bool IsEncrypted() = 0;
  virtual TEngineCode SeekFieldArea() = 0;
  virtual void PrepareNewHeader() = 0;
  virtual void ComputeFieldOffsets() = 0;
  virtual bool IsVersionSupported() = 0;
  TEngineCode SeekStart();
};
