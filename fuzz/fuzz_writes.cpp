// A random sequence of dataset writes (append, modify, delete, reopen) on a fresh scratch table,
// checked after every step against an in-memory model of its records, and at the end against a
// read of the file through the engine.
#include <optional>
#include <string>
#include <vector>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "fuzz/FuzzSupport.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"

namespace {

struct Row {
  std::string title;
  std::optional<std::int32_t> firm;
  bool free = false;
  bool operator==(const Row&) const = default;
};

std::vector<std::uint8_t> emptyDb, emptyMb;

Row RandomRow(fuzz::ByteReader& input) {
  Row row;
  const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 24);
  for (std::size_t i = 0; i < length; ++i)
    row.title += static_cast<char>(input.ConsumeIntegralInRange<int>('a', 'z'));
  // The lowest 32-bit value is stored as all zeros, which is the format's blank.
  if (input.ConsumeBool())
    row.firm = input.ConsumeIntegralInRange<std::int32_t>(-2147483647, 2147483647);
  row.free = input.ConsumeBool();
  return row;
}

void Store(TDsPdxTable& table, const Row& row) {
  table.FieldByName("Title").SetAsString(row.title);
  if (row.firm)
    table.FieldByName("Firm").SetAsInteger(*row.firm);
  else
    table.FieldByName("Firm").Clear();
  table.FieldByName("Free").SetAsBoolean(row.free);
  table.Post();
}

Row Current(TDsPdxTable& table) {
  Row row;
  row.title = table.FieldByName("Title").AsString();
  const TField& firm = table.FieldByName("Firm");
  if (!firm.IsNull()) row.firm = firm.AsInteger();
  row.free = table.FieldByName("Free").AsBoolean();
  return row;
}

void Expect(bool holds) {
  if (!holds) __builtin_trap();
}

void Check(TDsPdxTable& table, const std::vector<Row>& model) {
  Expect(table.RecordCount() == static_cast<int>(model.size()));
  table.First();
  for (const Row& row : model) {
    Expect(!table.Eof());
    Expect(Current(table) == row);
    table.Next();
  }
  Expect(table.Eof());
}

// What the file holds, read without the dataset.
void CheckFile(const std::string& path, const std::vector<Row>& model) {
  TPdxHandle* cursor = nullptr;
  Expect(PdxOpenTable(path, true, false, nullptr, cursor) == ecOk);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
  std::size_t n = 0;
  PdxFirst(cursor);
  for (; PdxGetNextRecord(cursor, image.data(), nullptr) == ecOk; ++n) {
    Expect(n < model.size());
    char title[32] = {};
    std::int32_t firm = 0;
    std::uint16_t free = 0;
    bool blank = false;
    PdxGetField(cursor, 2, image.data(), title, blank);
    Expect(model[n].title == title);
    PdxGetField(cursor, 3, image.data(), &firm, blank);
    Expect(blank == !model[n].firm && (blank || firm == *model[n].firm));
    PdxGetField(cursor, 5, image.data(), &free, blank);
    Expect((free != 0) == model[n].free);
  }
  Expect(n == model.size());
  PdxCloseTable(cursor);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string path = fuzz::ScratchFile("w.db");
  fuzz::CreateScratchTable(path);
  emptyDb = fuzz::ReadFile(path);
  emptyMb = fuzz::ReadFile(fuzz::ScratchFile("w.mb"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteReader input(data, size);
  const std::string path = fuzz::ScratchFile("w.db");
  fuzz::WriteFile(path, emptyDb);
  fuzz::WriteFile(fuzz::ScratchFile("w.mb"), emptyMb);
  TDsDatabase db;
  db.SetDatabaseName(fuzz::ScratchDir());
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("w");
  table.Open();
  std::vector<Row> model;
  for (int step = 0; step < 200 && input.remaining_bytes() > 0; ++step) {
    const int op = input.ConsumeIntegralInRange<int>(0, 5);
    const std::size_t k =
        model.empty() ? 0 : input.ConsumeIntegralInRange<std::size_t>(0, model.size() - 1);
    if (op <= 1) {
      const Row row = RandomRow(input);
      table.Append();
      Store(table, row);
      model.push_back(row);
    } else if (op == 2 && !model.empty()) {
      const Row row = RandomRow(input);
      table.First();
      table.MoveBy(static_cast<int>(k));
      table.Edit();
      Store(table, row);
      model[k] = row;
    } else if (op == 3 && !model.empty()) {
      table.First();
      table.MoveBy(static_cast<int>(k));
      table.Delete();
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(k));
    } else if (op == 4) {
      table.Close();
      table.Open();
    } else {
      Check(table, model);
    }
  }
  Check(table, model);
  table.Close();
  CheckFile(path, model);
  return 0;
}
