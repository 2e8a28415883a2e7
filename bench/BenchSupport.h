// What the benchmarks share: where their generated files live, running a program as a visitor
// of the command line would, and the generated 9-field table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The folder of generated files: $BENCH_DATA, or a folder under the system's temporary one.
// Files already there are taken as they are, so that builds compared in one run read the same.
std::string DataDir();

struct TRunResult {
  int Status = -1;
  long PeakKiB = 0;  // the program's peak resident memory, when asked for
};
// Runs `argv` with standard input from `input` (or /dev/null) and standard output to `output`
// (or /dev/null).
TRunResult Run(const std::vector<std::string>& argv, const std::string& input = {},
               const std::string& output = {});
// The same, and the program's peak memory as GNU time reports it. The spawned child's own
// figure would not do: a process that executes a program keeps the largest memory it had before,
// and a child spawned from the benchmark starts with the benchmark's.
TRunResult RunMeasured(const std::vector<std::string>& argv, const std::string& input = {});

// The table of `records` records (Id +, Title A40, Range I, Free L, Price N, Born D, At T,
// Stamp @, Small S; one value in ten blank, never in the first record), made once; its path.
std::string GeneratedTable(std::int32_t records);
// The same rows as pdxtool dump writes them in JSON Lines; its path.
std::string GeneratedJsonl(std::int32_t records);

}  // namespace bench
