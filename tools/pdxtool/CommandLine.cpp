#include "tools/pdxtool/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <sstream>
#include <string_view>

#include "tools/pdxtool/CodePageChoice.h"
#include "tools/pdxtool/TextCodec.h"

namespace {

constexpr int kExitUsage = 1;

// Options several commands share.

// A flag takes no value: --json=yes is a mistake, not a way of saying --json.
CLI::Option* AddFlag(CLI::App& command, const std::string& name, bool& value,
                     const std::string& description) {
  return command.add_flag(name, value, description)->disable_flag_override();
}

void AddFile(CLI::App& command, TCommandLine& line) {
  command.add_option("FILE", line.File, "the table's .db file")->type_name("")->required();
}

void AddCodePage(CLI::App& command, TCommandLine& line) {
  command
      .add_option("-c,--codepage", line.CodePage,
                  "the character set of the table's text: a language driver (ascii_ANSI, "
                  "Paradox_Cyrr_866, ...; see pdxtool codepages) or a character set (cp866, "
                  "windows-1251, latin1, ...); auto, the default, takes the one the table names")
      ->type_name("NAME|auto")
      ->check(CLI::Validator(
          [](const std::string& name) -> std::string {
            if (name == "auto" || CodePageNamed(name)) return {};
            return "unknown code page '" + name + "'";
          },
          "", "code page"));
}

// An option whose value is one of the texts `choices` names, written exactly ("07" is not 7).
template <typename T>
CLI::Option* AddChoice(CLI::App& command, const std::string& name, T& value,
                       const std::vector<std::pair<std::string, T>>& choices,
                       const std::string& description) {
  std::vector<std::string> names;
  for (const auto& c : choices) names.push_back(c.first);
  return command
      .add_option_function<std::string>(
          name,
          [&value, choices](const std::string& text) {
            for (const auto& c : choices) {
              if (c.first == text) value = c.second;
            }
          },
          description)
      ->type_name(CLI::detail::join(names, "|"))
      ->check(CLI::IsMember(names).description(""));
}

void AddStrict(CLI::App& command, TCommandLine& line) {
  AddFlag(command, "--strict", line.Strict,
          "refuse a byte of text that stands for no character instead of counting it");
}

void AddImportFormat(CLI::App& command, TCommandLine& line) {
  AddChoice<TDumpFormat>(command, "-f,--format", line.Format,
                         {{"jsonl", TDumpFormat::JsonLines}, {"csv", TDumpFormat::Csv}},
                         "jsonl: one JSON object per record, or one JSON array of them (the "
                         "default); csv: RFC 4180 with a header row");
}

void AddDialect(CLI::App& command, const std::string& name, TCommandLine& line) {
  AddChoice<TSqlChoice>(command, name, line.Dialect,
                        {{"sqlite", TSqlChoice::Sqlite}, {"postgres", TSqlChoice::Postgres}},
                        "the SQL dialect (default sqlite)");
}

// A single character that no value text of the formats needs unquoted.
std::string CheckDelimiter(const std::string& text) {
  if (text.size() != 1 || std::isalnum(static_cast<unsigned char>(text[0])) ||
      std::string_view("\"\r\n+/=.-").find(text[0]) != std::string_view::npos) {
    return "the delimiter must be one character other than a letter, a digit or one of "
           "\"+/=.- and not a quote or line end";
  }
  return {};
}

void AddFilter(CLI::App& command, TCommandLine& line, bool required) {
  CLI::Option* filter =
      command.add_option("-w,--filter", line.Filter,
                         "only the records for which the filter expression EXPR is true");
  filter->type_name("EXPR")->each([&line](const std::string&) { line.Filtered = true; });
  if (required) filter->required();
  AddFlag(command, "-i,--case-insensitive", line.CaseInsensitive,
          "compare texts in the filter without regard to case")
      ->needs(filter);
  AddFlag(command, "--no-partial", line.NoPartial,
          "turn off pattern (partial) comparison of texts in the filter")
      ->needs(filter);
}

void AddJobs(CLI::App& command, TCommandLine& line, const std::string& what) {
  command
      .add_option("--jobs", line.Jobs,
                  what + " on N threads (default: one per processor, at most 8)")
      ->type_name("N")
      ->check(CLI::Range(1, 64));
}

// The commands, each with its own options.

void AddInfo(CLI::App& command, TCommandLine& line) {
  AddFlag(command, "-j,--json", line.Json, "the header as one JSON object");
  AddCodePage(command, line);
  AddFile(command, line);
}

void AddDump(CLI::App& command, TCommandLine& line) {
  AddChoice<TDumpFormat>(
      command, "-f,--format", line.Format,
      {{"jsonl", TDumpFormat::JsonLines},
       {"json", TDumpFormat::Json},
       {"csv", TDumpFormat::Csv},
       {"tsv", TDumpFormat::Tsv},
       {"sql", TDumpFormat::Sql}},
      "jsonl: one JSON object per record (the default); json: one JSON array; csv: RFC 4180 "
      "with a header row; tsv: tab-separated; sql: INSERT statements");
  AddDialect(command, "--dialect", line);
  AddCodePage(command, line);
  AddStrict(command, line);
  AddFilter(command, line, /*required=*/false);
  command.add_option("-F,--fields", line.FieldList, "only these fields, in this order")
      ->type_name("A,B,...");
  command.add_option("-n,--limit", line.Limit, "at most N records")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  AddJobs(command, line, "write records to text");
  command.add_option("-d,--delimiter", line.Delimiter, "csv: the field delimiter (default ,)")
      ->type_name("C")
      ->check(CLI::Validator(CheckDelimiter, "", "delimiter"));
  AddFlag(command, "--no-header", line.NoHeader, "csv and tsv: no row of field names");
  AddFlag(command, "--bom", line.Bom, "csv: a UTF-8 byte order mark first");
  command.add_option("--null", line.NullText, "csv and tsv: the text of a blank value")
      ->type_name("TEXT");
  command
      .add_option("--blob-dir", line.BlobDir,
                  "write each memo and blob to a file of its own in DIR, the output naming it")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory);
  AddFile(command, line);
}

void AddCount(CLI::App& command, TCommandLine& line) {
  AddCodePage(command, line);
  AddFilter(command, line, /*required=*/false);
  AddFile(command, line);
}

void AddCreate(CLI::App& command, TCommandLine& line) {
  AddChoice<int>(command, "-l,--level", line.Level, {{"3", 3}, {"4", 4}, {"5", 5}, {"7", 7}},
                 "the file format: 3 holds A N $ S D, 4 adds memos and blobs, 5 and 7 hold "
                 "every type (default 7)");
  AddChoice<int>(command, "-b,--block-size", line.BlockSize,
                 {{"1", 1}, {"2", 2}, {"4", 4}, {"8", 8}, {"16", 16}, {"32", 32}},
                 "the block size in K (default 2)");
  AddCodePage(command, line);
  AddFlag(command, "--force", line.Force, "replace an existing FILE, with its .px and .mb files");
  command
      .add_option("-k,--key", line.KeyFields,
                  "key the table on its first N fields, in whose order its records are kept, "
                  "with a primary index (.px) beside it")
      ->type_name("N")
      ->check(CLI::Range(0, 255));
  AddFile(command, line);
  command
      .add_option("FIELD", line.Fields,
                  "FIELD:TYPE[:SIZE]; TYPE is a Paradox type letter: A alpha, D date, S short, "
                  "I long, $ currency, N number, L logical, M memo, B binary, F formatted memo, "
                  "O OLE, G graphic, T time, @ timestamp, + autoincrement, # BCD, Y bytes")
      ->type_name("")
      ->required();
}

void AddImport(CLI::App& command, TCommandLine& line) {
  AddImportFormat(command, line);
  AddCodePage(command, line);
  AddFlag(command, "--print-ids", line.PrintIds,
          "print the autoincrement value of each record appended, a line each");
  AddStrict(command, line);
  AddJobs(command, line, "read JSON Lines into records");
  command
      .add_option("--input-encoding", line.InputEncoding,
                  "the encoding standard input is in (windows-1251, latin1, ...); UTF-8 by "
                  "default, a byte order mark skipped")
      ->type_name("NAME")
      ->check(CLI::Validator(
          [](const std::string& name) -> std::string {
            if (!CanonicalCharset(name).empty()) return {};
            return "unknown character set '" + name + "'";
          },
          "", "character set"));
  AddFile(command, line);
}

void AddDelete(CLI::App& command, TCommandLine& line) {
  AddCodePage(command, line);
  AddFilter(command, line, /*required=*/true);
  AddFile(command, line);
}

void AddUpdate(CLI::App& command, TCommandLine& line) {
  AddCodePage(command, line);
  AddFilter(command, line, /*required=*/true);
  command
      .add_option("-s,--set", line.Assignments,
                  "give FIELD the VALUE (in dump's texts; empty for blank); repeatable")
      ->type_name("FIELD=VALUE")
      ->required()
      ->allow_extra_args(false)
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            const auto eq = text.find('=');
            return eq == std::string::npos || eq == 0 ? "not FIELD=VALUE: '" + text + "'"
                                                      : std::string();
          },
          "", "assignment"));
  AddFile(command, line);
}

void AddSchema(CLI::App& command, TCommandLine& line) {
  AddDialect(command, "--sql", line);
  AddCodePage(command, line);
  AddFile(command, line);
}

void AddExportSqlite(CLI::App& command, TCommandLine& line) {
  AddCodePage(command, line);
  command.add_option("OUT", line.File, "the SQLite database, created when missing")
      ->type_name("")
      ->required();
  command.add_option("TABLE", line.Sources, "a table, or a folder for every table in it")
      ->type_name("")
      ->required();
}

void AddTables(CLI::App& command, TCommandLine& line) {
  AddFlag(command, "-j,--json", line.Json, "the list as one JSON array");
  AddCodePage(command, line);
  command.add_option("DIR", line.File, "the folder")->type_name("")->required();
}

void AddCheck(CLI::App& command, TCommandLine& line) {
  AddCodePage(command, line);
  command.add_option("TABLE", line.Sources, "a table, or a folder for every table in it")
      ->type_name("")
      ->required();
}
void AddCodePages(CLI::App&, TCommandLine&) {}

struct TCommandEntry {
  TCommand Command;
  const char* Name;
  const char* Summary;
  void (*AddOptions)(CLI::App&, TCommandLine&);
};

// A new command is one line here, its options function above and its case in main.
constexpr TCommandEntry kCommands[] = {
    {TCommand::Info, "info",
     "show the table's header: version, block size, records, blocks, fields, language driver",
     AddInfo},
    {TCommand::Dump, "dump", "write the records as JSON Lines or CSV", AddDump},
    {TCommand::Count, "count", "print the number of records", AddCount},
    {TCommand::Create, "create", "make a new empty table", AddCreate},
    {TCommand::Import, "import",
     "append the records read from standard input, in dump's formats", AddImport},
    {TCommand::Delete, "delete", "delete the records the filter accepts and print how many",
     AddDelete},
    {TCommand::Update, "update",
     "set fields of the records the filter accepts, in their places, and print how many",
     AddUpdate},
    {TCommand::Schema, "schema", "print the table's CREATE TABLE statement", AddSchema},
    {TCommand::ExportSqlite, "export-sqlite", "copy tables into one SQLite database",
     AddExportSqlite},
    {TCommand::Tables, "tables", "list the tables of a folder", AddTables},
    {TCommand::Check, "check", "report what is wrong with tables, a line per problem",
     AddCheck},
    {TCommand::CodePages, "codepages",
     "list the language drivers: member name, driver name, character set", AddCodePages},
};

// The command given, or none before one is recognised.
const TCommandEntry* ChosenCommand(const CLI::App& app) {
  for (const CLI::App* sub : app.get_subcommands()) {
    for (const auto& entry : kCommands) {
      if (sub->get_name() == entry.Name) return &entry;
    }
  }
  return nullptr;
}

// The first argument, when it is neither an option nor a command.
std::optional<std::string> UnknownCommand(int argc, const char* const* argv) {
  if (argc < 2 || argv[1][0] == '-') return std::nullopt;
  for (const auto& entry : kCommands) {
    if (std::string_view(argv[1]) == entry.Name) return std::nullopt;
  }
  return std::string(argv[1]);
}

}  // namespace

TParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TParsedCommandLine parsed;
  TCommandLine line;
  CLI::App app("pdxtool inspects, exports, creates and fills Paradox tables.", "pdxtool");
  app.set_version_flag("-V,--version", "pdxtool " PDXTOOL_VERSION);
  app.require_subcommand(1);
  for (const auto& entry : kCommands) {
    entry.AddOptions(*app.add_subcommand(entry.Name, entry.Summary), line);
  }
  app.footer(
      "Text is written and read in UTF-8. Errors go to standard error as \"pdxtool: FILE: "
      "MESSAGE\" with status 2; a wrong command line exits with 1. 'pdxtool COMMAND --help' "
      "shows a command's options; man pdxtool tells more.");

  if (auto unknown = UnknownCommand(argc, argv)) {
    parsed.Status = kExitUsage;
    parsed.Problem = "unknown command '" + *unknown + "'; see 'pdxtool --help'";
    return parsed;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    std::ostringstream out, err;
    parsed.Status = app.exit(e, out, err);
    parsed.Output = out.str();
    return parsed;
  } catch (const CLI::ParseError& e) {
    const TCommandEntry* command = ChosenCommand(app);
    parsed.Status = kExitUsage;
    parsed.Problem = std::string(e.what()) + "; see 'pdxtool " +
                     (command ? std::string(command->Name) + " " : std::string()) + "--help'";
    return parsed;
  }
  line.Command = ChosenCommand(app)->Command;
  parsed.Line = line;
  return parsed;
}
