// pdxtool import input into a fresh scratch table, then the table read back whole: whatever the
// input, the import leaves a table that opens and reads as many records as it counts. JSON Lines
// are also imported into a table without blobs on one thread and on three, which must give the
// same answer and the same file.
// Input: a first byte 'j' for JSON Lines, anything else for CSV, then the text.
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/DsConsts.h"
#include "fuzz/FuzzSupport.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/CsvReader.h"
#include "tools/pdxtool/JsonLinesReader.h"
#include "tools/pdxtool/TableImport.h"
#include "tools/pdxtool/TableText.h"
#include "tools/pdxtool/TextCodec.h"

namespace {

std::vector<std::uint8_t> emptyDb, emptyMb, emptyPlainDb;

// The answer of importing `input` into a fresh table without blobs on `jobs` threads, and the
// table's file after.
std::pair<std::optional<std::string>, std::vector<std::uint8_t>> ImportPlain(
    const std::string& input, int jobs) {
  const std::string path = fuzz::ScratchFile("p" + std::to_string(jobs) + ".db");
  fuzz::WriteFile(path, emptyPlainDb);
  std::istringstream in(input);
  TJsonLinesReader reader(in);
  TFileFault fault;
  std::string error;
  TTableText text(TTextCodec::Open("windows-1251", error), /*strict=*/false);
  auto answer = ImportRecords(path, text, reader, fault, nullptr, jobs);
  // The messages name the table.
  if (answer) {
    if (const auto at = answer->find(path); at != std::string::npos) answer->erase(at, path.size());
  }
  return {answer, fuzz::ReadFile(path)};
}

void CheckReadable(const std::string& path) {
  TPdxHandle* cursor = nullptr;
  if (PdxOpenTable(path, true, false, nullptr, cursor) != ecOk) __builtin_trap();
  std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
  std::int32_t count = 0, read = 0;
  PdxGetRecordCount(cursor, count);
  PdxFirst(cursor);
  for (; PdxGetNextRecord(cursor, image.data(), nullptr) == ecOk; ++read) {
    for (int n = 13; n <= 14; ++n) {
      std::uint32_t size = 0, got = 0;
      if (PdxGetBlobSize(cursor, image.data(), n, size) != ecOk) __builtin_trap();
      std::vector<std::uint8_t> blob(size);
      if (PdxGetBlob(cursor, image.data(), n, 0, size, blob.data(), got) != ecOk || got != size)
        __builtin_trap();
    }
  }
  if (read != count) __builtin_trap();
  PdxCloseTable(cursor);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string path = fuzz::ScratchFile("i.db");
  fuzz::CreateScratchTable(path);
  emptyDb = fuzz::ReadFile(path);
  emptyMb = fuzz::ReadFile(fuzz::ScratchFile("i.mb"));
  const std::string plain = fuzz::ScratchFile("p.db");
  fuzz::CreateScratchTable(plain, /*blobs=*/false);
  emptyPlainDb = fuzz::ReadFile(plain);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string path = fuzz::ScratchFile("i.db");
  fuzz::WriteFile(path, emptyDb);
  fuzz::WriteFile(fuzz::ScratchFile("i.mb"), emptyMb);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  TFileFault fault;
  std::string error;
  TTableText text(TTextCodec::Open("windows-1251", error), /*strict=*/false);
  if (data[0] == 'j') {
    TJsonLinesReader reader(in);
    ImportRecords(path, text, reader, fault);
  } else {
    TCsvReader reader(in);
    ImportRecords(path, text, reader, fault);
  }
  CheckReadable(path);
  if (data[0] == 'j') {
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (ImportPlain(input, 1) != ImportPlain(input, 3)) __builtin_trap();
  }
  return 0;
}
