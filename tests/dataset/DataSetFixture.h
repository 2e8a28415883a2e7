// Small tables for the dataset tests, made through the engine's create and append paths, and a
// counter of dataset events.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dataset/DataSet.h"
#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "engine/Variant.h"
#include "paradox/PdxTableDef.h"
#include "tests/support/TestSupport.h"

namespace dstest {

// Writes `path` with the fields and one record per row, byte by byte; a Null value stays blank
// (an autoincrement field is then numbered on).
// Values: texts for string fields, integers for number fields, booleans for logical fields.
void MakeTable(const std::string& path, const std::vector<TPdxFieldDef>& fields,
               const std::vector<std::vector<Variant>>& rows);

// A table "Id" autoincrement, "Title" A20, "Firm" long, "Free" logical with the given rows of
// (title, firm, free); ids count from 1.
struct Row {
  std::string Title;
  int Firm = 0;
  bool Free = false;
};
void MakeCatalogueTable(const std::string& path, const std::vector<Row>& rows);

// Counts the events of a dataset it is attached to.
struct EventCounter {
  int AfterOpen = 0;
  int AfterScroll = 0;
  int BeforeScroll = 0;
  explicit EventCounter(TDataSet& dataSet);
};

// The values of one field over a walk from First while the end flag is clear.
std::vector<std::string> Walk(TDataSet& dataSet, const std::string& field);

// A file's extension in lower case (the corpus spells ".DB" and ".db").
std::string LowerExtension(const std::filesystem::path& path);

using TableOperation = std::function<void(TDsPdxTable&)>;

// Five phones in tel.db (ids 1 to 5, titles A1, B1, A2, C1, B2, firms 1, 2, 1, 3, 2) and the
// table tTel over them, not open yet, with a log of the events that reach its handlers.
class PhoneTable : public ::testing::Test {
 protected:
  void SetUp() override;
  std::string Current();
  // Every event that reaches a handler, in order, with the record current at that moment.
  void Record();
  int Count(const std::string& prefix) const;

  testsupport::TempDir dir;
  TDsDatabase db;
  TDsPdxTable table;
  std::vector<std::string> log;
};

}  // namespace dstest
