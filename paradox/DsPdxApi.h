// The flat functions through which the dataset components reach a Paradox cursor. Each answers
// an engine code; without a cursor every one answers 42 "Invalid handle". Field numbers count
// from 1; a number naming no field answers 45.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"

class TPdxHandle;
class Variant;
struct TPdxTableDef;

// Opens the table into `cursor` (42 when it already holds one). With the create marker in byte
// 0 of `parameters` the file is created anew from `newTable`: a definition that CheckTableDef
// refuses (or none) answers its code before the file is touched.
TEngineCode PdxOpenTable(const std::string& path, bool readOnly, bool exclusive,
                         const std::uint8_t* parameters, TPdxHandle*& cursor,
                         const TPdxTableDef* newTable = nullptr);
TEngineCode PdxCloseTable(TPdxHandle*& cursor);
TEngineCode PdxFirst(TPdxHandle* cursor);
TEngineCode PdxLast(TPdxHandle* cursor);
TEngineCode PdxGotoRecord(TPdxHandle* cursor, std::int32_t recordNumber);
TEngineCode PdxGetBookmark(TPdxHandle* cursor, std::uint8_t* bookmark);
TEngineCode PdxSetBookmark(TPdxHandle* cursor, const std::uint8_t* bookmark);
// Raises Exception("Invalid filter expression.") as the cursor's SetFilter does.
TEngineCode PdxSetFilter(TPdxHandle* cursor, const std::string& expression, std::uint8_t options);
TEngineCode PdxClearFilter(TPdxHandle* cursor);
TEngineCode PdxGetRecord(TPdxHandle* cursor, std::uint8_t* image, TRecInfo* info);
TEngineCode PdxGetNextRecord(TPdxHandle* cursor, std::uint8_t* image, TRecInfo* info);
TEngineCode PdxGetPriorRecord(TPdxHandle* cursor, std::uint8_t* image, TRecInfo* info);
TEngineCode PdxInitRecord(TPdxHandle* cursor, std::uint8_t* record);
// Gives every autoincrement field its next value, then appends the record.
TEngineCode PdxAppendRecord(TPdxHandle* cursor, std::uint8_t* record);
TEngineCode PdxInsertRecord(TPdxHandle* cursor, std::uint8_t* record);
TEngineCode PdxModifyRecord(TPdxHandle* cursor, const std::uint8_t* record);
TEngineCode PdxDeleteRecord(TPdxHandle* cursor);
TEngineCode PdxGetRecordCount(TPdxHandle* cursor, std::int32_t& count);
// The cursor's key search (TDsCustomHandle::Locate); options loCaseInsensitive, loPartialKey.
TEngineCode PdxLocate(TPdxHandle* cursor, const std::string& keyFields, const Variant& keyValues,
                      std::uint8_t options);
TEngineCode PdxGetField(TPdxHandle* cursor, int fieldNumber, const std::uint8_t* record,
                        void* value, bool& isBlank);
TEngineCode PdxPutField(TPdxHandle* cursor, int fieldNumber, std::uint8_t* record,
                        const void* value);
// Blobs are read piecewise; opening, writing, truncating and closing one do nothing. A whole
// value is set with PdxSetBlob.
TEngineCode PdxOpenBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber, int mode);
TEngineCode PdxGetBlobSize(TPdxHandle* cursor, const std::uint8_t* record, int fieldNumber,
                           std::uint32_t& size);
TEngineCode PdxGetBlob(TPdxHandle* cursor, const std::uint8_t* record, int fieldNumber,
                       std::uint32_t offset, std::uint32_t count, void* destination,
                       std::uint32_t& bytesRead);
TEngineCode PdxPutBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber,
                       std::uint32_t position, std::uint32_t count, const void* source);
TEngineCode PdxTruncateBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber,
                            std::uint32_t length);
TEngineCode PdxCloseBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber);
// Sets the whole value of blob field `fieldNumber` in `record`, to be stored with
// PdxAppendRecord or PdxModifyRecord: a value that fits the slot's leader lies there alone; a
// longer one also goes into a block of its own at the end of the table's ".mb" file (created
// when the table has none), the leader holding its first bytes. Memos are given in
// Windows-1251. Length 0 blanks the slot. 20 on a read-only cursor, 45 for no such field (or no
// data), 26 for a field that is no blob; 2, 3, 5 or 6 when the blob file cannot be opened,
// created or written, 48 when it is shorter than its header block; after a refusal the record
// is as it was. (PdxBlobWriter.cpp)
TEngineCode PdxSetBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber, const void* data,
                       std::uint32_t length);
