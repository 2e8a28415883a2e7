// Read-only means read-only: every table of the Paradox corpus, opened read-only, scanned both
// ways with every field and blob read, filtered and searched, leaves its files (and its folder)
// byte for byte as they were. The tables are copies, so that a fault cannot damage the corpus.
// Each table also opens and reads every field of every record, or an engine error says why not.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "engine/DsErrors.h"
#include "tests/dataset/DataSetFixture.h"
#include "tests/support/TestSupport.h"

using dstest::LowerExtension;
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::vector<std::uint8_t>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = testsupport::ReadFileBytes(entry.path().string());
  return files;
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

void ReadEveryField(TDsPdxTable& table) {
  for (int f = 0; f < table.FieldCount(); ++f) table.Fields(f)->AsString();
}

// Everything a reader does with a table; the engine's refusals are the table's business here.
void ReadThrough(TDsPdxTable& table) {
  try {
    table.Open();
  } catch (const EDatabaseError&) {
    return;  // an encrypted table, say: refused without a write
  }
  try {
    for (table.First(); !table.Eof(); table.Next()) ReadEveryField(table);
    for (table.Last(); !table.Bof(); table.Prior()) ReadEveryField(table);
    table.First();
    if (!table.Eof() && table.FieldCount() > 0) {
      TField& key = *table.Fields(0);
      const Variant value = key.AsVariant();
      table.Last();
      table.Locate(key.FieldName(), value, 0);
      if (IsIdentifier(key.FieldName())) {
        table.SetFilter(key.FieldName() + " = " + key.FieldName());
        table.SetFiltered(true);
        for (table.First(); !table.Eof(); table.Next()) ReadEveryField(table);
        table.SetFiltered(false);
      }
    }
  } catch (const Exception&) {
  }
  table.Close();
}

TEST(ReadOnlyCorpus, EveryTableReadThroughIsLeftByteForByte) {
  REQUIRE_CORPUS();
  int tables = 0;
  for (const auto& entry : fs::recursive_directory_iterator(testsupport::CorpusDir())) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".db" && ext != ".DB") continue;
    SCOPED_TRACE(entry.path().string());
    testsupport::TempDir dir;
    for (const auto& sibling : fs::directory_iterator(entry.path().parent_path()))
      if (sibling.path().stem() == entry.path().stem())
        fs::copy_file(sibling.path(), dir.path() / sibling.path().filename());
    const auto before = Snapshot(dir.path());

    TDsDatabase db;
    db.SetDatabaseName(dir.path().string());
    TDsPdxTable table;
    table.SetDatabase(&db);
    table.SetTableName(entry.path().filename().string());
    table.SetReadOnly(true);
    ReadThrough(table);

    EXPECT_TRUE(Snapshot(dir.path()) == before) << "a file changed, appeared or went";
    ++tables;
  }
  EXPECT_GE(tables, 40);
}

// Every table of the corpus through the table component, read-only: each opens and every field
// of every record reads as text and as a value, or an engine error says why not; no file changes.
TEST(ReadOnlyCorpus, EveryCorpusTableReadsThroughTheComponentOrGivesAnError) {
  REQUIRE_CORPUS();
  int opened = 0;
  for (const auto& folder : fs::directory_iterator(testsupport::CorpusDir())) {
    if (!folder.is_directory()) continue;
    TDsDatabase db;
    db.SetDatabaseName(folder.path().string());
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      if (LowerExtension(entry.path()) != ".db") continue;
      SCOPED_TRACE(entry.path().string());
      std::vector<std::vector<std::uint8_t>> before;
      std::vector<fs::path> files;
      for (const auto& other : fs::directory_iterator(folder.path()))
        if (other.path().stem() == entry.path().stem()) {
          files.push_back(other.path());
          before.push_back(testsupport::ReadFileBytes(other.path().string()));
        }
      TDsPdxTable table;
      table.SetDatabase(&db);
      table.SetTableName(entry.path().filename().string());
      table.SetReadOnly(true);
      try {
        table.Open();
        ++opened;
        int records = 0;
        for (; !table.Eof(); table.Next(), ++records)
          for (int i = 0; i < table.FieldCount(); ++i) {
            TField* field = table.Fields(i);
            try {
              field->AsString();
              field->AsVariant();
            } catch (const EDatabaseError&) {
              // A value that does not read (a blob of an encrypted table, for instance) is the
              // engine's error, not a crash.
            }
          }
        EXPECT_EQ(records, table.RecordCount());
      } catch (const EDatabaseError& e) {
        EXPECT_FALSE(table.Active()) << e.what();
      }
      table.Close();
      for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(testsupport::ReadFileBytes(files[i].string()), before[i]) << files[i];
    }
  }
  EXPECT_GT(opened, 40);
}

}  // namespace
