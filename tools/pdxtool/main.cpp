// pdxtool: inspects and exports Paradox tables through the engine.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsErrors.h"
#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/CommandLine.h"
#include "tools/pdxtool/CsvWriter.h"
#include "tools/pdxtool/JsonLinesWriter.h"
#include "tools/pdxtool/Output.h"
#include "tools/pdxtool/TableCount.h"
#include "tools/pdxtool/TableDump.h"
#include "tools/pdxtool/TableInfo.h"

namespace {

constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;

TRecordFilter FilterOf(const TCommandLine& line) {
  TRecordFilter filter;
  filter.Active = line.Filtered;
  filter.Expression = line.Filter;
  if (line.CaseInsensitive) filter.Options |= foCaseInsensitive;
  if (line.NoPartial) filter.Options |= foNoPartialCompare;
  return filter;
}

TEngineCode RunCommand(const TCommandLine& line, TOutput& out) {
  const CP_TYPE codePage = ChooseCodePage(line.CodePage, line.File);
  switch (line.Command) {
    case TCommand::Info:
      return ShowTableInfo(line.File, codePage, line.Json, out);
    case TCommand::Count: {
      std::int64_t count = 0;
      const TEngineCode rc = CountRecords(line.File, codePage, FilterOf(line), count);
      if (rc == ecOk) out.Put(std::to_string(count) + "\n");
      return rc;
    }
    default: {
      std::unique_ptr<TRecordWriter> writer;
      if (line.Format == TDumpFormat::Csv) {
        writer = std::make_unique<TCsvWriter>(out);
      } else {
        writer = std::make_unique<TJsonLinesWriter>(out);
      }
      return DumpTable(line.File, codePage, FilterOf(line), *writer);
    }
  }
}

int Fail(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "pdxtool: %s: %s\n", file.c_str(), message.c_str());
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  const auto line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), problem);
  if (!line) {
    std::fprintf(stderr, "pdxtool: %s\n%s", problem.c_str(), UsageText());
    return kExitUsage;
  }
  if (line->Command == TCommand::Help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }

  TOutput out(stdout);
  TEngineCode rc = ecOk;
  try {
    rc = RunCommand(*line, out);
  } catch (const Exception& e) {
    // The engine's named exceptions: an invalid filter expression, a floating-point fault
    // while a filter is evaluated.
    out.Flush();
    return Fail(line->File, e.what());
  }
  // What was written so far goes out before the message; a failed write is a failure too.
  if (!out.Flush() && rc == ecOk) rc = ecCannotWriteFile;
  if (rc != ecOk) return Fail(line->File, EngineMessage(rc));
  return 0;
}
