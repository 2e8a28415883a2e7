// The command line of pdxtool: which command, its options and the table file.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class TCommand { Help, Info, Dump, Count, Create, Import, Delete };
enum class TDumpFormat { JsonLines, Csv };

struct TCommandLine {
  TCommand Command = TCommand::Help;
  std::string File;
  bool Json = false;                            // info --json
  TDumpFormat Format = TDumpFormat::JsonLines;  // dump and import
  std::string CodePage = "auto";                // a CP_TYPE member name or "auto"
  // dump and count: only the records the filter expression (UTF-8) accepts.
  bool Filtered = false;
  std::string Filter;
  bool CaseInsensitive = false;
  bool NoPartial = false;
  // create: the table's file-format level, block size in K, whether an existing file is
  // replaced, and the field definitions FIELD:TYPE[:SIZE] as given (UTF-8).
  int Level = 7;
  int BlockSize = 2;
  bool Force = false;
  std::vector<std::string> Fields;
};

// The usage text that --help prints and a wrong command line shows.
const char* UsageText();

// Parses the arguments after the program name. On a wrong command line answers none and sets
// `problem` to a one-line description of what is wrong.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                             std::string& problem);
