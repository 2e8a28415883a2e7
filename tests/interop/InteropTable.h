// The tables of the interoperability tests in a form that neither reader owns: columns by
// Paradox type and rows of cells. The engine's side (EngineTable.h) and pxlib's side
// (PxlibTable.h) both write from it and read into it, so a table written by one and read by the
// other compares with operator==.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace interop {

// Every field type that both the engine and pxlib read and write (blobs aside).
enum class Kind : std::uint8_t {
  Alpha,
  Date,
  Short,
  Long,
  Currency,
  Number,
  Logical,
  Time,
  Timestamp,
  AutoInc,
  BCD,
  Bytes,
};

struct Column {
  std::string name;
  Kind kind;
  int size = 0;  // alpha and bytes: the slot width; BCD: the decimal places; otherwise 0
};

// Integers for short, long, date (day number, 1 January of year 1 = 1), time (milliseconds),
// logical (0, 1) and autoincrement; doubles for currency, number and timestamp (milliseconds);
// bytes for alpha (the file's bytes), bytes (the whole slot) and BCD (decimal text such as
// "-12.34", with exactly the column's places after the point).
using Value = std::variant<std::int64_t, double, std::string>;
using Cell = std::optional<Value>;  // empty: blank
using Row = std::vector<Cell>;

struct Table {
  std::vector<Column> columns;
  std::vector<Row> rows;
};

// The width of the column's slot in a record (BCD: 17, as Paradox lays it out).
int SlotWidth(const Column& column);
// One column of every kind, alpha and bytes filling their slots (78 bytes a record).
std::vector<Column> AllKinds();
// Six alpha columns and one bytes column of 255 bytes (1785 bytes a record).
std::vector<Column> WideColumns();
// Row n of a deterministic sample: values that change with n and reach each kind's extremes,
// and a blank in a column that moves with n. Autoincrement cells hold n + 1, as a table that
// numbers its appends from 1 gives them.
Row SampleRow(const std::vector<Column>& columns, int n);
std::vector<Row> SampleRows(const std::vector<Column>& columns, int count);

// `value`, `times` times over (a list of deletions at one place, say).
std::vector<int> Repeat(int value, int times);

// A BCD value as decimal text: a sign only when negative, the integer part without leading
// zeros ("0" when it is zero), then the point and exactly `places` digits when places > 0.
// Other text (not a decimal number) is returned as it is.
std::string CanonicalDecimal(const std::string& text, int places);

std::string Describe(const Cell& cell);
// Adds a test failure for every row count or cell that differs, naming the row and column.
void ExpectSameRows(const std::vector<Column>& columns, const std::vector<Row>& expected,
                    const std::vector<Row>& actual);

}  // namespace interop
