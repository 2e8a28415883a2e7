// Text in a table whose language driver is not Windows-1251: the engine translates between its
// own Windows-1251 and the file's DOS code page, pxlib (without an encoding) hands over the
// file's bytes. ICU's converters say independently what those bytes must be.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "paradox/DsCP.h"
#include "tests/interop/EngineTable.h"
#include "tests/interop/InteropTable.h"
#include "tests/interop/PxlibTable.h"
#include "tests/support/TestSupport.h"

namespace interop {
namespace {

using testsupport::TempDir;

std::string Convert(const char* to, const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  std::string out(utf8.size() * 2 + 1, '\0');
  const int32_t n = ucnv_convert(to, "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                                 utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Letters every Cyrillic code page holds, Ё and № among them.
const std::vector<std::string> kTexts = {"Игры для мобильных телефонов", "Ёлка №1", "ЖЩЪЯ ёжщъя"};
const std::vector<Column> kColumns = {{"Title", Kind::Alpha, 40}};

std::vector<Row> Rows(const char* charset) {
  std::vector<Row> rows;
  for (const std::string& text : kTexts) rows.push_back({Value(Convert(charset, text))});
  return rows;
}

TEST(CyrillicText, EngineWritesTheDriversCodePage) {
  TempDir dir;
  const std::string path = dir.file("cyr.db");
  {
    Cursor cursor;
    ASSERT_EQ(EngineCreate(path, kColumns, 7, 2, Paradox_Cyrr_866, cursor), 0);
    for (const Row& row : Rows("windows-1251"))
      ASSERT_EQ(EngineAppend(cursor.get(), kColumns, row), 0);
  }
  Table table;
  ASSERT_EQ(PxRead(path, table), "");
  ExpectSameRows(kColumns, Rows("ibm-866"), table.rows);
}

TEST(CyrillicText, EngineReadsTheDriversCodePage) {
  TempDir dir;
  const std::string path = dir.file("cyr.db");
  ASSERT_EQ(PxWrite(path, kColumns, Rows("ibm-866"), 70), "");
  Table table;
  std::int32_t count = -1;
  ASSERT_EQ(EngineRead(path, Paradox_Cyrr_866, table, count), 0);
  ExpectSameRows(kColumns, Rows("windows-1251"), table.rows);
}

}  // namespace
}  // namespace interop
