// The key search answered from the index against the same search scanning the table: random
// tables, keys, options and filters, with appends, changes and deletes in between, compared
// answer for answer, position for position and record for record.
#include <gtest/gtest.h>

#include <random>

#include "FilterFixture.h"
#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "engine/DsValues.h"
#include "engine/Variant.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

const std::vector<TColumn> kColumns = {{"Id", pxfLong, 4},   {"Name", pxfAlpha, 8},
                                       {"Num", pxfShort, 2}, {"Flag", pxfLogical, 1},
                                       {"Day", pxfDate, 4},  {"Amount", pxfNumber, 8}};

// Few distinct values, so that keys repeat and differ in case only; "\xE0\xE1" is «аб».
const std::vector<std::string> kNames = {"ab", "AB", "Ab", "\xE0\xE1", "\xC0\xC1", "x", "X*", "abc"};
constexpr std::int32_t kFirstDay = 739971;

class TRandomRows {
 public:
  explicit TRandomRows(unsigned seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool OneIn(int n) { return Pick(n) == 0; }

  // One value in seven blank.
  TRow Row() {
    TRow row(kColumns.size());
    if (!Blank()) row[0] = std::int32_t{Pick(6)};
    if (!Blank()) row[1] = kNames[Pick(static_cast<int>(kNames.size()))];
    if (!Blank()) row[2] = static_cast<std::int16_t>(Pick(4) - 1);
    if (!Blank()) row[3] = Pick(2) == 1;
    if (!Blank()) row[4] = kFirstDay + Pick(3);
    if (!Blank()) row[5] = (Pick(5) - 2) * 0.5;
    return row;
  }

  // A value for the field named `field`, mostly one the table holds.
  Variant Key(const std::string& field) {
    if (field == "Id") return OneIn(5) ? Variant(std::to_string(Pick(7))) : Variant(Pick(7));
    if (field == "Name") {
      if (OneIn(8)) return Variant("a*");
      if (OneIn(8)) return Variant("?B");
      return Variant(kNames[Pick(static_cast<int>(kNames.size()))]);
    }
    if (field == "Num") return Variant(Pick(5) - 2);
    if (field == "Flag") return Variant(Pick(2) == 1);
    if (field == "Day") return Variant::FromDateTime(kFirstDay - kDeltaDate + Pick(4) - 1);
    if (OneIn(6)) return Variant();
    return Variant((Pick(6) - 3) * 0.5);
  }

 private:
  bool Blank() { return Pick(7) == 0; }
  std::mt19937 rng_;
};

const std::vector<std::string> kKeyLists = {"Id",   "Name",     "Num;Flag", "name;DAY",
                                            "Amount", "nosuch;Num", "Flag;Name;Id", "Day"};
const std::vector<std::string> kFilters = {"",          "Num>0",          "Flag=True",
                                           "Name='ab'", "UPPER(Name)='AB'", "(Id<3)OR(Flag=False)",
                                           "Id=3",      "num=-1",         "0.5=Amount",
                                           "Id=3.5",    "Num=Id"};

struct TOutcome {
  TEngineCode Code;
  std::int32_t Current;
  std::vector<std::uint8_t> Image;  // the record the cursor then reads, when it stands on one
};

// Puts the cursor on record n, before the first (0) or after the last.
void Place(TPdxHandle* cursor, std::int32_t n) {
  if (n < 1)
    cursor->GoBeforeFirst();
  else if (n > cursor->RecordCount())
    cursor->GoAfterLast();
  else
    cursor->GoToRecord(n);
}

TOutcome Search(TPdxHandle* cursor, bool indexed, std::int32_t start, const std::string& fields,
                const Variant& keys, std::uint8_t options) {
  cursor->UseLocateIndex = indexed;
  Place(cursor, start);
  TOutcome out{PdxLocate(cursor, fields, keys, options), cursor->Current, {}};
  if (out.Code == ecOk) {
    out.Image.resize(static_cast<std::size_t>(cursor->GetRecordSize()));
    EXPECT_EQ(cursor->ReadCurrent(out.Image.data(), nullptr), ecOk);
  }
  return out;
}

// Every read of a walk from `start` in one direction until it answers non-zero.
std::vector<std::string> Walk(TPdxHandle* cursor, bool indexed, std::int32_t start, bool forward) {
  cursor->UseLocateIndex = indexed;
  Place(cursor, start);
  std::vector<std::string> steps;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor->GetRecordSize()));
  for (;;) {
    TRecInfo info{-7, 0, 0};
    const TEngineCode code = forward ? cursor->ReadNext(image.data(), &info)
                                     : cursor->ReadPrior(image.data(), &info);
    std::string step = std::to_string(code) + " at " + std::to_string(cursor->Current) +
                       " info " + std::to_string(info.RecordNumber);
    if (code == ecOk) step += " " + std::string(image.begin(), image.end());
    steps.push_back(step);
    if (code != ecOk) return steps;
  }
}

class LocateIndexTest : public ::testing::TestWithParam<unsigned> {
 protected:
  TLocaleScope locale_;
  testsupport::TempDir dir_;
};

TEST_P(LocateIndexTest, AgreesWithTheScanThroughWrites) {
  TRandomRows random(GetParam());
  std::vector<TRow> rows;
  const int count = random.Pick(60);
  for (int i = 0; i < count; ++i) rows.push_back(random.Row());
  const std::string path = dir_.file("t.db");
  WritePdxTable(path, kColumns, rows, 1 + static_cast<std::size_t>(random.Pick(6)));
  TPdxHandle* cursor = nullptr;
  ASSERT_EQ(PdxOpenTable(path, false, false, nullptr, cursor), 0);

  int found = 0;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int action = random.Pick(20);
    const std::int32_t records = cursor->RecordCount();
    if (action == 0) {
      std::vector<std::uint8_t> image = EncodeRecord(kColumns, random.Row());
      ASSERT_EQ(PdxAppendRecord(cursor, image.data()), 0);
    } else if (action == 1 && records > 0) {
      cursor->GoToRecord(1 + random.Pick(records));
      std::vector<std::uint8_t> image = EncodeRecord(kColumns, random.Row());
      ASSERT_EQ(PdxModifyRecord(cursor, image.data()), 0);
    } else if (action == 2 && records > 0) {
      cursor->GoToRecord(1 + random.Pick(records));
      ASSERT_EQ(PdxDeleteRecord(cursor), 0);
    } else if (action == 4 || action == 5) {
      const std::int32_t from = random.Pick(cursor->RecordCount() + 2);
      SCOPED_TRACE("walk from " + std::to_string(from) + " filter " +
                   cursor->FilterParser->GetText());
      ASSERT_EQ(Walk(cursor, true, from, action == 4), Walk(cursor, false, from, action == 4));
    } else if (action == 3) {
      const std::string& filter = kFilters[random.Pick(static_cast<int>(kFilters.size()))];
      try {
        PdxSetFilter(cursor, filter, static_cast<std::uint8_t>(random.Pick(4)));
      } catch (const Exception&) {
        // Checked against a record with a blank field: installed all the same.
      }
    } else {
      const std::string& fields = kKeyLists[random.Pick(static_cast<int>(kKeyLists.size()))];
      std::vector<Variant> values;
      std::size_t start = 0;
      while (start <= fields.size()) {
        std::size_t end = std::min(fields.find(';', start), fields.size());
        std::string name = fields.substr(start, end - start);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const TColumn& column : kColumns) {
          std::string lower = column.Name;
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if (lower == name) values.push_back(random.Key(column.Name));
        }
        start = end + 1;
      }
      const Variant keys = values.size() == 1 && random.OneIn(2) ? values[0]
                                                                 : Variant::FromArray(values);
      const auto options = static_cast<std::uint8_t>(random.Pick(4));
      const std::int32_t from = random.Pick(cursor->RecordCount() + 2);
      SCOPED_TRACE(fields + " options " + std::to_string(options) + " filter " +
                   cursor->FilterParser->GetText());
      const TOutcome scan = Search(cursor, false, from, fields, keys, options);
      const TOutcome index = Search(cursor, true, from, fields, keys, options);
      ASSERT_EQ(index.Code, scan.Code);
      ASSERT_EQ(index.Current, scan.Current);
      ASSERT_EQ(index.Image, scan.Image);
      if (scan.Code == ecOk) ++found;
    }
  }
  PdxCloseTable(cursor);
  if (count > 10) {
    EXPECT_GT(found, 0) << "the searches should find records";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LocateIndexTest, ::testing::Range(1u, 41u));

// A search that finds nothing reads no record: the index answers without a pass.
TEST(LocateIndexMiss, ReadsNothing) {
  TLocaleScope locale;
  testsupport::TempDir dir;
  std::vector<TRow> rows;
  for (int i = 0; i < 50; ++i) {
    TRow row(kColumns.size());
    row[0] = std::int32_t{i};
    rows.push_back(row);
  }
  const std::string path = dir.file("t.db");
  WritePdxTable(path, kColumns, rows);
  TPdxHandle* cursor = nullptr;
  ASSERT_EQ(PdxOpenTable(path, true, false, nullptr, cursor), 0);
  ASSERT_EQ(PdxLocate(cursor, "Id", 7, 0), ecOk);  // builds the index
  cursor->GoToRecord(3);
  std::uint8_t* image = cursor->CurrentImage;
  const std::int32_t first = cursor->CacheFirst;
  EXPECT_EQ(PdxLocate(cursor, "Id", 99, 0), ecRecordNotFound);
  EXPECT_EQ(cursor->Current, 3);
  EXPECT_EQ(cursor->CurrentImage, image);
  EXPECT_EQ(cursor->CacheFirst, first);
  PdxCloseTable(cursor);
}

}  // namespace
}  // namespace filtertest
