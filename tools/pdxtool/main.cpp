// pdxtool: inspects, exports, creates and fills Paradox tables through the engine.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsErrors.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/CharacterSets.h"
#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/CommandLine.h"
#include "tools/pdxtool/CsvReader.h"
#include "tools/pdxtool/CsvWriter.h"
#include "tools/pdxtool/JsonLinesReader.h"
#include "tools/pdxtool/JsonLinesWriter.h"
#include "tools/pdxtool/OpenTable.h"
#include "tools/pdxtool/Output.h"
#include "tools/pdxtool/SqlSchema.h"
#include "tools/pdxtool/SqlWriter.h"
#include "tools/pdxtool/SqliteExport.h"
#include "tools/pdxtool/TableCheck.h"
#include "tools/pdxtool/TableCount.h"
#include "tools/pdxtool/TableCreate.h"
#include "tools/pdxtool/TableDefinition.h"
#include "tools/pdxtool/TableDelete.h"
#include "tools/pdxtool/TableDump.h"
#include "tools/pdxtool/TableFiles.h"
#include "tools/pdxtool/TableImport.h"
#include "tools/pdxtool/TableInfo.h"
#include "tools/pdxtool/TableList.h"
#include "tools/pdxtool/TableText.h"
#include "tools/pdxtool/TableUpdate.h"
#include "tools/pdxtool/TextCodec.h"
#include "tools/pdxtool/TsvWriter.h"
#include "tools/pdxtool/Utf8Input.h"

namespace {

constexpr int kExitFailure = 2;

// What a command answers: none on success, else the message to report.
using TOutcome = std::optional<std::string>;

TOutcome FromCode(TEngineCode rc) {
  if (rc == ecOk) return std::nullopt;
  return EngineMessage(rc);
}

TRecordFilter FilterOf(const TCommandLine& line) {
  TRecordFilter filter;
  filter.Active = line.Filtered;
  filter.Expression = line.Filter;
  if (line.CaseInsensitive) filter.Options |= foCaseInsensitive;
  if (line.NoPartial) filter.Options |= foNoPartialCompare;
  return filter;
}

TOutcome Create(const TCommandLine& line, TFileFault& fault) {
  // A new table names the driver it is given; auto, with no table to ask, is the default one.
  const TCodePage chosen = CodePageNamed(line.CodePage).value_or(TCodePage{});
  if (!chosen.HasMember) return "no language driver has the character set " + chosen.Charset;
  const CP_TYPE codePage = chosen.Member;
  TPdxTableDef def;
  if (auto problem = BuildTableDef(line.Fields, line.Level, line.BlockSize, codePage, def)) {
    return problem;
  }
  if (auto problem = SetTableKey(line.Fields, line.KeyFields, def)) return problem;
  return CreateTable(line.File, codePage, def, line.Force, fault);
}

TOutcome Import(const TCommandLine& line, TTableText& text, TOutput& out, TFileFault& fault,
                std::string& warning) {
  std::ios::sync_with_stdio(false);
  std::unique_ptr<TTextCodec> inputCodec;
  if (!line.InputEncoding.empty()) {
    std::string error;
    inputCodec = TTextCodec::Open(line.InputEncoding, error);
    if (!inputCodec) return error;
  }
  TUtf8Input input(std::cin, std::move(inputCodec));
  std::istream utf8(&input);
  std::unique_ptr<TRecordReader> reader;
  if (line.Format == TDumpFormat::Csv) {
    reader = std::make_unique<TCsvReader>(utf8);
  } else {
    reader = std::make_unique<TJsonLinesReader>(utf8);
  }
  // The bytes of no character are counted as read; reading ahead of a refused record would
  // count more of them, so an input in another encoding is read on one thread.
  const int jobs = line.InputEncoding.empty() ? line.Jobs : 1;
  TOutcome outcome =
      ImportRecords(line.File, text, *reader, fault, line.PrintIds ? &out : nullptr, jobs);
  if (input.Loss().Count > 0) {
    const std::string lost = std::to_string(input.Loss().Count) +
                             " byte(s) of the input standing for no character in " +
                             line.InputEncoding + " (the first: " + input.Loss().First + ")";
    if (line.Strict && !outcome) return lost;
    warning = lost + " read as U+FFFD";
  }
  return outcome;
}

void ListCodePages(TOutput& out) {
  for (int i = 0; i < kCodePageCount; ++i) {
    const auto cp = static_cast<CP_TYPE>(i);
    char line[96];
    std::snprintf(line, sizeof line, "%-22s %-9s %s\n", std::string(CodePageName(cp)).c_str(),
                  std::string(LanguageDriverName(cp)).c_str(), std::string(CharsetOf(cp)).c_str());
    out.Put(line);
  }
}

TSqlDialect DialectOf(const TCommandLine& line) {
  return line.Dialect == TSqlChoice::Postgres ? TSqlDialect::Postgres : TSqlDialect::Sqlite;
}

// The comma-separated names of --fields.
std::vector<std::string> FieldNames(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t start = 0; !list.empty();) {
    const std::size_t comma = list.find(',', start);
    names.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

TOutcome Dump(const TCommandLine& line, CP_TYPE codePage, const TRecordFilter& filter,
              TTableText& text, TOutput& out, TFileFault& fault) {
  TDumpOptions options;
  options.Fields = FieldNames(line.FieldList);
  options.Limit = line.Limit;
  options.Jobs = line.Jobs;
  options.BlobDir = line.BlobDir;
  options.TableName = SqlTableName(line.File);
  std::unique_ptr<TRecordWriter> writer;
  switch (line.Format) {
    case TDumpFormat::Csv: {
      TCsvOptions csv;
      csv.Delimiter = line.Delimiter[0];
      csv.Header = !line.NoHeader;
      csv.Bom = line.Bom;
      csv.NullText = line.NullText;
      writer = std::make_unique<TCsvWriter>(out, csv);
      break;
    }
    case TDumpFormat::Tsv:
      writer = std::make_unique<TTsvWriter>(out, !line.NoHeader, line.NullText);
      break;
    case TDumpFormat::Sql: {
      // The writer needs the table's columns before the walk; the dump opens it again.
      TOpenTable table(fault);
      TEngineCode rc = table.Open(line.File, codePage);
      auto columns = rc ? std::nullopt : SqlTableOf(table.Cursor(), options.TableName, text, rc);
      if (!columns) return EngineMessage(rc);
      writer = std::make_unique<TSqlWriter>(out, std::move(*columns), DialectOf(line));
      break;
    }
    default:
      writer = std::make_unique<TJsonLinesWriter>(out, line.Format == TDumpFormat::Json);
      break;
  }
  return DumpTable(line.File, codePage, filter, text, *writer, options, fault);
}

TOutcome Schema(const TCommandLine& line, CP_TYPE codePage, TTableText& text, TOutput& out,
                TFileFault& fault) {
  TOpenTable table(fault);
  TEngineCode rc = table.Open(line.File, codePage);
  auto columns = rc ? std::nullopt : SqlTableOf(table.Cursor(), SqlTableName(line.File), text, rc);
  if (!columns) return EngineMessage(rc);
  out.Put(CreateTableSql(*columns, DialectOf(line)));
  return std::nullopt;
}

// "pdxtool: FILE: MESSAGE[: REASON]", FILE being the file the failure is about (the table's
// ".mb", say) or else the table, REASON the operating system's.
int Fail(const std::string& table, const std::string& message, const TFileFault& fault = {}) {
  const std::string& file = fault.Path.empty() ? table : fault.Path;
  std::fprintf(stderr, "pdxtool: %s: %s\n", file.c_str(), WithReason(message, fault).c_str());
  return kExitFailure;
}

// Commands over many tables report each table's fault on its own line and go on; they fail as
// a whole when any table did.
int ReportEach(int problems) {
  return problems == 0 ? 0 : kExitFailure;
}

int ExportSqlite(const TCommandLine& line) {
  const int failed =
      ExportToSqlite(line.File, ExpandTables(line.Sources), line.CodePage,
                     [](const std::string& file, const std::string& message) {
                       std::fprintf(stderr, "pdxtool: %s: %s\n", file.c_str(), message.c_str());
                     });
  return ReportEach(failed);
}

int Check(const TCommandLine& line, TOutput& out) {
  int problems = 0;
  for (const auto& table : ExpandTables(line.Sources)) {
    problems +=
        CheckTable(table, line.CodePage, [&](const std::string& place, const std::string& message) {
          out.Put(table + ": " + place + ": " + message + "\n");
        });
  }
  return ReportEach(problems);
}

TOutcome Update(const TCommandLine& line, CP_TYPE codePage, const TRecordFilter& filter,
                TTableText& text, TOutput& out, TFileFault& fault) {
  std::vector<TAssignment> assignments;
  for (const auto& text : line.Assignments) assignments.push_back(*ParseAssignment(text));
  std::int64_t count = 0;
  auto outcome = UpdateRecords(line.File, codePage, text, filter, assignments, count, fault);
  if (!outcome) out.Put(std::to_string(count) + "\n");
  return outcome;
}

// Runs the command; `fault` receives the file and the reason of a failure to open or read one of
// the table's files, `warning` what to say on standard error even when the command succeeds.
TOutcome RunCommand(const TCommandLine& line, TOutput& out, TFileFault& fault,
                    std::string& warning) {
  if (line.Command == TCommand::CodePages) {
    ListCodePages(out);
    return std::nullopt;
  }
  if (line.Command == TCommand::Create) return Create(line, fault);
  std::string note;
  const TCodePage chosen = ChooseCodePage(line.CodePage, line.File, note);
  if (!note.empty()) std::fprintf(stderr, "pdxtool: %s: %s\n", line.File.c_str(), note.c_str());
  const CP_TYPE codePage = chosen.Member;
  std::string error;
  auto codec = TTextCodec::Open(chosen.Charset, error);
  if (!codec) return error;
  TTableText text(std::move(codec), line.Strict);
  // Said once the command is over, after what it wrote.
  struct TTextWarning {
    const TTableText& text;
    std::string& warning;
    ~TTextWarning() {
      const std::string lost = text.Warning();
      if (!lost.empty()) warning = warning.empty() ? lost : warning + "; " + lost;
    }
  } textWarning{text, warning};
  TRecordFilter filter = FilterOf(line);
  filter.Text = &text;
  switch (line.Command) {
    case TCommand::Info:
      return FromCode(ShowTableInfo(line.File, codePage, text, line.Json, out, fault));
    case TCommand::Count: {
      std::int64_t count = 0;
      const TEngineCode rc = CountRecords(line.File, codePage, filter, count, fault);
      if (rc == ecOk) out.Put(std::to_string(count) + "\n");
      return FromCode(rc);
    }
    case TCommand::Delete: {
      // A failure, or a fault of the filter, deletes nothing: there is no count to show.
      std::int64_t count = 0;
      const TEngineCode rc = DeleteRecords(line.File, codePage, filter, count, fault);
      if (rc == ecOk) out.Put(std::to_string(count) + "\n");
      return FromCode(rc);
    }
    case TCommand::Import:
      return Import(line, text, out, fault, warning);
    case TCommand::Update:
      return Update(line, codePage, filter, text, out, fault);
    case TCommand::Schema:
      return Schema(line, codePage, text, out, fault);
    case TCommand::Tables:
      if (!ListTables(line.File, line.CodePage, line.Json, out)) return "not a folder";
      return std::nullopt;
    default:
      return Dump(line, codePage, filter, text, out, fault);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const TParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.Line) {
    std::fputs(parsed.Output.c_str(), stdout);
    if (!parsed.Problem.empty()) std::fprintf(stderr, "pdxtool: %s\n", parsed.Problem.c_str());
    return parsed.Status;
  }
  const auto& line = parsed.Line;

  TOutput out(stdout);
  if (line->Command == TCommand::ExportSqlite) return ExportSqlite(*line);
  if (line->Command == TCommand::Check) {
    const int status = Check(*line, out);
    return out.Flush() ? status : Fail("standard output", EngineMessage(ecCannotWriteFile));
  }
  TOutcome outcome;
  TFileFault fault;
  std::string warning;
  try {
    outcome = RunCommand(*line, out, fault, warning);
  } catch (const Exception& e) {
    // The engine's named exceptions: an invalid filter expression, a floating-point fault
    // while a filter is evaluated.
    out.DropRecord();
    out.Flush();
    return Fail(line->File, e.what(), fault);
  }
  // What was written so far goes out before the message, but nothing of a record the failure
  // cut short; a failed write is a failure too.
  if (outcome) out.DropRecord();
  if (!out.Flush() && !outcome) outcome = EngineMessage(ecCannotWriteFile);
  if (!warning.empty())
    std::fprintf(stderr, "pdxtool: %s: %s\n", line->File.c_str(), warning.c_str());
  if (outcome) return Fail(line->File, *outcome, fault);
  return 0;
}
