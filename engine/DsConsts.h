// The engine's codes and the fixed texts of its messages.
#pragma once

#include <string>

#include "engine/DsTypes.h"

enum : TEngineCode {
  ecOk = 0,
  ecAccessDenied = 1,
  ecCannotOpenFile = 2,
  ecCannotSeekFile = 3,
  ecCannotReadFile = 4,
  ecCannotCreateFile = 5,
  ecCannotWriteFile = 6,
  ecDuplicateTableName = 7,
  ecDuplicateUserName = 8,
  ecDuplicateFieldName = 9,
  ecDuplicateAutoincField = 10,
  ecDuplicateIndexName = 11,
  ecObjectNotFound = 12,
  ecDatabaseFileNotFound = 13,
  ecTableNotFound = 14,
  ecRecordNotFound = 15,
  ecFieldNotFound = 16,
  ecBlockNotFound = 17,
  ecIndexNotFound = 18,
  ecRecordDeleted = 19,
  ecTableReadOnly = 20,
  ecFieldReadOnly = 21,
  ecNotSufficientRights = 22,
  ecInvalidKeyword = 23,
  ecTableBusy = 24,
  ecObjectLocked = 25,
  ecNotABlobField = 26,
  ecNotCurrentRecord = 27,
  ecIndexOpened = 28,
  ecBeginOfFile = 29,
  ecEndOfFile = 30,
  ecBeginOfBlob = 31,
  ecEndOfBlob = 32,
  ecTooManyTables = 33,
  ecTooManyUsers = 34,
  ecTooManyProcs = 35,
  ecTooManyChecks = 36,
  ecTooManyFields = 37,
  ecTooManyIndexes = 38,
  ecDatabaseClosed = 39,
  ecTableCrypted = 40,
  ecInvalidObject = 41,
  ecInvalidHandle = 42,
  ecInvalidDatabaseHandle = 43,
  ecInvalidFilterHandle = 44,
  ecInvalidParameter = 45,
  ecInvalidBookmark = 46,
  ecInvalidBlobOffset = 47,
  ecInvalidDatabaseFile = 48,
  ecInvalidDatabaseVersion = 49,
  ecInvalidChecksum = 50,
  ecInvalidDatabaseUser = 51,
  ecInvalidTableName = 52,
  ecInvalidUserName = 53,
  ecInvalidFieldType = 54,
  ecInvalidFieldName = 55,
  ecInvalidFieldSize = 56,
  ecInvalidBlock = 57,
  ecInvalidExpression = 58,
  ecInvalidEncryption = 59,
  ecUnknownIdentifier = 60,
  ecUnexpectedIdentifier = 61,
  // Codes of keyed tables, after those of the message table above.
  ecKeyViolation = 62,
  ecIndexMismatch = 63,
  ecSecondaryIndexes = 64,
  // A journal of an interrupted write lies beside the table: a read-only open may not roll it
  // back, so it refuses the half-written table.
  ecInterruptedWrite = 65,
};

// The message of an engine code; the empty text for 0, a text naming the number above 65.
std::string EngineMessage(unsigned code);

// Messages that the components raise themselves, without a code.
inline constexpr const char* SErrorCreatingCursor = "Error creating cursor handle";
inline constexpr const char* SBlobFieldInFilter = "Cannot access field '%s' in a filter";
inline constexpr const char* SFieldCannotBeModified = "Field '%s' cannot be modified";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* SDatabaseNameMissing = "Database name missing";
inline constexpr const char* SMissingDatabase = "Missing Database property";
inline constexpr const char* SMissingTableName = "Missing TableName property";
inline constexpr const char* STableNameAmbiguous = "Table file '%s' is ambiguous: '%s' and '%s'";
inline constexpr const char* SInvalidFilterExpression = "Invalid filter expression.";
