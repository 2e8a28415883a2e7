// Filters and key searches on a real multi-block Paradox table, checked against the values an
// independent reader decoded from the same file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "FilterFixture.h"
#include "engine/DsConsts.h"
#include "engine/Variant.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

using nlohmann::json;

class OrdersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_CORPUS();
    std::ifstream in(testsupport::CorpusDir() / "expected/db/ORDERS.DB.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) expected_.push_back(json::parse(line));
    ASSERT_EQ(expected_.size(), 224u);
    // Opened read-only: the table is never written.
    ASSERT_EQ(PdxOpenTable((testsupport::CorpusDir() / "db/ORDERS.DB").string(), true, false,
                           nullptr, cursor_),
              0);
  }
  void TearDown() override { PdxCloseTable(cursor_); }

  std::vector<std::int32_t> Visible() {
    std::vector<std::int32_t> records;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(cursor_->RecordSize()));
    cursor_->GoBeforeFirst();
    while (cursor_->ReadNext(image.data(), nullptr) == ecOk) records.push_back(cursor_->Current);
    return records;
  }
  std::vector<std::int32_t> Expected(const std::function<bool(const json&)>& accepts) {
    std::vector<std::int32_t> records;
    for (std::size_t i = 0; i < expected_.size(); ++i)
      if (accepts(expected_[i])) records.push_back(static_cast<std::int32_t>(i + 1));
    return records;
  }

  TLocaleScope locale_;
  std::vector<json> expected_;
  TPdxHandle* cursor_ = nullptr;
};

TEST_F(OrdersTest, FiltersSelectTheRecordsTheValuesSay) {
  struct TCase {
    std::string Filter;
    std::uint8_t Options;
    std::function<bool(const json&)> Accepts;
  };
  auto text = [](const json& r, const char* name) {
    return r[name].is_null() ? std::string() : r[name].get<std::string>();
  };
  const std::vector<TCase> cases = {
      {"(FIELD('Customer No')=1221)", 0, [](const json& r) { return r["Customer No"] == 1221; }},
      {"FIELD('Ship VIA')='UPS'", 0, [&](const json& r) { return text(r, "Ship VIA") == "UPS"; }},
      {"FIELD('Ship VIA')='u*'", foCaseInsensitive,
       [&](const json& r) { return (text(r, "Ship VIA") + " ")[0] == 'U'; }},
      {"(FIELD('Amount Paid')<FIELD('Total Invoice'))AND(FIELD('Month')='Apr')", 0,
       [&](const json& r) {
         return r["Amount Paid"].get<double>() < r["Total Invoice"].get<double>() &&
                text(r, "Month") == "Apr";
       }},
      {"FIELD('Sale Date')>='01.01.1989'", 0,
       [&](const json& r) { return text(r, "Sale Date") >= "1989-01-01"; }},
      {"FIELD('Balance Due')>0", 0, [](const json& r) { return r["Balance Due"] > 0; }},
  };
  for (const TCase& c : cases) {
    ASSERT_EQ(PdxSetFilter(cursor_, c.Filter, c.Options), 0) << c.Filter;
    const std::vector<std::int32_t> want = Expected(c.Accepts);
    EXPECT_FALSE(want.empty()) << c.Filter << " should select something";
    EXPECT_EQ(Visible(), want) << c.Filter;
  }
}

TEST_F(OrdersTest, LocateFindsEveryOrderByItsNumber) {
  for (std::size_t i = 0; i < expected_.size(); ++i) {
    const double number = expected_[i]["Order No"].get<double>();
    ASSERT_EQ(PdxLocate(cursor_, "order no", number, 0), ecOk) << number;
    EXPECT_EQ(cursor_->Current, static_cast<std::int32_t>(i + 1)) << number;
  }
}

TEST_F(OrdersTest, LocateWithTwoKeysFindsTheFirstMatch) {
  const std::vector<std::int32_t> want = Expected(
      [](const json& r) { return r["Customer No"] == 1221 && r["Ship VIA"] == "US Mail"; });
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(PdxLocate(cursor_, "Customer No;Ship VIA", Variant::FromArray({1221, "US Mail"}), 0),
            ecOk);
  EXPECT_EQ(cursor_->Current, want.front());
  cursor_->GoToRecord(3);
  EXPECT_EQ(PdxLocate(cursor_, "Customer No;Ship VIA", Variant::FromArray({1221, "Zeppelin"}), 0),
            ecRecordNotFound);
  EXPECT_EQ(cursor_->Current, 3);
}

}  // namespace
}  // namespace filtertest
