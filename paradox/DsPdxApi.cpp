#include "paradox/DsPdxApi.h"

#include <algorithm>
#include <cstring>

#include "engine/DsConsts.h"
#include "paradox/PdxBlobHandle.h"
#include "paradox/PdxBlobWriter.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "paradox/PdxTableDef.h"

TEngineCode PdxOpenTable(const std::string& path, bool readOnly, bool exclusive,
                         const std::uint8_t* parameters, TPdxHandle*& cursor,
                         const TPdxTableDef* newTable, TFileFault* fault) {
  if (cursor) return ecInvalidHandle;
  if (parameters && parameters[0] != 0 && !readOnly) {
    // Refuse a bad definition while the old file is still intact.
    if (!newTable) return ecInvalidParameter;
    if (TEngineCode code = CheckTableDef(*newTable)) return code;
  }
  auto* made = new TPdxHandle(path, readOnly, exclusive, parameters, newTable);
  TEngineCode code = made->OpenResult;
  if (code != ecOk) {
    if (fault) *fault = made->FileFault;
    delete made;
  } else {
    cursor = made;
  }
  return code;
}

TEngineCode PdxGetFileFault(TPdxHandle* cursor, TFileFault& fault) {
  if (!cursor) return ecInvalidHandle;
  fault = cursor->FileFault;
  return ecOk;
}

TEngineCode PdxCloseTable(TPdxHandle*& cursor) {
  if (!cursor) return ecInvalidHandle;
  delete cursor;
  cursor = nullptr;
  return ecOk;
}

TEngineCode PdxFirst(TPdxHandle* cursor) {
  if (!cursor) return ecInvalidHandle;
  return cursor->GoBeforeFirst();
}

TEngineCode PdxLast(TPdxHandle* cursor) {
  if (!cursor) return ecInvalidHandle;
  return cursor->GoAfterLast();
}

TEngineCode PdxGotoRecord(TPdxHandle* cursor, std::int32_t recordNumber) {
  if (!cursor) return ecInvalidHandle;
  return cursor->GoToRecord(recordNumber);
}

TEngineCode PdxGetBookmark(TPdxHandle* cursor, std::uint8_t* bookmark) {
  if (!cursor) return ecInvalidHandle;
  if (!bookmark) return ecInvalidParameter;
  cursor->GetBookmark(bookmark);
  return ecOk;
}

TEngineCode PdxSetBookmark(TPdxHandle* cursor, const std::uint8_t* bookmark) {
  if (!cursor) return ecInvalidHandle;
  if (!bookmark) return ecInvalidParameter;
  return cursor->SetBookmark(bookmark);
}

TEngineCode PdxSetFilter(TPdxHandle* cursor, const std::string& expression, std::uint8_t options) {
  if (!cursor) return ecInvalidHandle;
  return cursor->SetFilter(expression, options);
}

TEngineCode PdxClearFilter(TPdxHandle* cursor) {
  if (!cursor) return ecInvalidHandle;
  return cursor->ClearFilter();
}

TEngineCode PdxGetRecord(TPdxHandle* cursor, std::uint8_t* image, TRecInfo* info) {
  if (!cursor) return ecInvalidHandle;
  cursor->BlobWriter->Discard(image);  // the buffer takes another record
  return cursor->ReadCurrent(image, info);
}

TEngineCode PdxGetNextRecord(TPdxHandle* cursor, std::uint8_t* image, TRecInfo* info) {
  if (!cursor) return ecInvalidHandle;
  cursor->BlobWriter->Discard(image);  // the buffer takes another record
  return cursor->ReadNext(image, info);
}

TEngineCode PdxGetPriorRecord(TPdxHandle* cursor, std::uint8_t* image, TRecInfo* info) {
  if (!cursor) return ecInvalidHandle;
  cursor->BlobWriter->Discard(image);  // the buffer takes another record
  return cursor->ReadPrior(image, info);
}

TEngineCode PdxInitRecord(TPdxHandle* cursor, std::uint8_t* record) {
  if (!cursor) return ecInvalidHandle;
  if (!record) return ecInvalidParameter;
  cursor->BlobWriter->Discard(record);
  std::memset(record, 0, static_cast<std::size_t>(cursor->GetRecordSize()));
  for (auto& field : cursor->Header->Fields) field->SetData(nullptr, record);
  return ecOk;
}

TEngineCode PdxAppendRecord(TPdxHandle* cursor, std::uint8_t* record) {
  if (!cursor) return ecInvalidHandle;
  if (!record) return ecInvalidParameter;
  if (cursor->ReadOnly) return ecTableReadOnly;
  // The autoincrement values change the header, and so belong to the append's operation.
  TWriteScope scope(*cursor);
  if (scope.Begun()) return scope.Begun();
  TPdxHeader* header = cursor->PdxHeader();
  for (auto& field : header->Fields) {
    if (field->GetFieldType() != ftAutoInc) continue;
    const auto value = static_cast<std::int32_t>(header->AutoIncValue() + 1);
    field->SetData(&value, record);
    header->SetAutoIncValue(static_cast<std::uint32_t>(value));
  }
  return scope.Finish(cursor->AppendRecord(record, true));
}

TEngineCode PdxBeginWrite(TPdxHandle* cursor) {
  if (!cursor) return ecInvalidHandle;
  return cursor->BeginWrite();
}

TEngineCode PdxCommitWrite(TPdxHandle* cursor) {
  if (!cursor) return ecInvalidHandle;
  return cursor->CommitWrite();
}

TEngineCode PdxRollbackWrite(TPdxHandle* cursor) {
  if (!cursor) return ecInvalidHandle;
  return cursor->RollbackWrite();
}

TEngineCode PdxInsertRecord(TPdxHandle* cursor, std::uint8_t* record) {
  return PdxAppendRecord(cursor, record);
}

TEngineCode PdxModifyRecord(TPdxHandle* cursor, const std::uint8_t* record) {
  if (!cursor) return ecInvalidHandle;
  if (!record) return ecInvalidParameter;
  return cursor->WriteCurrent(record);
}

TEngineCode PdxDeleteRecord(TPdxHandle* cursor) {
  if (!cursor) return ecInvalidHandle;
  return cursor->DeleteCurrent(true);
}

TEngineCode PdxGetRecordCount(TPdxHandle* cursor, std::int32_t& count) {
  if (!cursor) return ecInvalidHandle;
  count = cursor->RecordCount() - cursor->DeletedCount();
  return ecOk;
}

TEngineCode PdxGetField(TPdxHandle* cursor, int fieldNumber, const std::uint8_t* record,
                        void* value, bool& isBlank) {
  if (!cursor) return ecInvalidHandle;
  TDsCustomField* field = cursor->FieldByNumber(fieldNumber);
  if (!field) return ecInvalidParameter;
  field->GetData(record, value, isBlank);
  return ecOk;
}

TEngineCode PdxPutField(TPdxHandle* cursor, int fieldNumber, std::uint8_t* record,
                        const void* value) {
  if (!cursor) return ecInvalidHandle;
  // Without a record the field would write into the cursor's cached block.
  if (!record) return ecInvalidParameter;
  TDsCustomField* field = cursor->FieldByNumber(fieldNumber);
  if (!field) return ecInvalidParameter;
  if (IsBlobFieldType(field->GetFieldType())) {
    // A blob's slot holds its reference: values go through the blob functions, and only
    // blanking is done here.
    if (value) return ecInvalidParameter;
    cursor->BlobWriter->Discard(record, fieldNumber);
  }
  field->SetData(value, record);
  return ecOk;
}

TEngineCode PdxOpenBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber, int mode) {
  if (!cursor) return ecInvalidHandle;
  return cursor->BlobWriter->Open(record, fieldNumber, mode);
}

TEngineCode PdxGetBlobSize(TPdxHandle* cursor, const std::uint8_t* record, int fieldNumber,
                           std::uint32_t& size) {
  if (!cursor) return ecInvalidHandle;
  if (!record) return ecInvalidParameter;
  if (const std::string* given = cursor->BlobWriter->Given(record, fieldNumber)) {
    size = static_cast<std::uint32_t>(given->size());
    return ecOk;
  }
  return cursor->BlobReader->GetBlobSize(record, fieldNumber, size);
}

TEngineCode PdxGetBlob(TPdxHandle* cursor, const std::uint8_t* record, int fieldNumber,
                       std::uint32_t offset, std::uint32_t count, void* destination,
                       std::uint32_t& bytesRead) {
  bytesRead = 0;
  if (!cursor) return ecInvalidHandle;
  if (!record || (!destination && count > 0)) return ecInvalidParameter;
  if (const std::string* given = cursor->BlobWriter->Given(record, fieldNumber)) {
    bytesRead = offset >= given->size()
                    ? 0
                    : static_cast<std::uint32_t>(std::min<std::size_t>(count, given->size() - offset));
    if (bytesRead > 0) std::memcpy(destination, given->data() + offset, bytesRead);
    return ecOk;
  }
  return cursor->BlobReader->GetBlob(record, fieldNumber, offset, count, destination, bytesRead);
}

TEngineCode PdxPutBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber,
                       std::uint32_t position, std::uint32_t count, const void* source) {
  if (!cursor) return ecInvalidHandle;
  return cursor->BlobWriter->Put(record, fieldNumber, position, count, source);
}

TEngineCode PdxTruncateBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber,
                            std::uint32_t length) {
  if (!cursor) return ecInvalidHandle;
  return cursor->BlobWriter->Truncate(record, fieldNumber, length);
}

TEngineCode PdxCloseBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber) {
  if (!cursor) return ecInvalidHandle;
  return cursor->BlobWriter->Close(record, fieldNumber);
}

TEngineCode PdxSetBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber, const void* data,
                       std::uint32_t length) {
  if (!cursor) return ecInvalidHandle;
  return cursor->BlobWriter->Set(record, fieldNumber, data, length);
}

TEngineCode PdxDiscardBlobs(TPdxHandle* cursor, const std::uint8_t* record) {
  if (!cursor) return ecInvalidHandle;
  cursor->BlobWriter->Discard(record);
  return ecOk;
}
