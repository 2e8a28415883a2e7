#include "tools/pdxtool/CommandLine.h"

#include <string_view>

#include "paradox/DsCP.h"

namespace {

constexpr const char* kUsage =
    "usage: pdxtool info [--json] [--codepage NAME|auto] FILE\n"
    "       pdxtool dump [--format jsonl|csv] [--codepage NAME|auto] [FILTER] FILE\n"
    "       pdxtool count [--codepage NAME|auto] [FILTER] FILE\n"
    "       pdxtool create [--level 3|4|5|7] [--codepage NAME|auto] [--block-size 1|2|4|8|16|32]\n"
    "                      [--force] FILE FIELD:TYPE[:SIZE]...\n"
    "       pdxtool import [--format jsonl|csv] [--codepage NAME|auto] FILE\n"
    "       pdxtool delete [--codepage NAME|auto] FILTER FILE\n"
    "       pdxtool --help\n"
    "FILTER: --filter EXPR [--case-insensitive] [--no-partial]\n"
    "\n"
    "  info        show the table's header: version, block size, record count, blocks,\n"
    "              fields, language driver and whether the table is encrypted\n"
    "  dump        write every record, as JSON Lines (the default) or as CSV\n"
    "  count       print the number of records\n"
    "  create      make a new empty table; TYPE is a Paradox type letter: A alpha, D date,\n"
    "              S short, I long, $ currency, N number, L logical, M memo, B binary blob,\n"
    "              F formatted memo, O OLE, G graphic, T time, @ timestamp, + autoincrement,\n"
    "              # BCD, Y bytes. SIZE is the slot width of A (1-255), Y (1-255), M (11-250)\n"
    "              and B, F, O, G (10-250; blob slots end in a 10-byte reference), or the\n"
    "              decimal places of # (0-32). --level is the file format (default 7),\n"
    "              --block-size the block size in K (default 2); an existing FILE is\n"
    "              replaced, with its .px and .mb files, only with --force\n"
    "  import      append the records read from standard input, in dump's formats; a\n"
    "              record that does not fit stops the import, the records before it kept\n"
    "  delete      delete the records the filter accepts and print how many\n"
    "  --json      info as one JSON object\n"
    "  --format    jsonl: one JSON object per record; csv: RFC 4180 with a header row\n"
    "  --codepage  the language driver whose character set the table's text is in, by its\n"
    "              member name (ascii_ANSI, Paradox_Cyrr_866, Pdox_ANSI_Intl850, ...); auto,\n"
    "              the default, takes the one the table names, or ascii_ANSI when it names\n"
    "              none that is known (create: ascii_ANSI). An unknown name is a command-line\n"
    "              error (status 1).\n"
    "  --filter    only the records for which the engine's filter expression EXPR is true;\n"
    "              --case-insensitive compares texts without regard to case, --no-partial\n"
    "              turns off pattern (partial) comparison of texts\n"
    "\n"
    "Text is written and read in UTF-8. Errors go to standard error as \"pdxtool: FILE:\n"
    "MESSAGE\" with status 2; a wrong command line shows this text with status 1.\n";

bool IsCodePageChoice(std::string_view name) {
  return name == "auto" || FindCodePageByName(name).has_value();
}

bool TakesFilter(TCommand c) {
  return c == TCommand::Dump || c == TCommand::Count || c == TCommand::Delete;
}

std::optional<TCommand> CommandNamed(std::string_view name) {
  if (name == "info") return TCommand::Info;
  if (name == "dump") return TCommand::Dump;
  if (name == "count") return TCommand::Count;
  if (name == "create") return TCommand::Create;
  if (name == "import") return TCommand::Import;
  if (name == "delete") return TCommand::Delete;
  return std::nullopt;
}

// A whole decimal number among `allowed`.
std::optional<int> ChoiceValue(const std::string& text, std::initializer_list<int> allowed) {
  for (int v : allowed) {
    if (text == std::to_string(v)) return v;
  }
  return std::nullopt;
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
  const auto command = CommandNamed(args[0]);
  if (!command) {
    problem = "unknown command '" + args[0] + "'";
    return std::nullopt;
  }
  line.Command = *command;
  const TCommand c = *command;

  bool haveFile = false;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!haveFile) {
        line.File = arg;
        haveFile = true;
      } else if (c == TCommand::Create) {
        line.Fields.push_back(arg);
      } else {
        problem = "more than one FILE given";
        return std::nullopt;
      }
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

    if (arg == "--json" && c == TCommand::Info && !inlineValue) {
      line.Json = true;
    } else if (arg == "--format" && (c == TCommand::Dump || c == TCommand::Import)) {
      if (!takeValue()) return std::nullopt;
      if (value == "jsonl") {
        line.Format = TDumpFormat::JsonLines;
      } else if (value == "csv") {
        line.Format = TDumpFormat::Csv;
      } else {
        problem = "unknown format '" + value + "'";
        return std::nullopt;
      }
    } else if (arg == "--filter" && TakesFilter(c)) {
      if (!takeValue()) return std::nullopt;
      line.Filtered = true;
      line.Filter = value;
    } else if (arg == "--case-insensitive" && TakesFilter(c) && !inlineValue) {
      line.CaseInsensitive = true;
    } else if (arg == "--no-partial" && TakesFilter(c) && !inlineValue) {
      line.NoPartial = true;
    } else if (arg == "--level" && c == TCommand::Create) {
      if (!takeValue()) return std::nullopt;
      const auto level = ChoiceValue(value, {3, 4, 5, 7});
      if (!level) {
        problem = "unknown level '" + value + "' (3, 4, 5 or 7)";
        return std::nullopt;
      }
      line.Level = *level;
    } else if (arg == "--block-size" && c == TCommand::Create) {
      if (!takeValue()) return std::nullopt;
      const auto size = ChoiceValue(value, {1, 2, 4, 8, 16, 32});
      if (!size) {
        problem = "unknown block size '" + value + "' (1, 2, 4, 8, 16 or 32)";
        return std::nullopt;
      }
      line.BlockSize = *size;
    } else if (arg == "--force" && c == TCommand::Create && !inlineValue) {
      line.Force = true;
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
  if (c == TCommand::Create && line.Fields.empty()) {
    problem = "create needs at least one FIELD:TYPE[:SIZE]";
    return std::nullopt;
  }
  if (c == TCommand::Delete && !line.Filtered) {
    problem = "delete needs --filter";
    return std::nullopt;
  }
  if ((line.CaseInsensitive || line.NoPartial) && !line.Filtered) {
    problem = "--case-insensitive and --no-partial need --filter";
    return std::nullopt;
  }
  return line;
}
