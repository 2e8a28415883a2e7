// A table's fields as SQL sees them: the column types of the two dialects pdxtool writes, the
// CREATE TABLE statement, and how names and texts are quoted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DsTypes.h"

class TPdxHandle;
class TTableText;

enum class TSqlDialect { Sqlite, Postgres };

// How a column's values are written in SQL, beyond the texts dump shows.
enum class TSqlKind {
  Integer,  // short, long, autoincrement: the literal as it is
  Real,     // number, currency, BCD
  Boolean,  // 1/0 in SQLite, TRUE/FALSE in PostgreSQL
  Text,     // alpha, memo, date, time and timestamp texts
  Bytes,    // a bytes field: dump's hex text is the value's bytes
  Blob,     // binary, graphic and OLE blobs
};

struct TSqlColumn {
  std::string Name;  // UTF-8
  TFieldType Type = ftUnknown;
  int Size = 0;    // slot width
  int Places = 0;  // decimal places of BCD
  TSqlKind Kind = TSqlKind::Text;
};

struct TSqlTable {
  std::string Name;  // UTF-8: the file's name without its extension
  std::vector<TSqlColumn> Columns;
  int KeyFields = 0;  // the first KeyFields columns form the primary key
};

// The columns of an open table, named `name`, their names read as dump reads them through
// `text`; none when the header cannot be read again, with `rc` set.
std::optional<TSqlTable> SqlTableOf(TPdxHandle* cursor, const std::string& name, TTableText& text,
                                    TEngineCode& rc);
// The table name a file gives: its name without folder and extension.
std::string SqlTableName(const std::string& path);

// A name in double quotes, its quotes doubled, so that any field name is one identifier.
std::string SqlIdentifier(std::string_view name);
std::string SqlColumnType(const TSqlColumn& column, TSqlDialect dialect);
// CREATE TABLE "name" (...); with a PRIMARY KEY clause for a keyed table, ending in ";\n".
std::string CreateTableSql(const TSqlTable& table, TSqlDialect dialect);
