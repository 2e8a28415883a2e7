// The cursor's key search on Paradox tables: one and more keys, names that match no field, more
// keys than values, the options, keys of each type, and keys that the language cannot write.
#include <gtest/gtest.h>

#include "FilterFixture.h"
#include "engine/DsConsts.h"
#include "engine/Variant.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

constexpr std::int32_t kDay = 739971;  // 21 December 2026, day 46377 of the date-time numbering
constexpr std::int32_t kStart = 2;     // where the cursor stands before each search

Variant Keys(std::vector<Variant> values) {
  return Variant::FromArray(std::move(values));
}

struct TLocateCase {
  std::string Fields;
  Variant Values;
  std::uint8_t Options;
  TEngineCode Code;
  std::int32_t Record;  // Current afterwards; kStart when nothing was found
};

class LocateTest : public ::testing::Test {
 protected:
  void Open(const std::vector<TColumn>& columns, const std::vector<TRow>& rows) {
    const std::string path = dir_.file("t.db");
    WritePdxTable(path, columns, rows);
    ASSERT_EQ(PdxOpenTable(path, true, false, nullptr, cursor_), 0);
  }
  void TearDown() override { PdxCloseTable(cursor_); }

  void CheckCases(const std::vector<TLocateCase>& cases) {
    for (const TLocateCase& c : cases) {
      SCOPED_TRACE("\"" + c.Fields + "\" options " + std::to_string(c.Options));
      ASSERT_EQ(cursor_->GoToRecord(kStart), 0);
      EXPECT_EQ(PdxLocate(cursor_, c.Fields, c.Values, c.Options), c.Code);
      EXPECT_EQ(cursor_->Current, c.Record);
    }
  }

  TLocaleScope locale_;
  testsupport::TempDir dir_;
  TPdxHandle* cursor_ = nullptr;
};

// The link table of the catalogue, spread over several blocks.
class LinkLocateTest : public LocateTest {
 protected:
  void SetUp() override {
    std::vector<TRow> rows;
    const std::int32_t links[][2] = {{11, 5}, {12, 4}, {12, 7}, {13, 5}, {12, 5}, {14, 5}, {12, 5}};
    for (const auto& link : links) rows.push_back({link[0], link[1]});
    Open({{"Game", pxfLong, 4}, {"Tel", pxfLong, 4}}, rows);
  }
};

TEST_F(LinkLocateTest, KeysAndValues) {
  CheckCases({
      {"game", 12, 0, ecOk, 2},
      {"game;tel", Keys({12, 5}), 0, ecOk, 5},
      {" GAME ; Tel ", Keys({12, 5}), 0, ecOk, 5},
      {"tel;game", Keys({5, 12}), 0, ecOk, 5},
      {"game;tel", Keys({12, 5, 99}), 0, ecOk, 5},
      // A name that matches no field takes no value.
      {"nosuch;tel", 5, 0, ecOk, 1},
      {"game;nosuch;tel", Keys({12, 5}), 0, ecOk, 5},
      {"game;;tel;", Keys({12, 5}), 0, ecOk, 5},
      // No field at all: the empty expression matches nothing.
      {"nosuch", 5, 0, ecRecordNotFound, kStart},
      {"", 5, 0, ecRecordNotFound, kStart},
      // More keys than values.
      {"game;tel", 12, 0, ecInvalidParameter, kStart},
      {"game;tel", Keys({12}), 0, ecInvalidParameter, kStart},
      {"game", Keys({}), 0, ecInvalidParameter, kStart},
      {"game;tel", Keys({12, 6}), 0, ecRecordNotFound, kStart},
      {"game", 99, 0, ecRecordNotFound, kStart},
  });
}

TEST_F(LinkLocateTest, NumberKeysAsTheirText) {
  CheckCases({
      {"game", "13", 0, ecOk, 4},
      {"game", " 13 ", 0, ecOk, 4},
      {"game", 13.0, 0, ecOk, 4},
      {"game", std::int64_t{12}, 0, ecOk, 2},
      {"game", 12.5, 0, ecRecordNotFound, kStart},
      {"game", "abc", 0, ecRecordNotFound, kStart},
      {"game", "tel", 0, ecRecordNotFound, kStart},
      {"game", Variant(), 0, ecRecordNotFound, kStart},
      {"game", std::int64_t{4294967308}, 0, ecRecordNotFound, kStart},
      // A key that would be an expression of its own compares as what it is: no number.
      {"game", "1)OR(TRUE", 0, ecRecordNotFound, kStart},
      {"game;tel", Keys({12, "5)OR(TRUE"}), 0, ecRecordNotFound, kStart},
  });
}

TEST_F(LinkLocateTest, NeverFindsWhatTheTableFilterHides) {
  ASSERT_EQ(PdxSetFilter(cursor_, "(game<>12)OR(tel<>5)", 0), 0);
  EXPECT_EQ(PdxLocate(cursor_, "game;tel", Keys({12, 5}), 0), ecRecordNotFound);
  EXPECT_EQ(PdxLocate(cursor_, "game;tel", Keys({12, 4}), 0), ecOk);
  EXPECT_EQ(cursor_->Current, 2);
}

TEST_F(LinkLocateTest, FoundRecordIsTheCurrentImage) {
  ASSERT_EQ(PdxLocate(cursor_, "game;tel", Keys({14, 5}), 0), ecOk);
  TDsCustomField* game = cursor_->Header->FindField("Game");
  EXPECT_EQ(game->GetAsInteger(cursor_->CurrentImage), 14);
  EXPECT_EQ(cursor_->Current, 6);
}

TEST(PdxLocateHandle, NoCursorIsAnInvalidHandle) {
  EXPECT_EQ(PdxLocate(nullptr, "game", 1, 0), ecInvalidHandle);
}

class NameLocateTest : public LocateTest {
 protected:
  void SetUp() override {
    Open({{"Name", pxfAlpha, 24}}, {{std::string("Abba")},
                                    {std::string("abba")},
                                    {std::string("Ab*")},
                                    {std::string("O'Brien")},
                                    {std::string("x')OR(TRUE")},
                                    {std::string("\xC8\xE3\xF0\xE0")},  // "Игра"
                                    {}});
  }
};

TEST_F(NameLocateTest, StringKeysUnderTheOptions) {
  constexpr std::uint8_t ci = loCaseInsensitive;
  constexpr std::uint8_t partial = loPartialKey;
  CheckCases({
      {"name", "Abba", 0, ecOk, 1},
      {"name", "abba", 0, ecOk, 2},
      {"name", "ABBA", 0, ecRecordNotFound, kStart},
      {"name", "ABBA", ci, ecOk, 1},
      {"name", "\xE8\xE3\xF0\xE0", ci, ecOk, 6},
      // Without loPartialKey a wildcard is an ordinary character.
      {"name", "Ab*", 0, ecOk, 3},
      {"name", "Ab*", partial, ecOk, 1},
      {"name", "a?ba", partial, ecOk, 2},
      {"name", "AB*", partial | ci, ecOk, 1},
      {"name", "Ab", partial, ecRecordNotFound, kStart},
      {"name", "Abba ", 0, ecRecordNotFound, kStart},
      // FIELD reads a blank field as the empty text: an empty key finds it.
      {"name", "", 0, ecOk, 7},
      {"name", "", loPartialKey, ecRecordNotFound, kStart},
  });
}

TEST_F(NameLocateTest, QuotesInKeysFindExactlyThatText) {
  CheckCases({
      {"name", "O'Brien", 0, ecOk, 4},
      {"name", "o'brien", loCaseInsensitive, ecOk, 4},
      {"name", "O'*", loPartialKey, ecOk, 4},
      {"name", "x')OR(TRUE", 0, ecOk, 5},
      // Texts that would change the expression's meaning if they were written into it.
      {"name", "zz')OR(TRUE", 0, ecRecordNotFound, kStart},
      {"name", "' OR ''='", 0, ecRecordNotFound, kStart},
      {"name", "')OR(NAME<>'", 0, ecRecordNotFound, kStart},
      {"name", "'", 0, ecRecordNotFound, kStart},
  });
}

class TypedLocateTest : public LocateTest {
 protected:
  void SetUp() override {
    Open({{"Flag", pxfLogical, 1},
          {"D", pxfDate, 4},
          {"Price", pxfNumber, 8},
          {"Id", pxfAutoInc, 4},
          {"Raw", pxfBytes, 2},
          {"T", pxfTime, 4}},
         {{false, kDay - 1, 1.25, std::int32_t{1}, {}, std::int32_t{0}},
          {true, kDay, 12.5, std::int32_t{2}, {}, std::int32_t{37800000}},  // 10:30
          {true, kDay + 1, 0.1 + 0.2, std::int32_t{3}, {}, std::int32_t{3600000}}});
  }
};

TEST_F(TypedLocateTest, BooleanNumberAndAutoIncrementKeys) {
  CheckCases({
      {"flag", true, 0, ecOk, 2},
      {"flag", false, 0, ecOk, 1},
      {"price", 12.5, 0, ecOk, 2},
      {"price", "12.5", 0, ecOk, 2},
      {"price", 12, 0, ecRecordNotFound, kStart},
      {"id", 3, 0, ecOk, 3},
      {"flag;id", Keys({true, 3}), 0, ecOk, 3},
      {"raw", "x", 0, ecRecordNotFound, kStart},
  });
}

TEST_F(TypedLocateTest, DateKeysWhateverTheUserFormat) {
  const Variant day = Variant::FromDateTime(46377.0);
  const Variant dayAndTime = Variant::FromDateTime(46377.75);
  CheckCases({{"d", day, 0, ecOk, 2}, {"d", dayAndTime, 0, ecOk, 2}});
  TDsLocaleSettings us = TLocaleScope::Defaults();
  us.ShortDateFormat = "m/d/yyyy";
  us.DateSeparator = '/';
  TLocaleScope scope(us);
  CheckCases({{"d", day, 0, ecOk, 2}});
}

TEST_F(TypedLocateTest, TimeKeysAreTheTimeOfDay) {
  CheckCases({
      {"t", Variant::FromDateTime(0.4375), 0, ecOk, 2},
      {"t", Variant::FromDateTime(46377.4375), 0, ecOk, 2},
      {"t", Variant::FromDateTime(1.0 / 24), 0, ecOk, 3},
      {"t", Variant::FromDateTime(0.5), 0, ecRecordNotFound, kStart},
  });
}

TEST_F(TypedLocateTest, FloatKeysWithADecimalComma) {
  TDsLocaleSettings comma = TLocaleScope::Defaults();
  comma.DecimalSeparator = ',';
  TLocaleScope scope(comma);
  CheckCases({
      {"price", 12.5, 0, ecOk, 2},
      {"price", "12,5", 0, ecOk, 2},
      {"price", 1.25, 0, ecOk, 1},
  });
}

TEST_F(TypedLocateTest, KeyThatCannotBeConvertedRaisesAndRestores) {
  ASSERT_EQ(cursor_->GoToRecord(kStart), 0);
  EXPECT_THROW(PdxLocate(cursor_, "flag", "maybe", 0), EVariantError);
  EXPECT_EQ(cursor_->Current, kStart);
}

}  // namespace
}  // namespace filtertest
