#include "tests/interop/InteropTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <iterator>

namespace interop {

namespace {

template <typename T, std::size_t N>
const T& Pick(const T (&values)[N], int n) {
  return values[static_cast<std::size_t>(n) % N];
}

// Every row of the sample has one blank, in a column that moves with the row number, except
// for a row in every few that has none and row 5 that is blank throughout. Autoincrement
// values are never blank: the table gives them.
bool IsBlankCell(const std::vector<Column>& columns, int n, std::size_t column) {
  if (columns[column].kind == Kind::AutoInc) return false;
  if (n == 5) return true;
  return static_cast<std::size_t>(n) % (columns.size() + 2) == column;
}

Value SampleValue(const Column& column, int n) {
  switch (column.kind) {
    case Kind::Alpha: {
      // A text that fills the slot (stored without a terminator), Windows-1251 letters, and
      // texts shorter than the slot.
      static const char* const texts[] = {"", "game ", "\xC8\xE3\xF0\xE0 \xB9", "O'Neil \"%\" "};
      std::string text = Pick(texts, n);
      if (text.empty()) {
        for (int i = 0; static_cast<int>(text.size()) < column.size; ++i)
          text.push_back(static_cast<char>('A' + (n + i) % 26));
      } else {
        text += std::to_string(n);
      }
      return text.substr(0, static_cast<std::size_t>(column.size));
    }
    case Kind::Date: {
      // 1 January 2005, the first and last days of the calendar's four-digit years.
      static const std::int64_t days[] = {731947, 1, 3652059, 693596, 730120};
      return Pick(days, n) + (n > 4 ? n * 37 : 0);
    }
    case Kind::Short: {
      // -32768 would be stored as 00 00, the blank slot.
      static const std::int64_t values[] = {-32767, 32767, 0, -1, 1, 255, -256};
      return n < 7 ? values[n] : n * 7919 % 30000 - 15000;
    }
    case Kind::Long:
    case Kind::AutoInc:
      break;
    case Kind::Currency: {
      static const double values[] = {0.0, 12.5, -1234.56, 1e9 + 0.01, 0.0001, -0.25};
      return Pick(values, n) + n * 1.25;
    }
    case Kind::Number: {
      // -0.0 would be stored as the blank slot.
      static const double values[] = {0.0, -1.0, 3.141592653589793, 1e300, -1e-300, 2.5e-8};
      return n < 6 ? values[n] : Pick(values, n) + n / 3.0;
    }
    case Kind::Logical:
      return static_cast<std::int64_t>(n % 2);
    case Kind::Time: {
      static const std::int64_t values[] = {0, 45000000, 86399999, 3601000, 1};
      return Pick(values, n) + (n > 4 ? n * 1000 : 0);
    }
    case Kind::Timestamp: {
      static const double values[] = {731947.0 * 86400000 + 45000000, 86400000.0,
                                      3652059.0 * 86400000 + 86399999, 0.0,
                                      730120.0 * 86400000 + 1};
      return Pick(values, n) + (n > 4 ? n * 86400000.0 + n : 0);
    }
    case Kind::BCD: {
      static const char* const values[] = {"0.00", "-12.34", "99999999.99", "1.05", "-0.01"};
      if (n < 5) return CanonicalDecimal(values[n], 2);
      char text[32];
      std::snprintf(text, sizeof text, "%s%d.%02d", n % 2 ? "-" : "", n * 1013, n % 100);
      return CanonicalDecimal(text, 2);
    }
    case Kind::Bytes: {
      // Trailing zeros are part of the value; a first byte of 0 pxlib would take for blank.
      std::string bytes(static_cast<std::size_t>(column.size), '\0');
      for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i == 0       ? 1 + n * 31 % 255
                                     : n % 3 == 1 ? 0
                                                  : (n * 31 + i * 57) % 256);
      return bytes;
    }
  }
  // Long: -2147483648 would be stored as the blank slot.
  static const std::int64_t values[] = {-2147483647, 2147483647, 0, -2, 100, 65536};
  if (column.kind == Kind::AutoInc) return n + 1;
  return n < 6 ? values[n] : n * 100003 - 5000000;
}

}  // namespace

int SlotWidth(const Column& column) {
  switch (column.kind) {
    case Kind::Alpha:
    case Kind::Bytes:
      return column.size;
    case Kind::Short:
      return 2;
    case Kind::Logical:
      return 1;
    case Kind::Date:
    case Kind::Long:
    case Kind::Time:
    case Kind::AutoInc:
      return 4;
    case Kind::Currency:
    case Kind::Number:
    case Kind::Timestamp:
      return 8;
    case Kind::BCD:
      return 17;
  }
  return 0;
}

std::vector<Column> AllKinds() {
  // Names with spaces, in Windows-1251 ("Цена") and of 25 characters, Paradox's longest.
  return {{"Id", Kind::AutoInc},
          {"Title of the game", Kind::Alpha, 12},
          {"Day", Kind::Date},
          {"Small", Kind::Short},
          {"Count", Kind::Long},
          {"\xD6\xE5\xED\xE0", Kind::Currency},
          {"Ratio_of_twenty_five_char", Kind::Number},
          {"Flag", Kind::Logical},
          {"At", Kind::Time},
          {"Stamp", Kind::Timestamp},
          {"Amount", Kind::BCD, 2},
          {"Raw", Kind::Bytes, 6}};
}

std::vector<Column> WideColumns() {
  std::vector<Column> columns;
  for (int i = 1; i <= 6; ++i) columns.push_back({"A" + std::to_string(i), Kind::Alpha, 255});
  columns.push_back({"Y", Kind::Bytes, 255});
  return columns;
}

std::vector<int> Repeat(int value, int times) {
  return std::vector<int>(static_cast<std::size_t>(times), value);
}

Row SampleRow(const std::vector<Column>& columns, int n) {
  Row row;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (IsBlankCell(columns, n, c))
      row.emplace_back();
    else
      row.emplace_back(SampleValue(columns[c], n));
  }
  return row;
}

std::vector<Row> SampleRows(const std::vector<Column>& columns, int count) {
  std::vector<Row> rows;
  for (int n = 0; n < count; ++n) rows.push_back(SampleRow(columns, n));
  return rows;
}

std::string CanonicalDecimal(const std::string& text, int places) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::string whole, fraction;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
    whole += text[at++];
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
      fraction += text[at++];
  }
  if (at != text.size() || (whole.empty() && fraction.empty()) ||
      static_cast<int>(fraction.size()) > places)
    return text;
  fraction.resize(static_cast<std::size_t>(places), '0');
  const std::size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
  const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  return (negative && !zero ? "-" : "") + whole + (places > 0 ? "." + fraction : "");
}

std::string Describe(const Cell& cell) {
  if (!cell) return "blank";
  if (const auto* i = std::get_if<std::int64_t>(&*cell)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&*cell)) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", *d);
    return text;
  }
  std::string out = "\"";
  for (const char c : std::get<std::string>(*cell)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out + "\"";
}

void ExpectSameRows(const std::vector<Column>& columns, const std::vector<Row>& expected,
                    const std::vector<Row>& actual) {
  EXPECT_EQ(actual.size(), expected.size()) << "record count";
  int failures = 0;
  for (std::size_t r = 0; r < std::min(expected.size(), actual.size()) && failures < 20; ++r) {
    if (actual[r].size() != expected[r].size()) {
      ADD_FAILURE() << "record " << r + 1 << " has " << actual[r].size() << " fields, not "
                    << expected[r].size();
      ++failures;
      continue;
    }
    for (std::size_t c = 0; c < expected[r].size(); ++c) {
      if (actual[r][c] == expected[r][c]) continue;
      ADD_FAILURE() << "record " << r + 1 << ", field " << columns[c].name << ": "
                    << Describe(actual[r][c]) << ", expected " << Describe(expected[r][c]);
      ++failures;
    }
  }
}

}  // namespace interop
