/*
 * Builds small Paradox table files on disk and observes datasets that read them.
 * MakeCatalogueTable turns its rows into Variants for MakeTable, which encodes them through
 * PdxTypeOf and Slot, packs the records into blocks and writes the file in one go.
 * PhoneTable::SetUp takes that path for its five rows, and the handlers that Record installs
 * append to the log Count reads.
 */
#include "tests/dataset/DataSetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "dataset/Field.h"
#include "paradox/PdxField.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace dstest {

namespace {

std::uint8_t PdxTypeOf(TFieldType type) {
  switch (type) {
    case ftString:
      return pxfAlpha;
    case ftInteger:
      return pxfLong;
    case ftAutoInc:
      return pxfAutoInc;
    case ftBoolean:
      return pxfLogical;
    case ftSmallint:
      return pxfShort;
    default:
      // ADD_FAILURE marks the test as failed but does not stop it, so a usable type must still be
      // returned.
      ADD_FAILURE() << "no fixture encoding for type " << int(type);
      return pxfLong;
  }
}

std::vector<std::uint8_t> Slot(const testsupport::PdxFieldSpec& field, const Variant& v) {
  const std::size_t width = static_cast<std::size_t>(testsupport::PdxSlotWidth(field));
  // A blank is all zero bytes, which keeps it distinct from a stored False, 0x80.
  if (v.IsNull()) return std::vector<std::uint8_t>(width, 0);
  switch (field.type) {
    case pxfAlpha:
      return testsupport::PdxText(v.AsString(), width);
    case pxfLogical:
      return {static_cast<std::uint8_t>(v.AsBoolean() ? 0x81 : 0x80)};
    case pxfShort:
      return testsupport::PdxShort(static_cast<std::int16_t>(v.AsInteger()));
    default:
      return testsupport::PdxLong(static_cast<std::int32_t>(v.AsInteger()));
  }
}

}  // namespace

void MakeTable(const std::string& path, const std::vector<TPdxFieldDef>& fields,
               const std::vector<std::vector<Variant>>& rows) {
  testsupport::PdxTableSpec layout;
  for (const TPdxFieldDef& f : fields)
    layout.fields.push_back(
        {PdxTypeOf(f.Type), static_cast<std::uint8_t>(f.Size ? f.Size : 4), f.Name});
  // Logical and short fields get their fixed widths here, overriding both a given size and the 4
  // that stands in for a size of 0.
  for (auto& f : layout.fields)
    if (f.type == pxfLogical)
      f.size = 1;
    else if (f.type == pxfShort)
      f.size = 2;
  const int perBlock = (layout.blockSizeUnits * 1024 - 6) / testsupport::PdxRecordSize(layout);
  int autoInc = 0;
  for (const std::vector<Variant>& row : rows) {
    // Blocks are started on demand, so a table without rows gets none.
    if (layout.blocks.empty() || static_cast<int>(layout.blocks.back().records.size()) == perBlock)
      layout.blocks.emplace_back();
    std::vector<std::vector<std::uint8_t>> slots;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      // A row may be shorter than the field list; the fields it lacks are written as Null.
      Variant v = i < row.size() ? row[i] : Variant();
      // Autoincrement fields left blank are numbered as the engine would number them.
      if (layout.fields[i].type == pxfAutoInc && v.IsNull()) v = Variant(autoInc + 1);
      // An explicit number moves the counter too: after a row with 10, a blank one gets 11.
      if (layout.fields[i].type == pxfAutoInc) autoInc = static_cast<int>(v.AsInteger());
      slots.push_back(Slot(layout.fields[i], v));
    }
    layout.blocks.back().records.push_back(testsupport::PdxRecord(layout, slots));
  }
  // The last number used goes into the layout before the build, 0 when nothing was numbered.
  layout.autoIncValue = static_cast<std::uint32_t>(autoInc);
  testsupport::WriteFileBytes(path, testsupport::PdxBuildTable(layout));
}

void MakeCatalogueTable(const std::string& path, const std::vector<Row>& rows) {
  std::vector<std::vector<Variant>> values;
  for (const Row& row : rows)
    values.push_back({Variant(), Variant(row.Title), Variant(row.Firm), Variant(row.Free)});
  MakeTable(path,
            {{"Id", ftAutoInc, 0},
             {"Title", ftString, 20},
             {"Firm", ftInteger, 0},
             {"Free", ftBoolean, 0}},
            values);
}

// The handlers capture this, so the counter must stay in place and outlive any event the dataset
// fires. They replace handlers assigned earlier.
EventCounter::EventCounter(TDataSet& dataSet) {
  dataSet.AfterOpen = [this](TDataSet&) { ++AfterOpen; };
  dataSet.AfterScroll = [this](TDataSet&) { ++AfterScroll; };
  dataSet.BeforeScroll = [this](TDataSet&) { ++BeforeScroll; };
}

// Moves the dataset's own cursor and leaves it at the end, firing whatever scroll handlers are
// attached.
std::vector<std::string> Walk(TDataSet& dataSet, const std::string& field) {
  std::vector<std::string> values;
  dataSet.First();
  while (!dataSet.Eof()) {
    values.push_back(dataSet.FieldByName(field).AsString());
    dataSet.Next();
  }
  return values;
}

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return extension;
}

void PhoneTable::SetUp() {
  MakeCatalogueTable(dir.file("tel.db"), {{"A1", 1}, {"B1", 2}, {"A2", 1}, {"C1", 3}, {"B2", 2}});
  db.SetName("DsDatabase1");
  db.SetDatabaseName(dir.path().string());
  table.SetName("tTel");
  table.SetDatabase(&db);
  table.SetTableName("tel");
}

std::string PhoneTable::Current() {
  return table.FieldByName("Title").AsString();
}

// Call this before the actions to be logged. It replaces the table's handlers for these three
// events, including those of an EventCounter attached earlier.
void PhoneTable::Record() {
  table.AfterOpen = [this](TDataSet&) { log.push_back("AfterOpen"); };
  table.BeforeScroll = [this](TDataSet&) { log.push_back("BeforeScroll"); };
  table.AfterScroll = [this](TDataSet&) { log.push_back("AfterScroll " + Current()); };
}

int PhoneTable::Count(const std::string& prefix) const {
  // rfind with position 0 matches at the start only, so "AfterScroll" counts "AfterScroll A1" and
  // "AfterScroll B1" alike, while the full text picks out one title.
  return static_cast<int>(std::count_if(
      log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

}  // namespace dstest
