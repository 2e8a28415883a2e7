// Helpers shared by the tests: temporary folders, file bytes, the real-table corpus, and running
// a program with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string ReadFileText(const std::string& path);

// The corpus folder of real Paradox tables, or empty when it is absent.
std::filesystem::path CorpusDir();

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};
// Runs argv[0] with the arguments, feeding `input` on standard input.
RunResult Run(const std::vector<std::string>& argv, const std::string& input = {});

}  // namespace testsupport

// Skips the running test with a clear message when the corpus is absent.
#define REQUIRE_CORPUS()                                                               \
  do {                                                                                 \
    if (::testsupport::CorpusDir().empty())                                            \
      GTEST_SKIP() << "the Paradox corpus (../shared/paradox-corpus) is not available"; \
  } while (0)
