// pdxtool: inspects and exports Paradox tables through the engine.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/CommandLine.h"
#include "tools/pdxtool/CsvWriter.h"
#include "tools/pdxtool/JsonLinesWriter.h"
#include "tools/pdxtool/Output.h"
#include "tools/pdxtool/TableDump.h"
#include "tools/pdxtool/TableInfo.h"

namespace {

constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;

TEngineCode RunCommand(const TCommandLine& line, TOutput& out) {
  const CP_TYPE codePage = ChooseCodePage(line.CodePage, line.File);
  if (line.Command == TCommand::Info) return ShowTableInfo(line.File, codePage, line.Json, out);
  std::unique_ptr<TRecordWriter> writer;
  if (line.Format == TDumpFormat::Csv) {
    writer = std::make_unique<TCsvWriter>(out);
  } else {
    writer = std::make_unique<TJsonLinesWriter>(out);
  }
  return DumpTable(line.File, codePage, *writer);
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
  TEngineCode rc = RunCommand(*line, out);
  // What was written so far goes out before the message; a failed write is a failure too.
  if (!out.Flush() && rc == ecOk) rc = ecCannotWriteFile;
  if (rc != ecOk) {
    std::fprintf(stderr, "pdxtool: %s: %s\n", line->File.c_str(), EngineMessage(rc).c_str());
    return kExitFailure;
  }
  return 0;
}
