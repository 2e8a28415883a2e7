// The real tables of the corpus, written by Paradox itself, read by both pxlib and the engine:
// where the two agree on a file neither of them wrote, a disagreement on the files they write
// points at the writer. The engine reads in a language driver that leaves the bytes as they are,
// as pxlib does without an encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "paradox/DsCP.h"
#include "tests/interop/EngineTable.h"
#include "tests/interop/InteropTable.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

namespace fs = std::filesystem;

bool IsTableFile(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".db";
}

TEST(CorpusBothReaders, AgreeOnEveryTableWithoutBlobs) {
  REQUIRE_CORPUS();
  std::vector<std::string> withBlobs;
  for (const char* folder : {"db", "fields", "joins"}) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(testsupport::CorpusDir() / folder))
      if (IsTableFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string name = std::string(folder) + "/" + file.filename().string();
      SCOPED_TRACE(name);
      Table px;
      const std::string error = PxRead(file.string(), px);
      if (error.find("is not compared") != std::string::npos) {
        withBlobs.push_back(name);
        continue;
      }
      ASSERT_EQ(error, "");
      Table engine;
      std::int32_t count = -1;
      ASSERT_EQ(EngineRead(file.string(), ascii_ANSI, engine, count), 0);
      ASSERT_EQ(engine.columns.size(), px.columns.size());
      for (std::size_t i = 0; i < px.columns.size(); ++i) {
        EXPECT_EQ(engine.columns[i].name, px.columns[i].name);
        EXPECT_EQ(engine.columns[i].kind, px.columns[i].kind) << px.columns[i].name;
        EXPECT_EQ(engine.columns[i].size, px.columns[i].size) << px.columns[i].name;
      }
      EXPECT_EQ(count, static_cast<std::int32_t>(px.rows.size()));
      ExpectSameRows(px.columns, px.rows, engine.rows);
    }
  }
  // pxlib cannot read blobs; every other table was compared.
  EXPECT_EQ(withBlobs,
            (std::vector<std::string>{"db/CUSTOMER.DB", "db/HERCULES.DB", "db/NOTE1251.DB",
                                      "fields/fmemo.db", "fields/graphic.db",
                                      "fields/graphic240.db", "fields/memo.db", "fields/ole.db"}));
}

}  // namespace
}  // namespace interop
