// Keyed tables changed by pdxtool and the engine, judged by pxlib through their primary index:
// pxlib reads the ".px" and checks it against the table (PX_read_primary_index,
// PX_add_primary_index), then finds every record by the index's blocks and counts, so an index
// that disagrees with the chain is refused or reads other records than the chain holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tests/interop/InteropTable.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

testsupport::RunResult Pdxtool(const std::vector<std::string>& args,
                               const std::string& input = {}) {
  std::vector<std::string> argv{PDXTOOL_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::Run(argv, input);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Copies the table and the files beside it of the same name (any case) into `dir`, writable.
std::string CopyTable(const fs::path& table, const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(table.parent_path()))
    if (Upper(entry.path().stem().string()) == Upper(table.stem().string()))
      testsupport::WriteFileBytes((dir / entry.path().filename()).string(),
                                  ReadFileBytes(entry.path().string()));
  return (dir / table.filename()).string();
}

// Every file of a folder, by name.
std::map<std::string, std::vector<std::uint8_t>> Files(const fs::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return files;
}

bool IsKeyedTable(const fs::path& path) {
  if (Upper(path.extension().string()) != ".DB") return false;
  const auto bytes = ReadFileBytes(path.string());
  return bytes.size() > 0x58 && bytes[0x04] == 0 && bytes[0x23] > 0;
}

std::vector<fs::path> KeyedCorpusTables() {
  std::vector<fs::path> tables;
  for (const char* folder : {"db", "fields", "joins"})
    for (const auto& entry : fs::directory_iterator(testsupport::CorpusDir() / folder))
      if (IsKeyedTable(entry.path())) tables.push_back(entry.path());
  std::sort(tables.begin(), tables.end());
  return tables;
}

// pxlib reads the table through its index, and the records are those it reads along the chain.
void ExpectIndexAccepted(const std::string& db, std::size_t records) {
  Table indexed, chained;
  ASSERT_EQ(PxReadIndexed(db, PdxCompanionPath(db, ".px"), indexed), "");
  ASSERT_EQ(PxReadComparable(db, chained), "");
  EXPECT_EQ(indexed.rows.size(), records);
  ExpectSameRows(chained.columns, chained.rows, indexed.rows);
}

TEST(KeyedCorpusTest, ImportsAndDeletesKeepKeyOrderAndAnIndexPxlibAccepts) {
  REQUIRE_CORPUS();
  const std::vector<fs::path> tables = KeyedCorpusTables();
  ASSERT_GE(tables.size(), 8u);
  for (const fs::path& table : tables) {
    SCOPED_TRACE(table.string());
    TempDir dir;
    const std::string copy = CopyTable(table, dir.path());
    // NOTE1251 holds Windows-1251 text under the driver name of Paradox's Chinese (GBK).
    const std::string codePage = table.filename() == "NOTE1251.DB" ? "windows-1251" : "auto";
    const auto dumped = Pdxtool({"dump", "--codepage", codePage, copy});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    const std::vector<std::string> original = Lines(dumped.out);
    const std::size_t n = original.size();
    if (n == 0) {
      // An empty table takes a record with every field blank (or its autoincrement).
      const auto imported = Pdxtool({"import", copy}, "{}\n");
      ASSERT_EQ(imported.status, 0) << imported.err;
      ExpectIndexAccepted(copy, 1);
      continue;
    }
    // Take out the first, a middle and the last record, then import them again, the last first:
    // each goes in after the last key, before the first and between two.
    const std::set<std::size_t> taken = {0, n / 2, n - 1};
    {
      TPdxHandle* cursor = nullptr;
      std::uint8_t parameters[kOpenDescriptorSize] = {};
      ASSERT_EQ(PdxOpenTable(copy, false, false, parameters, cursor), ecOk);
      for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        ASSERT_EQ(PdxGotoRecord(cursor, static_cast<std::int32_t>(*it) + 1), ecOk);
        ASSERT_EQ(PdxDeleteRecord(cursor), ecOk) << *it;
      }
      PdxCloseTable(cursor);
    }
    ExpectIndexAccepted(copy, n - taken.size());
    std::string input;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) input += original[*it] + "\n";
    const auto imported = Pdxtool({"import", "--codepage", codePage, copy}, input);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(Lines(Pdxtool({"dump", "--codepage", codePage, copy}).out), original)
        << "the records in key order";
    ExpectIndexAccepted(copy, n);

    // A record whose key is taken changes no byte of any file.
    const auto before = Files(dir.path());
    const auto duplicate =
        Pdxtool({"import", "--codepage", codePage, copy}, original[n / 2] + "\n");
    EXPECT_NE(duplicate.status, 0);
    EXPECT_NE(duplicate.err.find("Key violation"), std::string::npos) << duplicate.err;
    EXPECT_TRUE(Files(dir.path()) == before) << "a refused import changed the files";
  }
}

TEST(KeyedCreateTest, AHundredThousandRecordsInRandomOrderReadInKeyOrderThroughTheIndex) {
  TempDir dir;
  const std::string db = dir.file("big.db");
  const auto created = Pdxtool({"create", "--key", "1", db, "Id:I", "Name:A:12"});
  ASSERT_EQ(created.status, 0) << created.err;
  std::vector<int> ids(100000);
  std::iota(ids.begin(), ids.end(), 1);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(2026));
  std::string input;
  for (int id : ids)
    input += "{\"Id\":" + std::to_string(id) + ",\"Name\":\"n" + std::to_string(id) + "\"}\n";
  const auto imported = Pdxtool({"import", db}, input);
  ASSERT_EQ(imported.status, 0) << imported.err;

  Table indexed;
  ASSERT_EQ(PxReadIndexed(db, PdxCompanionPath(db, ".px"), indexed), "");
  ASSERT_EQ(indexed.rows.size(), ids.size());
  for (std::size_t i = 0; i < indexed.rows.size(); ++i) {
    ASSERT_TRUE(indexed.rows[i][0]);
    ASSERT_EQ(std::get<std::int64_t>(*indexed.rows[i][0]), static_cast<std::int64_t>(i) + 1)
        << "record " << i;
  }
  const auto px = ReadFileBytes(PdxCompanionPath(db, ".px"));
  EXPECT_GE(px[0x20], 2) << "an index of more than one level";
}

}  // namespace
}  // namespace interop
