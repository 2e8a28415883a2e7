// Check: a filter text read whole, without evaluating, answering where it stops meaning what it
// says; evaluation keeps its own reading.
#include <gtest/gtest.h>

#include "FilterFixture.h"
#include "engine/DsConsts.h"
#include "paradox/PdxField.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

struct TCheckCase {
  std::string Text;
  std::size_t Position;  // 0: the text is whole
  std::string What;      // a part of the message
};

class CheckTest : public ::testing::TestWithParam<TCheckCase> {
 protected:
  void SetUp() override {
    table_ = TFlatTable::Make(dir_.file("t.flat"),
                              {{"Month", pxfAlpha, 3}, {"Total", pxfNumber, 8},
                               {"Unit price", pxfNumber, 8}},
                              {});
  }
  testsupport::TempDir dir_;
  std::unique_ptr<TFlatTable> table_;
};

TEST_P(CheckTest, FindsTheFirstProblem) {
  const auto& c = GetParam();
  TDsDbParser parser(table_.get());
  parser.SetText(c.Text);
  const auto problem = parser.Check();
  if (c.Position == 0) {
    EXPECT_FALSE(problem) << c.Text << ": " << problem->Position << " " << problem->What;
    return;
  }
  ASSERT_TRUE(problem) << c.Text;
  EXPECT_EQ(problem->Position, c.Position) << c.Text << ": " << problem->What;
  EXPECT_NE(problem->What.find(c.What), std::string::npos) << c.Text << ": " << problem->What;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CheckTest,
    ::testing::Values(
        TCheckCase{"Month = 'May'", 0, ""},
        TCheckCase{"(Month = 'May') AND (Total > 5000)", 0, ""},
        TCheckCase{"FIELD('Unit price') > 10.5", 0, ""},
        TCheckCase{"COPY(Month, 1, 2) = 'Ma'", 0, ""},
        TCheckCase{"total>-1", 0, ""},
        TCheckCase{"Month = NULL", 0, ""},
        // Words the language lacks: evaluation would stop there and select by what came before.
        TCheckCase{"Month in ('May','Jun')", 7, "'in' names no field"},
        TCheckCase{"Month like 'M*'", 7, "'like'"},
        TCheckCase{"Month is null", 7, "'is'"},
        TCheckCase{"Month foo 'x'", 7, "'foo'"},
        TCheckCase{"Nope = 1", 1, "'Nope'"},
        TCheckCase{"Total > 99999999999", 9, "no number"},
        TCheckCase{"NOT (Month = 'May')", 1, "NOT"},
        TCheckCase{"Month = 'May' [x]", 15, "'['"},
        // Structure.
        TCheckCase{"Month = 'May')", 14, "follows the end"},
        TCheckCase{"Month = 'May', 1", 14, "follows the end"},
        TCheckCase{"(Month = 'May'", 15, "')' expected at the end"},
        TCheckCase{"Month =", 8, "a value expected at the end"},
        TCheckCase{"", 1, "a value expected"},
        TCheckCase{"= 3", 1, "a value expected, not '='"},
        TCheckCase{"UPPER Month = 'MAY'", 7, "'(' after UPPER"},
        TCheckCase{"COPY(Month 1, 2) = 'Ma'", 12, "','"}));

TEST(CheckEvaluation, SetFilterKeepsItsOwnReading) {
  testsupport::TempDir dir;
  auto table = TFlatTable::Make(dir.file("t.flat"), {{"Month", pxfAlpha, 3}},
                                {{std::string("May")}, {std::string("Jun")}});
  // The text after the first complete expression is ignored by the engine's filter, as before.
  EXPECT_EQ(table->SetFilter("Month = 'May')", 0), ecOk);
}

}  // namespace
}  // namespace filtertest
