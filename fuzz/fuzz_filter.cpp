// Filter texts tokenised, parsed and evaluated over every record of a small table of each field
// type. Input: the filter text; its last byte, taken off, is the filter options.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "fuzz/FuzzSupport.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"

namespace {

TPdxHandle* table = nullptr;

void Put(TPdxHandle* cursor, std::vector<std::uint8_t>& record, int field, const void* value) {
  if (PdxPutField(cursor, field, record.data(), value) != ecOk) std::abort();
}

// Records with values of every sign and size, some fields blank, memos in the leader and not.
void Fill(const std::string& path) {
  TPdxHandle* cursor = nullptr;
  if (PdxOpenTable(path, false, true, nullptr, cursor) != ecOk) std::abort();
  std::vector<std::uint8_t> record(static_cast<std::size_t>(cursor->GetRecordSize()));
  const char* titles[] = {"", "Alpha", "beta*", "\xC0\xE1\xE2 \xB8", "12", "a?b", "Zeta zeta"};
  for (int i = 0; i < 14; ++i) {
    PdxInitRecord(cursor, record.data());
    Put(cursor, record, 2, titles[i % 7]);
    const std::int32_t firm = (i - 5) * 1000003, day = 730000 + i * 40, at = i * 3600000;
    const std::int16_t small = static_cast<std::int16_t>(i * 4000 - 30000);
    const std::uint16_t free = i % 2;
    const double price = i * 12.25 - 40, rate = i ? 1.0 / i : 0, stamp = 6.3e13 + i * 1e9;
    if (i % 5 != 4) {
      Put(cursor, record, 3, &firm);
      Put(cursor, record, 4, &small);
      Put(cursor, record, 5, &free);
      Put(cursor, record, 6, &price);
      Put(cursor, record, 7, &rate);
      Put(cursor, record, 8, &day);
      Put(cursor, record, 9, &at);
      Put(cursor, record, 10, &stamp);
    }
    const std::string memo(static_cast<std::size_t>(i * 3), static_cast<char>('a' + i));
    PdxSetBlob(cursor, record.data(), 13, memo.data(), static_cast<std::uint32_t>(memo.size()));
    if (PdxAppendRecord(cursor, record.data()) != ecOk) std::abort();
  }
  PdxCloseTable(cursor);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string path = fuzz::ScratchFile("f.db");
  fuzz::CreateScratchTable(path);
  Fill(path);
  if (PdxOpenTable(path, true, false, nullptr, table) != ecOk) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size - 1);
  const std::uint8_t options = data[size - 1];
  std::vector<std::uint8_t> image(static_cast<std::size_t>(table->GetRecordSize()));
  // An invalid expression and a floating-point fault are the filter's own exceptions.
  try {
    PdxFirst(table);
    PdxSetFilter(table, text, options);
    for (int i = 0; i < 20 && PdxGetNextRecord(table, image.data(), nullptr) == ecOk; ++i) {
    }
    PdxLast(table);
    for (int i = 0; i < 20 && PdxGetPriorRecord(table, image.data(), nullptr) == ecOk; ++i) {
    }
  } catch (const Exception&) {
  }
  PdxClearFilter(table);
  return 0;
}
