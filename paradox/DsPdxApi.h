// The flat functions through which the dataset components reach a Paradox cursor. Each answers
// an engine code; without a cursor every one answers ecInvalidHandle "Invalid handle". Field
// numbers count from 1; a number naming no field answers ecInvalidParameter.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"

class TPdxHandle;
class Variant;
struct TFileFault;
struct TPdxTableDef;

// Opens the table into `cursor` (ecInvalidHandle when it already holds one). The cursor is the
// caller's from then on and is released with PdxCloseTable, which also closes its files. With
// the create marker in byte 0 of `parameters` the file is created anew from `newTable`: a
// definition that CheckTableDef refuses (or none) answers its code before the file is touched.
// When the open fails, `fault` (if given) receives the file and the operating system's reason,
// if there are any.
TEngineCode PdxOpenTable(const std::string& path, bool readOnly, bool exclusive,
                         const std::uint8_t* parameters, TPdxHandle*& cursor,
                         const TPdxTableDef* newTable = nullptr, TFileFault* fault = nullptr);
// The file and the operating system's reason of the cursor's last failure to open or read one
// of its files (an empty path when there was none).
TEngineCode PdxGetFileFault(TPdxHandle* cursor, TFileFault& fault);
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
// One write operation over several of the writes above (each of which is otherwise one of its
// own): everything between PdxBeginWrite and PdxCommitWrite reaches the table's files whole or
// not at all, however the program stops. They nest; the outermost commit counts. A cursor
// closed with an operation open rolls it back. (TDsCustomHandle::BeginWrite)
TEngineCode PdxBeginWrite(TPdxHandle* cursor);
TEngineCode PdxCommitWrite(TPdxHandle* cursor);
TEngineCode PdxRollbackWrite(TPdxHandle* cursor);
TEngineCode PdxGetRecordCount(TPdxHandle* cursor, std::int32_t& count);
// The cursor's key search (TDsCustomHandle::Locate); options loCaseInsensitive, loPartialKey.
TEngineCode PdxLocate(TPdxHandle* cursor, const std::string& keyFields, const Variant& keyValues,
                      std::uint8_t options);
TEngineCode PdxGetField(TPdxHandle* cursor, int fieldNumber, const std::uint8_t* record,
                        void* value, bool& isBlank);
// On a blob field only blanking is done (value null); a value is refused with ecInvalidParameter,
// since the slot holds the blob's reference. Blanking forgets a value given for the field.
TEngineCode PdxPutField(TPdxHandle* cursor, int fieldNumber, std::uint8_t* record,
                        const void* value);
// Blob values (TPdxBlobWriter). Mode 0 opens a blob for reading, 1 and 2 for writing
// (ecTableReadOnly on a read-only cursor). PdxPutBlob writes bytes at a position of the value and
// PdxTruncateBlob cuts it; from the first change on the value is the record buffer's, read back
// through PdxGetBlobSize and PdxGetBlob, and stored in the ".mb" file when the buffer is appended
// or modified. PdxCloseBlob forgets a blob opened for writing and left unchanged.
// ecInvalidParameter or ecNotABlobField for a field that is no blob, ecInvalidBlobOffset for a
// position past 4 GB.
TEngineCode PdxOpenBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber, int mode);
// The length, and up to count bytes from `offset`, of the value given for the buffer or else of
// the stored one (TPdxBlobHandle): a ".mb" file that ends before the value does answers
// ecCannotReadFile.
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
// Gives the whole value of blob field `fieldNumber` for `record`, stored with the record as
// above. Memos are given in Windows-1251; length 0 blanks the slot. ecTableReadOnly on a read-only
// cursor, ecInvalidParameter for no such field (or no data), ecNotABlobField for a field that is
// no blob. The append or modify that stores it answers ecDatabaseFileNotFound when the table's
// ".mb" file is missing while records refer to it, ecCannotOpenFile, ecCannotCreateFile or
// ecCannotWriteFile when it cannot be opened, made or written, ecInvalidDatabaseFile when its
// blocks are not sound.
TEngineCode PdxSetBlob(TPdxHandle* cursor, std::uint8_t* record, int fieldNumber, const void* data,
                       std::uint32_t length);
// Forgets the values given for a record buffer that will not be written.
TEngineCode PdxDiscardBlobs(TPdxHandle* cursor, const std::uint8_t* record);
