#include "tools/pdxtool/SqlSchema.h"

#include <filesystem>

#include "engine/DsConsts.h"
#include "engine/DsCustomField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tools/pdxtool/RawHeader.h"
#include "tools/pdxtool/TableText.h"

namespace {

TSqlKind KindOf(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
      return TSqlKind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      return TSqlKind::Real;
    case ftBoolean:
      return TSqlKind::Boolean;
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
      return TSqlKind::Blob;
    case ftBytes:
    case ftVarBytes:
      return TSqlKind::Bytes;
    default:
      return TSqlKind::Text;
  }
}

std::string Quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

// SQLite keeps dump's texts exactly under these affinities: dates and times stay the texts
// dump writes, numbers the doubles it writes.
std::string SqliteType(const TSqlColumn& c) {
  switch (c.Kind) {
    case TSqlKind::Integer:
    case TSqlKind::Boolean:
      return "INTEGER";
    case TSqlKind::Real:
      return "REAL";
    case TSqlKind::Bytes:
    case TSqlKind::Blob:
      return "BLOB";
    case TSqlKind::Text:
      break;
  }
  return "TEXT";
}

std::string PostgresType(const TSqlColumn& c) {
  switch (c.Type) {
    case ftSmallint:
      return "SMALLINT";
    case ftWord:
    case ftInteger:
    case ftAutoInc:
      return "INTEGER";
    case ftFloat:
    case ftCurrency:
      return "DOUBLE PRECISION";
    case ftBCD:
      return "NUMERIC(32," + std::to_string(c.Places) + ")";
    case ftBoolean:
      return "BOOLEAN";
    case ftDate:
      return "DATE";
    case ftTime:
      return "TIME(3)";
    case ftDateTime:
      return "TIMESTAMP(3)";
    case ftString:
    case ftWideString:
    case ftFixedChar:
      return "VARCHAR(" + std::to_string(c.Size) + ")";
    default:
      break;
  }
  return c.Kind == TSqlKind::Text ? "TEXT" : "BYTEA";
}

}  // namespace

std::optional<TSqlTable> SqlTableOf(TPdxHandle* cursor, const std::string& name, TTableText& text,
                                    TEngineCode& rc) {
  // The names as stored: the cursor's are translated through Windows-1251.
  TRawHeader header;
  if ((rc = ReadRawHeader(cursor->FileName, header))) return std::nullopt;
  auto& fields = cursor->Header->Fields;
  if (header.Fields.size() != fields.size()) {
    rc = ecInvalidDatabaseFile;
    return std::nullopt;
  }
  TSqlTable table;
  table.Name = name;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    TDsCustomField* field = fields[i].get();
    TSqlColumn c;
    c.Name = text.Read(header.Fields[i].Name);
    c.Type = BaseFieldType(field->GetFieldType());
    c.Size = field->GetSize();
    c.Places = field->GetPlaces();
    c.Kind = KindOf(c.Type);
    table.Columns.push_back(std::move(c));
  }
  const int keys = cursor->PdxHeader()->Image[0x23];
  table.KeyFields = keys <= static_cast<int>(table.Columns.size()) ? keys : 0;
  return table;
}

std::string SqlTableName(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

std::string SqlIdentifier(std::string_view name) {
  return Quoted(name, '"');
}

std::string SqlColumnType(const TSqlColumn& column, TSqlDialect dialect) {
  return dialect == TSqlDialect::Sqlite ? SqliteType(column) : PostgresType(column);
}

std::string CreateTableSql(const TSqlTable& table, TSqlDialect dialect) {
  std::string sql = "CREATE TABLE " + SqlIdentifier(table.Name) + " (\n";
  for (std::size_t i = 0; i < table.Columns.size(); ++i) {
    const TSqlColumn& c = table.Columns[i];
    if (i > 0) sql += ",\n";
    sql += "  " + SqlIdentifier(c.Name) + " " + SqlColumnType(c, dialect);
  }
  if (table.KeyFields > 0) {
    sql += ",\n  PRIMARY KEY (";
    for (int i = 0; i < table.KeyFields; ++i) {
      if (i > 0) sql += ", ";
      sql += SqlIdentifier(table.Columns[static_cast<std::size_t>(i)].Name);
    }
    sql += ")";
  }
  sql += "\n);\n";
  return sql;
}
