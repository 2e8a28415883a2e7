// The engine's side of the interoperability tests: tables created, appended to, deleted from
// and read through the flat functions of paradox/DsPdxApi.h, as the dataset components use
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DsTypes.h"
#include "paradox/DsPdxApi.h"
#include "tests/interop/InteropTable.h"

namespace interop {

struct CloseCursor {
  void operator()(TPdxHandle* cursor) const { PdxCloseTable(cursor); }
};
using Cursor = std::unique_ptr<TPdxHandle, CloseCursor>;

// Creates `path` through the engine (the create marker of the open descriptor) at a table
// level (3, 4, 5, 7) with blocks of `blockUnits` K and the given language driver; the cursor
// stays open for writing.
TEngineCode EngineCreate(const std::string& path, const std::vector<Column>& columns,
                         std::int16_t level, std::uint8_t blockUnits, std::uint8_t codePage,
                         Cursor& cursor);
// Appends one record holding the row's values; the engine gives autoincrement fields their
// values itself.
TEngineCode EngineAppend(TPdxHandle* cursor, const std::vector<Column>& columns, const Row& row);
// Deletes record number n (from 1).
TEngineCode EngineDelete(TPdxHandle* cursor, int n);
// Reads the whole table through a read-only cursor in its language driver: the columns from
// the header, the rows of a forward scan, and the record count the cursor reports.
TEngineCode EngineRead(const std::string& path, std::uint8_t codePage, Table& table,
                       std::int32_t& recordCount);

// The engine's decoded BCD form (precision, sign-and-places, 16 digit bytes) of decimal text
// with the given places, and back.
void EncodeBCD(const std::string& text, int places, std::uint8_t* bcd);
std::string DecodeBCD(const std::uint8_t* bcd);

}  // namespace interop
