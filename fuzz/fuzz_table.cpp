// A table and its ".mb" as given, opened read-only: scanned both ways, every field decoded, blobs
// read, bookmarks restored, records sought by random numbers; then the same through the dataset.
// Input: the ".db" bytes, the ".mb" bytes, then (read from the end) a 32-bit seed for the moves
// and the 32-bit length of the ".db" part.
#include <algorithm>
#include <random>
#include <vector>

#include "dataset/DsDatabase.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "fuzz/FuzzSupport.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"

namespace {

constexpr int kMaxRecords = 300;       // per scan, to keep each input quick
constexpr std::uint32_t kMaxBlob = 1 << 16;

void DecodeFields(TPdxHandle* cursor, const std::uint8_t* image, std::minstd_rand& rng) {
  std::vector<std::uint8_t> value(512);
  for (int n = 1; n <= cursor->Header->FieldCount(); ++n) {
    TDsCustomField* field = cursor->FieldByNumber(n);
    bool blank = false;
    PdxGetField(cursor, n, image, value.data(), blank);
    field->GetAsString(image);
    field->GetAsFloat(image);
    field->GetAsInteger(image);
    field->GetAsDateTime(image);
    field->GetAsBoolean(image);
    if (!IsBlobFieldType(field->GetFieldType())) continue;
    std::uint32_t size = 0;
    if (PdxGetBlobSize(cursor, image, n, size) != ecOk) continue;
    std::vector<std::uint8_t> blob(std::min(size, kMaxBlob));
    std::uint32_t got = 0;
    PdxGetBlob(cursor, image, n, 0, static_cast<std::uint32_t>(blob.size()), blob.data(), got);
    const std::uint32_t offset = size ? rng() % size : 0;
    PdxGetBlob(cursor, image, n, offset, std::min<std::uint32_t>(64, blob.size()), blob.data(),
               got);
  }
}

void Engine(const std::string& path, std::minstd_rand& rng) {
  TPdxHandle* cursor = nullptr;
  if (PdxOpenTable(path, true, false, nullptr, cursor) != ecOk) return;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
  std::vector<std::vector<std::uint8_t>> marks;
  PdxFirst(cursor);
  for (int i = 0; i < kMaxRecords && PdxGetNextRecord(cursor, image.data(), nullptr) == ecOk;
       ++i) {
    DecodeFields(cursor, image.data(), rng);
    if (rng() % 8 == 0) {
      marks.emplace_back(kPdxBookmarkSize);
      PdxGetBookmark(cursor, marks.back().data());
    }
  }
  PdxLast(cursor);
  for (int i = 0; i < kMaxRecords && PdxGetPriorRecord(cursor, image.data(), nullptr) == ecOk; ++i)
    if (i < 4) DecodeFields(cursor, image.data(), rng);
  for (const auto& mark : marks) {
    PdxSetBookmark(cursor, mark.data());
    if (PdxGetRecord(cursor, image.data(), nullptr) == ecOk) DecodeFields(cursor, image.data(), rng);
  }
  const std::int32_t count = cursor->RecordCount();
  for (int i = 0; i < 16; ++i) {
    const std::int32_t n = static_cast<std::int32_t>(rng() % (static_cast<std::uint32_t>(count) + 5)) - 2;
    PdxGotoRecord(cursor, n);
    if (PdxGetRecord(cursor, image.data(), nullptr) == ecOk) DecodeFields(cursor, image.data(), rng);
    if (rng() % 2) PdxGetNextRecord(cursor, image.data(), nullptr);
    else PdxGetPriorRecord(cursor, image.data(), nullptr);
  }
  PdxCloseTable(cursor);
}

// The dataset raises engine errors as EDatabaseError; anything else escaping is a finding.
void DataSet() {
  TDsDatabase db;
  db.SetDatabaseName(fuzz::ScratchDir());
  TDsPdxTable table;
  table.SetDatabase(&db);
  table.SetTableName("t");
  table.SetReadOnly(true);
  try {
    table.Open();
  } catch (const EDatabaseError&) {
    return;
  }
  auto visit = [&] {
    for (int f = 0; f < table.FieldCount(); ++f) {
      try {
        table.Fields(f)->AsString();
      } catch (const EDatabaseError&) {
      }
    }
  };
  try {
    for (int i = 0; i < kMaxRecords && !table.Eof(); ++i, table.Next()) visit();
    table.Last();
    for (int i = 0; i < 8 && !table.Bof(); ++i, table.Prior()) visit();
  } catch (const EDatabaseError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteReader input(data, size);
  const std::uint32_t dbLength = input.ConsumeIntegral<std::uint32_t>();
  std::minstd_rand rng(input.ConsumeIntegral<std::uint32_t>());
  const std::vector<std::uint8_t> db =
      input.ConsumeBytes(std::min<std::size_t>(dbLength, input.remaining_bytes()));
  const std::vector<std::uint8_t> mb = input.ConsumeRemainingBytes();
  const std::string path = fuzz::ScratchFile("t.db");
  fuzz::WriteFile(path, db);
  fuzz::WriteFile(fuzz::ScratchFile("t.mb"), mb);
  Engine(path, rng);
  DataSet();
  return 0;
}
