#include "bench/BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"

extern char** environ;

namespace bench {

namespace {

// Titles mix Latin and Russian words (Windows-1251 bytes: «Гонки», «Тетрис», «Морской бой»).
const char* const kWords[] = {"Space", "\xC3\xEE\xED\xEA\xE8", "Racing",
                              "\xD2\xE5\xF2\xF0\xE8\xF1", "Chess",
                              "\xCC\xEE\xF0\xF1\xEA\xEE\xE9 \xE1\xEE\xE9"};

bool Blank(std::int32_t record, int field) {
  return record > 1 && (record + field) % 10 == 0;
}

void Fill(TPdxHandle* cursor, std::int32_t i, std::vector<std::uint8_t>& record) {
  PdxInitRecord(cursor, record.data());
  const std::string title = std::string(kWords[i % 6]) + " " + kWords[(i / 6) % 6] + " " +
                            std::to_string(i);
  const std::int32_t range = (i * 7919) % 1000 - 100;
  const std::int16_t free = i % 3 == 0 ? 1 : 0;
  const double price = (i % 500) * 1.25;
  const std::int32_t born = 730000 + i % 9000;
  const std::int32_t at = (i * 1000) % 86400000;
  const double stamp = 739971.0 * 86400000.0 + i * 1000.0;
  const auto small = static_cast<std::int16_t>(i % 30000);
  const void* values[] = {&i, title.c_str(), &range, &free, &price, &born, &at, &stamp, &small};
  for (int f = 1; f <= 9; ++f)
    if (!Blank(i, f)) PdxPutField(cursor, f, record.data(), values[f - 1]);
}

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("bench: " + what);
}

}  // namespace

std::string DataDir() {
  const char* env = std::getenv("BENCH_DATA");
  const std::string dir = env && *env ? env : (std::filesystem::temp_directory_path() / "vantir-bench").string();
  std::filesystem::create_directories(dir);
  return dir;
}

TRunResult Run(const std::vector<std::string>& argv, const std::string& input,
               const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  TRunResult result;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

TRunResult RunMeasured(const std::vector<std::string>& argv, const std::string& input) {
  const std::string peakFile = DataDir() + "/peak.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  timed.insert(timed.end(), argv.begin(), argv.end());
  TRunResult result = Run(timed, input);
  std::ifstream peak(peakFile);
  if (!(peak >> result.PeakKiB)) result.Status = -1;
  return result;
}

std::string GeneratedTable(std::int32_t records) {
  const std::string path = DataDir() + "/table" + std::to_string(records) + ".db";
  const std::string done = path + ".done";  // written last: a table without it is unfinished
  if (std::filesystem::exists(done)) return path;
  const std::string& making = path;
  Check(Run({PDXTOOL_PATH, "create", "--force", making, "Id:+", "Title:A:40", "Range:I", "Free:L",
             "Price:N", "Born:D", "At:T", "Stamp:@", "Small:S"})
                .Status == 0,
        "pdxtool create failed");
  TPdxHandle* cursor = nullptr;
  Check(PdxOpenTable(making, false, true, nullptr, cursor) == 0, "cannot open " + making);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
  for (std::int32_t i = 1; i <= records; ++i) {
    Fill(cursor, i, record);
    Check(cursor->AppendRecord(record.data(), false) == 0, "append failed");
  }
  cursor->PdxHeader()->SetAutoIncValue(static_cast<std::uint32_t>(records));
  Check(cursor->PdxHeader()->WriteHeader() == 0, "header write failed");
  PdxCloseTable(cursor);
  Check(Run({"/usr/bin/touch", done}).Status == 0, "cannot mark " + path);
  return path;
}

std::string GeneratedJsonl(std::int32_t records) {
  const std::string path = DataDir() + "/table" + std::to_string(records) + ".jsonl";
  if (std::filesystem::exists(path)) return path;
  const std::string table = GeneratedTable(records);
  Check(Run({PDXTOOL_PATH, "dump", "--format", "jsonl", table}, {}, path + ".part").Status == 0,
        "pdxtool dump failed");
  std::filesystem::rename(path + ".part", path);
  return path;
}

}  // namespace bench
