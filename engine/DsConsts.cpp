#include "engine/DsConsts.h"

#include <array>

namespace {

// Indexed by code; entry 0 is success and has no text.
constexpr std::array<const char*, 66> kMessages = {
    "",
    "Access denied",
    "Cannot open file",
    "Cannot seek file",
    "Cannot read file",
    "Cannot create file",
    "Cannot write file",
    "Duplicate table name",
    "Duplicate user name",
    "Duplicate field name",
    "Duplicate autoinc field",
    "Duplicate index name",
    "Object not found",
    "Database file not found",
    "Table not found",
    "Record not found",
    "Field not found",
    "Block not found",
    "Index not found",
    "The cursor is positioned on a record that has been deleted",
    "Table is read only",
    "Field is read only",
    "Not sufficient table rights",
    "Invalid keyword",
    "Table is busy",
    "Object is locked",
    "Not a blob field",
    "Not a current record",
    "Index opened",
    "Begin of file",
    "End of file",
    "Begin of blob",
    "End of blob",
    "Too many tables",
    "Too many users",
    "Too many procs",
    "Too many checks",
    "Too many fields",
    "Too many indexes",
    "Database closed",
    "Table crypted",
    "Invalid object",
    "Invalid handle",
    "Invalid database handle",
    "Invalid filter handle",
    "Invalid parameter",
    "Invalid bookmark",
    "Invalid blob offset",
    "Invalid database file",
    "Invalid database version",
    "Invalid database checksum or invalid crypt algorithm",
    "Invalid database user",
    "Invalid table name",
    "Invalid user name",
    "Invalid field type",
    "Invalid field name",
    "Invalid field size",
    "Invalid block",
    "Invalid expression",
    "Invalid encryption",
    "Unknown identifier",
    "Unexpected identifier",
    "Key violation",
    "Primary index does not match its table",
    "Table has secondary indexes, which are not kept up to date",
    "Table has an interrupted write; open it for writing to roll it back",
};

}  // namespace

std::string EngineMessage(unsigned code) {
  if (code < kMessages.size()) return kMessages[code];
  return "Unknown engine error " + std::to_string(code);
}
