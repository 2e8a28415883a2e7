// One filter over a walk of many records: the expression compiles once and its steps, their
// rooms for texts and their stack serve every record, so nothing of one record may show in the
// next. Also: faults raised on some records only, in the order a left-to-right reading meets
// them; fields read in place from the image against the same fields read through their own
// decoding; and a compiled expression that follows its options and replaced tokens.
#include <gtest/gtest.h>

#include "FilterFixture.h"
#include "engine/DsValues.h"
#include "filter/DsFilterOptions.h"
#include "filter/DsMathErrors.h"
#include "paradox/DsCP.h"
#include "paradox/PdxField.h"
#include "tests/support/TestSupport.h"

namespace filtertest {
namespace {

constexpr std::int32_t kDay = 739971;  // 21 December 2026
constexpr std::int32_t kHour = 3600000;

// Windows-1251 texts.
const std::string kGonki = "\xC3\xEE\xED\xEA\xE8";            // «Гонки»
const std::string kGONKI = "\xC3\xCE\xCD\xCA\xC8";            // «ГОНКИ»
const std::string kgonki = "\xE3\xEE\xED\xEA\xE8";            // «гонки»
const std::string kMorskoi = "\xCC\xEE\xF0\xF1\xEA\xEE\xE9";  // «Морской»
const std::string kmorskoi = "\xEC\xEE\xF0\xF1\xEA\xEE\xE9";  // «морской»
const std::string kyolka = "\xB8\xEB\xEA\xE0";                // «ёлка»
const std::string kYOLKA = "\xA8\xCB\xCA\xC0";                // «ЁЛКА»
const std::string kGonshchik = "\xC3\xEE\xED\xF9\xE8\xEA";    // «Гонщик»

std::vector<std::uint8_t> Bcd(double value, int places) {
  std::vector<std::uint8_t> bcd(18);
  EXPECT_TRUE(CurrToBCD(value, places, bcd.data()));
  return bcd;
}

const std::vector<TColumn> kColumns = {
    {"Name", pxfAlpha, 20},    {"Other", pxfAlpha, 10}, {"Num", pxfLong, 4},
    {"Small", pxfShort, 2},    {"Price", pxfNumber, 8}, {"Flag", pxfLogical, 1},
    {"Day", pxfDate, 4},       {"At", pxfTime, 4},      {"Stamp", pxfTimestamp, 8},
    {"Amount", pxfBCD, 2},
};

// Texts of different lengths one after the other (record 4's fills its slot with no 0 after
// it), blanks in every column somewhere, zeros that are no blanks (Num 0, At midnight).
std::vector<TRow> Rows() {
  const double stamp = static_cast<double>(kDay) * 86400000.0 + 10.5 * kHour;
  return {
      {kGonki + " Chess 1", kGONKI, std::int32_t{5}, std::int16_t{1}, 2.5, true, kDay,
       std::int32_t{10 * kHour + kHour / 2}, stamp, Bcd(12.5, 2)},
      {kgonki, kgonki, {}, std::int16_t{0}, 0.0, false, {}, std::int32_t{0}, {}, Bcd(0, 2)},
      {{}, std::string("x"), std::int32_t{0}, std::int16_t{2}, {}, {}, kDay - 3000, {}, stamp,
       {}},
      {kMorskoi + " boi, very long", kmorskoi + "*", std::int32_t{10}, std::int16_t{3}, -1.25,
       true, kDay + 1, std::int32_t{13 * kHour}, {}, Bcd(-3.75, 2)},
      {kyolka, kYOLKA, std::int32_t{-3}, std::int16_t{1}, 1e6, false, {},
       std::int32_t{12 * kHour - 60000}, stamp + 1, Bcd(1, 2)},
      {kGonshchik, {}, std::int32_t{7}, std::int16_t{0}, 3.0, {}, kDay, {}, {}, {}},
  };
}

class FilterWalkTest : public ::testing::Test {
 protected:
  void SetUp() override { table_ = TFlatTable::Make(dir_.file("t.flat"), kColumns, Rows(), 2); }

  // The records a walk from the first shows under the installed filter.
  std::vector<std::int32_t> Visible() {
    std::vector<std::int32_t> seen;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(table_->RecordSize()));
    table_->GoBeforeFirst();
    while (table_->ReadNext(image.data(), nullptr) == 0) seen.push_back(table_->Current);
    return seen;
  }

  TLocaleScope locale_;
  testsupport::TempDir dir_;
  std::unique_ptr<TFlatTable> table_;
};

struct TWalkCase {
  std::string Text;
  std::uint8_t Options;
  std::vector<std::int32_t> Records;
};

TEST_F(FilterWalkTest, EachRecordOfAWalkGetsItsOwnAnswer) {
  const TWalkCase cases[] = {
      // Case mapping into a room, then a pattern; a blank text is NULL and UPPER(NULL) invalid.
      {"UPPER(Name)='" + kGONKI + "*'", 0, {1, 2}},
      {"UPPER(Name)='?" + kGONKI.substr(1) + "'", 0, {2}},
      {"Name='" + kgonki + "*'", foCaseInsensitive, {1, 2}},
      {"Name='" + kgonki + "*'", 0, {2}},
      // Two rooms at once, the right one a pattern; Ё and ё map through the table.
      {"UPPER(Name)=UPPER(Other)", 0, {2, 4, 5}},
      {"LOWER(Name)='" + kgonki + "*'", foCaseInsensitive, {1, 2}},
      {"UPPER(Other+Name)='" + kGONKI + kGONKI + "*'", 0, {1, 2}},
      {"UPPER(Name)='" + kGONKI + "'", foNoPartialCompare, {2}},
      {"Other+Name='" + kGONKI + kGonki + "*'", 0, {1}},
      {"LOWER(Other)+LOWER(Name)='" + kgonki + kgonki + "'", 0, {2}},
      {"TRIM(Other)+INTTOSTR(Num)='" + kGONKI + "5'", 0, {1}},
      {"COPY(Name,1,3)='" + kGonki.substr(0, 3) + "'", 0, {1, 6}},
      {"POSTEXT('chess',Name)>0", 0, {1}},
      // Whole texts in the locale's order.
      {"Name='" + kGONKI + "'", foCaseInsensitive | foNoPartialCompare, {2}},
      {"Name>'\xCC'", 0, {4}},
      // Blanks: NULL in comparisons, the zero of the kind through FIELD.
      {"Name=NULL", 0, {3}},
      {"Other=NULL", 0, {6}},
      {"NULL=Num", 0, {2}},
      {"Num>0", 0, {1, 4, 6}},
      {"FIELD('Num')=0", 0, {2, 3}},
      {"Num+Small>5", 0, {1, 4, 6}},
      {"Flag", 0, {1, 4}},
      {"Price<0", 0, {4}},
      {"Amount>1", 0, {1}},
      // Texts read as dates and times of the user's format.
      {"Day>'01.01.2020'", 0, {1, 4, 6}},
      {"At<'12:00'", 0, {1, 2, 5}},
      {"Stamp>Day", 0, {1, 3}},
  };
  for (const TWalkCase& c : cases) {
    ASSERT_EQ(table_->ClearFilter(), 0);
    table_->ReadRecord(1);  // the record the installation checks
    ASSERT_NO_THROW(table_->SetFilter(c.Text, c.Options)) << c.Text;
    EXPECT_EQ(Visible(), c.Records) << "«" << c.Text << "» with options " << int(c.Options);
  }
}

// «UPPER(x) = y» matches a pattern against x's characters as mapped; whatever else it meets
// gives what comparing the mapped text gives.
TEST_F(FilterWalkTest, ACaseMappedComparisonGivesWhatTheMappedTextGives) {
  struct TValueCase {
    std::int32_t Record;
    std::string Text;
    std::uint8_t Options;
    std::string Expected;
  };
  const TValueCase cases[] = {
      {1, "UPPER(Name)='" + kGONKI + " CHESS ?'", 0, "true"},
      {1, "UPPER(Name)='" + kGonki + "*'", 0, "false"},
      {1, "UPPER(Name)='" + kgonki + "*'", foCaseInsensitive, "true"},
      {2, "LOWER(Other)='" + kgonki + "'", foNoPartialCompare, "true"},
      {2, "UPPER(Name)='" + kgonki + "'", foNoPartialCompare | foCaseInsensitive, "true"},
      {1, "UPPER(Name)=NULL", 0, "false"},
      {3, "UPPER(Name)=NULL", 0, "invalid"},
      {1, "UPPER(Num)='5'", 0, "invalid"},
      {1, "UPPER(Other)=5", 0, "invalid"},
      {1, "UPPER(Other)='" + kGONKI + "'=TRUE", 0, "true"},
      {1, "UPPER(Other)", 0, "'" + kGONKI + "'"},
  };
  for (const TValueCase& c : cases) {
    table_->ReadRecord(c.Record);
    TDsDbParser parser(table_.get());
    parser.SetOptions(c.Options);
    parser.SetText(c.Text);
    EXPECT_EQ(Describe(parser.EvaluateValue()), c.Expected)
        << "record " << c.Record << ": " << c.Text << " (options " << int(c.Options) << ")";
  }
}

TEST_F(FilterWalkTest, AFaultLeavesTheWalkOnTheRecordThatRaisesIt) {
  table_->ReadRecord(1);
  ASSERT_EQ(table_->SetFilter("Num/Small>1", 0), 0);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(table_->RecordSize()));
  std::vector<std::int32_t> seen;
  table_->GoBeforeFirst();
  // Record 2 divides NULL by 0: NULL meets no arithmetic, so only record 6 raises.
  EXPECT_THROW(
      while (table_->ReadNext(image.data(), nullptr) == 0) seen.push_back(table_->Current),
      EZeroDivide);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 4}));
  EXPECT_EQ(table_->Current, 6);
}

enum class TFault { ZeroDivide, InvalidOp };

TEST_F(FilterWalkTest, TheFirstFaultFromTheLeftIsRaised) {
  struct TFaultCase {
    std::int32_t Record;
    const char* Text;
    TFault Fault;
  };
  // Record 6: Num 7, Small 0. Record 2: Num blank, Small 0. Both operands are always computed.
  const TFaultCase cases[] = {
      {6, "Num/Small+0/Small", TFault::ZeroDivide},
      {6, "0/Small+Num/Small", TFault::InvalidOp},
      {2, "Num/Small+1/Small", TFault::ZeroDivide},
      {6, "(0/Small=1) OR TRUE", TFault::InvalidOp},
      {6, "UPPER(COPY(Name,1,Num/Small))", TFault::ZeroDivide},
  };
  for (const TFaultCase& c : cases) {
    table_->ReadRecord(c.Record);
    TDsDbParser parser(table_.get());
    parser.SetText(c.Text);
    try {
      parser.EvaluateValue();
      ADD_FAILURE() << c.Text << " gave a value";
    } catch (const EZeroDivide&) {
      EXPECT_EQ(c.Fault, TFault::ZeroDivide) << c.Text;
    } catch (const EInvalidOp&) {
      EXPECT_EQ(c.Fault, TFault::InvalidOp) << c.Text;
    }
  }
}

// A field that leaves its slot to its own decoding, as a field of another format would: a
// Paradox field's every answer but that its slot holds the flipped encodings.
class TDecodingOnlyField : public TDsCustomField {
 public:
  explicit TDecodingOnlyField(std::unique_ptr<TDsCustomField> field) : field_(std::move(field)) {
    FieldIndex = field_->FieldIndex;
    FieldOffset = field_->FieldOffset;
    PhysicalSize = field_->PhysicalSize;
  }
  std::int32_t GetAutoIncValue() override { return field_->GetAutoIncValue(); }
  std::uint8_t GetPlaces() override { return field_->GetPlaces(); }
  std::string GetName() override { return field_->GetName(); }
  std::uint16_t GetSize() override { return field_->GetSize(); }
  TFieldType GetFieldType() override { return field_->GetFieldType(); }
  void SetAutoIncValue(std::int32_t value) override { field_->SetAutoIncValue(value); }
  void SetPlaces(std::uint8_t places) override { field_->SetPlaces(places); }
  void SetName(const std::string& name) override { field_->SetName(name); }
  void SetSize(std::uint8_t size) override { field_->SetSize(size); }
  void SetFieldType(TFieldType type) override { field_->SetFieldType(type); }
  void GetData(const std::uint8_t* record, void* destination, bool& isBlank) override {
    field_->GetData(record, destination, isBlank);
  }
  void SetData(const void* source, std::uint8_t* record) override {
    field_->SetData(source, record);
  }
  std::uint16_t GetDataSize() override { return field_->GetDataSize(); }
  std::uint16_t GetPhysicalSize() override { return field_->GetPhysicalSize(); }

 private:
  std::unique_ptr<TDsCustomField> field_;
};

void DecodeEveryFieldItself(TDsCustomHandle& table) {
  for (auto& field : table.Header->Fields)
    field = std::make_unique<TDecodingOnlyField>(std::move(field));
}

TEST_F(FilterWalkTest, FieldsReadInPlaceAsTheirOwnDecodingReadsThem) {
  auto decoding = TFlatTable::Make(dir_.file("d.flat"), kColumns, Rows(), 2);
  DecodeEveryFieldItself(*decoding);
  std::vector<std::string> texts = {"UPPER(Name)", "Name+Other"};
  for (const TColumn& column : kColumns) {
    texts.push_back(column.Name);
    texts.push_back("FIELD('" + column.Name + "')");
  }
  // Windows-1251 kept as it is, then a code page that translates every text.
  for (const std::uint8_t codePage : {std::uint8_t{ascii_ANSI}, std::uint8_t{dBASE_RUS_cp866}}) {
    table_->SetCodePage(codePage);
    decoding->SetCodePage(codePage);
    for (std::int32_t record = 1; record <= 6; ++record) {
      table_->ReadRecord(record);
      decoding->ReadRecord(record);
      for (const std::string& text : texts) {
        TDsDbParser inPlace(table_.get()), decoded(decoding.get());
        inPlace.SetText(text);
        decoded.SetText(text);
        EXPECT_EQ(Describe(inPlace.EvaluateValue()), Describe(decoded.EvaluateValue()))
            << text << " on record " << record << ", code page " << int(codePage);
      }
    }
  }
}

TEST_F(FilterWalkTest, TextsTranslateByTheCodePageOfTheRead) {
  // «Гонки» in code page 866, then the same bytes read as Windows-1251.
  auto table = TFlatTable::Make(dir_.file("866.flat"), {{"Name", pxfAlpha, 10}},
                                {{std::string("\x83\xAE\xAD\xAA\xA8")}, {kGonki}}, 2);
  table_ = std::move(table);
  table_->ReadRecord(1);
  ASSERT_EQ(table_->SetFilter("Name='" + kGonki + "'", 0), 0);
  EXPECT_EQ(Visible(), std::vector<std::int32_t>{2});
  table_->SetCodePage(dBASE_RUS_cp866);  // the installed filter follows
  EXPECT_EQ(Visible(), std::vector<std::int32_t>{1});
}

TEST_F(FilterWalkTest, ACompiledExpressionFollowsItsOptionsAndReplacedTokens) {
  table_->ReadRecord(2);  // Name «гонки»
  TDsDbParser parser(table_.get());
  parser.SetText("Name='" + kGONKI + "'");
  EXPECT_EQ(Describe(parser.EvaluateValue()), "false");
  parser.SetOptions(foCaseInsensitive);
  EXPECT_EQ(Describe(parser.EvaluateValue()), "true");
  ASSERT_TRUE(parser.ReplaceStringToken(0, TDsToken::String("x*")));
  EXPECT_EQ(Describe(parser.EvaluateValue()), "false");
  ASSERT_TRUE(parser.ReplaceStringToken(0, TDsToken::Int(3)));
  EXPECT_EQ(Describe(parser.EvaluateValue()), "invalid") << "a text against a number";
}

}  // namespace
}  // namespace filtertest
