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
#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/CommandLine.h"
#include "tools/pdxtool/CsvReader.h"
#include "tools/pdxtool/CsvWriter.h"
#include "tools/pdxtool/JsonLinesReader.h"
#include "tools/pdxtool/JsonLinesWriter.h"
#include "tools/pdxtool/Output.h"
#include "tools/pdxtool/TableCount.h"
#include "tools/pdxtool/TableCreate.h"
#include "tools/pdxtool/TableDefinition.h"
#include "tools/pdxtool/TableDelete.h"
#include "tools/pdxtool/TableDump.h"
#include "tools/pdxtool/TableImport.h"
#include "tools/pdxtool/TableInfo.h"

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
  const CP_TYPE codePage = FindCodePageByName(line.CodePage).value_or(ascii_ANSI);
  TPdxTableDef def;
  if (auto problem = BuildTableDef(line.Fields, line.Level, line.BlockSize, codePage, def)) {
    return problem;
  }
  return CreateTable(line.File, codePage, def, line.Force, fault);
}

TOutcome Import(const TCommandLine& line, CP_TYPE codePage, TFileFault& fault) {
  std::ios::sync_with_stdio(false);
  std::unique_ptr<TRecordReader> reader;
  if (line.Format == TDumpFormat::Csv) {
    reader = std::make_unique<TCsvReader>(std::cin);
  } else {
    reader = std::make_unique<TJsonLinesReader>(std::cin);
  }
  return ImportRecords(line.File, codePage, *reader, fault);
}

// Runs the command; `fault` receives the file and the reason of a failure to open or read one of
// the table's files.
TOutcome RunCommand(const TCommandLine& line, TOutput& out, TFileFault& fault) {
  if (line.Command == TCommand::Create) return Create(line, fault);
  const CP_TYPE codePage = ChooseCodePage(line.CodePage, line.File);
  switch (line.Command) {
    case TCommand::Info:
      return FromCode(ShowTableInfo(line.File, codePage, line.Json, out, fault));
    case TCommand::Count: {
      std::int64_t count = 0;
      const TEngineCode rc = CountRecords(line.File, codePage, FilterOf(line), count, fault);
      if (rc == ecOk) out.Put(std::to_string(count) + "\n");
      return FromCode(rc);
    }
    case TCommand::Delete: {
      // Records deleted before a failure, or before a fault of the filter, are gone all the
      // same: their number is shown.
      std::int64_t count = 0;
      TEngineCode rc = ecOk;
      try {
        rc = DeleteRecords(line.File, codePage, FilterOf(line), count, fault);
      } catch (const Exception&) {
        if (count > 0) out.Put(std::to_string(count) + "\n");
        throw;
      }
      if (rc == ecOk || count > 0) out.Put(std::to_string(count) + "\n");
      return FromCode(rc);
    }
    case TCommand::Import:
      return Import(line, codePage, fault);
    default: {
      std::unique_ptr<TRecordWriter> writer;
      if (line.Format == TDumpFormat::Csv) {
        writer = std::make_unique<TCsvWriter>(out);
      } else {
        writer = std::make_unique<TJsonLinesWriter>(out);
      }
      return FromCode(DumpTable(line.File, codePage, FilterOf(line), *writer, fault));
    }
  }
}

// "pdxtool: FILE: MESSAGE[: REASON]", FILE being the file the failure is about (the table's
// ".mb", say) or else the table, REASON the operating system's.
int Fail(const std::string& table, const std::string& message, const TFileFault& fault) {
  const std::string& file = fault.Path.empty() ? table : fault.Path;
  std::string text = "pdxtool: " + file + ": " + message;
  if (fault.OsError != 0) text += ": " + OsErrorText(fault.OsError);
  std::fprintf(stderr, "%s\n", text.c_str());
  return kExitFailure;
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
  TOutcome outcome;
  TFileFault fault;
  try {
    outcome = RunCommand(*line, out, fault);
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
  if (outcome) return Fail(line->File, *outcome, fault);
  return 0;
}
