// The purchase page's instructions: the exact texts joined from their parts and the values, and
// the bold ranges at their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/PurchaseText.h"
#include "engine/Win1251.h"

namespace {

std::string W(const std::string& utf8) {
  return Utf8ToWin1251(utf8);
}

std::string U(const std::string& win1251) {
  return Win1251ToUtf8(win1251);
}

// The characters of each bold range, as UTF-8, so that a failure reads plainly.
std::vector<std::string> BoldPieces(const TPurchaseText& t) {
  std::vector<std::string> pieces;
  for (const TBoldRange& r : t.Bold) {
    EXPECT_GE(r.Start, 0);
    EXPECT_LE(r.Start + r.Length, static_cast<int>(t.Text.size()));
    pieces.push_back(U(t.Text.substr(r.Start, r.Length)));
  }
  return pieces;
}

TPurchaseValues Values(const std::string& title, const std::string& code, const std::string& phone,
                       const std::string& cost) {
  TPurchaseValues v;
  v.GameTitle = W(title);
  v.GameCode = W(code);
  v.GamePhone = W(phone);
  v.GameCost = W(cost);
  v.PhoneMaker = W("Нокса");
  v.PhoneModel = W("Z10");
  v.ConfigTel = W("5151");
  v.ConfigSumma = W("1 у.е.");
  v.ConfigDomain = W("wap.igry.example");
  return v;
}

TEST(PurchaseTextTest, ChooseTextIsTheFixedRequest) {
  const TPurchaseText t = ChooseText();
  EXPECT_EQ(U(t.Text),
            "Убедитесь, что ваш телефон поддерживает игру. Выберите телефон из списка слева.");
  EXPECT_EQ(t.Text.size(), 79u);
  EXPECT_TRUE(t.Bold.empty());
}

TEST(PurchaseTextTest, OrderRangesForShortValuesStartWhereTheLayoutPutsThem) {
  // Title of 3, maker of 5, model of 3, code of 3.
  const TPurchaseText t = OrderText(Values("Тир", "777", "1234", "99"));
  ASSERT_EQ(t.Bold.size(), 5u);
  EXPECT_EQ(t.Bold[0], (TBoldRange{20, 5}));
  EXPECT_EQ(t.Bold[1], (TBoldRange{39, 9}));
  EXPECT_EQ(t.Bold[2], (TBoldRange{72, 3}));
  EXPECT_EQ(t.Bold[3], (TBoldRange{85, 4}));
  // The cost follows the blank that ends ". Стоимость: ", which stays regular.
  EXPECT_EQ(t.Bold[4], (TBoldRange{3 + 5 + 3 + 3 + 4 + 84, 2}));
}

struct TOrderCase {
  const char* name;
  const char* phone;
  const char* cost;
  const char* text;  // the whole instruction
  std::vector<std::string> bold;
};

void PrintTo(const TOrderCase& c, std::ostream* os) {
  *os << c.name;
}

class OrderTextTest : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(OrderTextTest, JoinsThePartsAndMarksTheValues) {
  const TOrderCase& c = GetParam();
  const TPurchaseText t = OrderText(Values("Звёздный путь", "ZP12", c.phone, c.cost));
  EXPECT_EQ(U(t.Text), c.text);
  EXPECT_EQ(BoldPieces(t), c.bold);
}

INSTANTIATE_TEST_SUITE_P(
    NumberAndCost, OrderTextTest,
    ::testing::Values(
        TOrderCase{"GamesOwn",
                   "7788",
                   "3 у.е.",
                   "Чтобы заказать игру  Звёздный путь  для телефона Нокса Z10, отправьте SMS с "
                   "кодом ZP12 на номер 7788. Стоимость: 3 у.е. (без НДС).",
                   {" Звёздный путь ", "Нокса Z10", "ZP12", "7788", "3 у.е."}},
        TOrderCase{"BlankTakesTheConfiguration",
                   "",
                   "",
                   "Чтобы заказать игру  Звёздный путь  для телефона Нокса Z10, отправьте SMS с "
                   "кодом ZP12 на номер 5151. Стоимость: 1 у.е. (без НДС).",
                   {" Звёздный путь ", "Нокса Z10", "ZP12", "5151", "1 у.е."}},
        TOrderCase{"BlanksOnlyTakeTheConfiguration",
                   "   ",
                   "  ",
                   "Чтобы заказать игру  Звёздный путь  для телефона Нокса Z10, отправьте SMS с "
                   "кодом ZP12 на номер 5151. Стоимость: 1 у.е. (без НДС).",
                   {" Звёздный путь ", "Нокса Z10", "ZP12", "5151", "1 у.е."}},
        // A value that is not blank is used as it stands, blanks and all.
        TOrderCase{"OwnValueKeepsItsBlanks",
                   " 4444 ",
                   "2 ",
                   "Чтобы заказать игру  Звёздный путь  для телефона Нокса Z10, отправьте SMS с "
                   "кодом ZP12 на номер  4444 . Стоимость: 2  (без НДС).",
                   {" Звёздный путь ", "Нокса Z10", "ZP12", " 4444 ", "2 "}}),
    [](const ::testing::TestParamInfo<TOrderCase>& info) { return std::string(info.param.name); });

TEST(PurchaseTextTest, EmptyConfigurationGivesEmptyParts) {
  TPurchaseValues v = Values("Игра", "1", "", "");
  v.ConfigTel.clear();
  v.ConfigSumma.clear();
  const TPurchaseText t = OrderText(v);
  EXPECT_EQ(U(t.Text),
            "Чтобы заказать игру  Игра  для телефона Нокса Z10, отправьте SMS с кодом 1 на номер "
            ". Стоимость:  (без НДС).");
  EXPECT_EQ(BoldPieces(t), (std::vector<std::string>{" Игра ", "Нокса Z10", "1", "", ""}));
}

TEST(PurchaseTextTest, FreeTextNamesThePortalTitleAndPhone) {
  const TPurchaseValues v = Values("Тир", "777", "", "");
  const TPurchaseText t = FreeText(v);
  EXPECT_EQ(U(t.Text),
            "Зайдите с вашего телефона на WAP-портал wap.igry.example и скачайте игру \"Тир\" для "
            "телефона НоксаZ10 из раздела \"Бесплатно\".");
  const int D = 16, T = 3;
  ASSERT_EQ(t.Bold.size(), 3u);
  EXPECT_EQ(t.Bold[0], (TBoldRange{40, D}));
  EXPECT_EQ(t.Bold[1], (TBoldRange{D + 57, T + 2}));
  EXPECT_EQ(t.Bold[2], (TBoldRange{D + T + 73, 5 + 3}));
  EXPECT_EQ(BoldPieces(t), (std::vector<std::string>{"wap.igry.example", "\"Тир\"", "НоксаZ10"}));
}

TEST(PurchaseTextTest, RefusalTextLeavesTheClosingQuoteRegular) {
  const TPurchaseText t = RefusalText(Values("Тир", "777", "", ""));
  EXPECT_EQ(U(t.Text), "К сожалению, телефон НоксаZ10 не поддерживает игру \"Тир\"");
  ASSERT_EQ(t.Bold.size(), 2u);
  EXPECT_EQ(t.Bold[0], (TBoldRange{21, 8}));
  EXPECT_EQ(t.Bold[1], (TBoldRange{8 + 42, 3 + 2}));
  EXPECT_EQ(BoldPieces(t), (std::vector<std::string>{"НоксаZ10", " \"Тир"}));
}

}  // namespace
