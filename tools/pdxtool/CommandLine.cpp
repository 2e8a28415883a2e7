#include "tools/pdxtool/CommandLine.h"

#include <string_view>

#include "paradox/DsCP.h"

namespace {

constexpr const char* kUsage =
    "usage: pdxtool info [--json] [--codepage NAME|auto] FILE\n"
    "       pdxtool dump [--format jsonl|csv] [--codepage NAME|auto] [FILTER] FILE\n"
    "       pdxtool count [--codepage NAME|auto] [FILTER] FILE\n"
    "       pdxtool --help\n"
    "FILTER: --filter EXPR [--case-insensitive] [--no-partial]\n"
    "\n"
    "  info        show the table's header: version, block size, record count, blocks,\n"
    "              fields, language driver and whether the table is encrypted\n"
    "  dump        write every record, as JSON Lines (the default) or as CSV\n"
    "  count       print the number of records\n"
    "  --json      info as one JSON object\n"
    "  --format    jsonl: one JSON object per record; csv: RFC 4180 with a header row\n"
    "  --codepage  the language driver whose character set the table's text is in, by its\n"
    "              member name (ascii_ANSI, Paradox_Cyrr_866, Pdox_ANSI_Intl850, ...); auto,\n"
    "              the default, takes the one the table names, or ascii_ANSI when it names\n"
    "              none that is known. An unknown name is a command-line error (status 1).\n"
    "  --filter    only the records for which the engine's filter expression EXPR is true;\n"
    "              --case-insensitive compares texts without regard to case, --no-partial\n"
    "              turns off pattern (partial) comparison of texts\n"
    "\n"
    "Text is written in UTF-8. Errors go to standard error as \"pdxtool: FILE: MESSAGE\"\n"
    "with status 2; a wrong command line shows this text with status 1.\n";

bool IsCodePageChoice(std::string_view name) {
  return name == "auto" || FindCodePageByName(name).has_value();
}

}  // namespace

const char* UsageText() {
  return kUsage;
}

std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                             std::string& problem) {
  TCommandLine line;
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") return line;
  }
  if (args.empty()) {
    problem = "no command given";
    return std::nullopt;
  }
  if (args[0] == "info") {
    line.Command = TCommand::Info;
  } else if (args[0] == "dump") {
    line.Command = TCommand::Dump;
  } else if (args[0] == "count") {
    line.Command = TCommand::Count;
  } else {
    problem = "unknown command '" + args[0] + "'";
    return std::nullopt;
  }

  bool haveFile = false;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (haveFile) {
        problem = "more than one FILE given";
        return std::nullopt;
      }
      line.File = arg;
      haveFile = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value and --name value are the same.
    std::string value;
    bool inlineValue = false;
    if (auto eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      inlineValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        problem = "option " + arg + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };

    if (arg == "--json" && line.Command == TCommand::Info && !inlineValue) {
      line.Json = true;
    } else if (arg == "--format" && line.Command == TCommand::Dump) {
      if (!takeValue()) return std::nullopt;
      if (value == "jsonl") {
        line.Format = TDumpFormat::JsonLines;
      } else if (value == "csv") {
        line.Format = TDumpFormat::Csv;
      } else {
        problem = "unknown format '" + value + "'";
        return std::nullopt;
      }
    } else if (arg == "--filter" && line.Command != TCommand::Info) {
      if (!takeValue()) return std::nullopt;
      line.Filtered = true;
      line.Filter = value;
    } else if (arg == "--case-insensitive" && line.Command != TCommand::Info && !inlineValue) {
      line.CaseInsensitive = true;
    } else if (arg == "--no-partial" && line.Command != TCommand::Info && !inlineValue) {
      line.NoPartial = true;
    } else if (arg == "--codepage") {
      if (!takeValue()) return std::nullopt;
      if (!IsCodePageChoice(value)) {
        problem = "unknown code page '" + value + "'";
        return std::nullopt;
      }
      line.CodePage = value;
    } else {
      problem = "unknown option " + arg + " for " + args[0];
      return std::nullopt;
    }
  }
  if (!haveFile) {
    problem = "no FILE given";
    return std::nullopt;
  }
  if ((line.CaseInsensitive || line.NoPartial) && !line.Filtered) {
    problem = "--case-insensitive and --no-partial need --filter";
    return std::nullopt;
  }
  return line;
}
