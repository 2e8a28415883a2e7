// The command line of pdxtool: which command, its options and the table file.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class TCommand {
  Info,
  Dump,
  Count,
  Create,
  Import,
  Delete,
  Update,
  Schema,
  ExportSqlite,
  Tables,
  Check,
  CodePages
};
enum class TDumpFormat { JsonLines, Json, Csv, Tsv, Sql };
enum class TSqlChoice { Sqlite, Postgres };

struct TCommandLine {
  TCommand Command = TCommand::Info;
  std::string File;  // the table; export-sqlite: the database; tables: the folder
  // export-sqlite and check: the tables, folders standing for the tables in them.
  std::vector<std::string> Sources;
  bool Json = false;                            // info --json
  TDumpFormat Format = TDumpFormat::JsonLines;  // dump and import
  std::string CodePage = "auto";  // a CP_TYPE member name, a character set name or "auto"
  // dump and import: a character with no place on the other side is refused, not counted.
  bool Strict = false;
  std::string InputEncoding;  // import: the encoding of standard input; empty for UTF-8
  // dump, count and delete: only the records the filter expression (UTF-8) accepts.
  bool Filtered = false;
  std::string Filter;
  bool CaseInsensitive = false;
  bool NoPartial = false;
  // create: the table's file-format level, block size in K, whether an existing file is
  // replaced, and the field definitions FIELD:TYPE[:SIZE] as given (UTF-8).
  int Level = 7;
  int BlockSize = 2;
  bool Force = false;
  int KeyFields = 0;  // create --key: the table is keyed on its first KeyFields fields
  std::vector<std::string> Fields;
  // dump: the fields to write (UTF-8 names, comma-separated), at most Limit records (-1: all),
  // the SQL dialect, CSV's shape, and the folder that blobs are written to as files.
  std::string FieldList;
  long long Limit = -1;
  TSqlChoice Dialect = TSqlChoice::Sqlite;  // also schema's --sql
  std::string Delimiter = ",";
  bool NoHeader = false;
  bool Bom = false;
  std::string NullText;
  std::string BlobDir;
  // dump and import: the threads that make records into text or text into records; 0 for one
  // per processor.
  int Jobs = 0;
  // import: print each appended record's autoincrement value.
  bool PrintIds = false;
  // update: FIELD=VALUE assignments as given (UTF-8).
  std::vector<std::string> Assignments;
};

// What reading the command line gives: a command to run, or the status to exit with at once
// after `Output` (help, version) is written to standard output and `Problem` (one line saying
// what is wrong with the command line) to standard error.
struct TParsedCommandLine {
  std::optional<TCommandLine> Line;
  int Status = 0;
  std::string Output;
  std::string Problem;
};

// Reads the program's arguments (argv[0] is the program's name).
TParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
