// The command line of pdxtool: which command, its options and the table file.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class TCommand { Info, Dump, Count, Create, Import, Delete };
enum class TDumpFormat { JsonLines, Csv };

struct TCommandLine {
  TCommand Command = TCommand::Info;
  std::string File;
  bool Json = false;                            // info --json
  TDumpFormat Format = TDumpFormat::JsonLines;  // dump and import
  std::string CodePage = "auto";                // a CP_TYPE member name or "auto"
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
  std::vector<std::string> Fields;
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
