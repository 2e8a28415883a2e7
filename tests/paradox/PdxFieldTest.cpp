#include "paradox/PdxField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/DsValues.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename T>
Bytes Decoded(T v) {
  Bytes b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// The decoded BCD form: precision 32, sign-and-places, then the 16 digit bytes given last.
Bytes DecodedBcd(std::uint8_t signAndPlaces, Bytes lowDigits) {
  Bytes b(18, 0);
  b[0] = 32;
  b[1] = signAndPlaces;
  std::copy(lowDigits.begin(), lowDigits.end(), b.end() - lowDigits.size());
  return b;
}

TEST(PdxFieldTypes, CodesMapBothWays) {
  const std::pair<std::uint8_t, TFieldType> map[] = {
      {0x01, ftString},   {0x02, ftDate},     {0x03, ftSmallint},   {0x04, ftInteger},
      {0x05, ftCurrency}, {0x06, ftFloat},    {0x09, ftBoolean},    {0x0C, ftMemo},
      {0x0D, ftBlob},     {0x0E, ftFmtMemo},  {0x0F, ftParadoxOle}, {0x10, ftGraphic},
      {0x14, ftTime},     {0x15, ftDateTime}, {0x16, ftAutoInc},    {0x17, ftBCD},
      {0x18, ftBytes},
  };
  for (const auto& [code, type] : map) {
    EXPECT_EQ(PdxTypeToFieldType(code), type) << int{code};
    EXPECT_EQ(FieldTypeToPdxType(type), code) << int{code};
  }
  for (int code : {0x00, 0x07, 0x08, 0x0A, 0x0B, 0x11, 0x13, 0x19, 0xFF})
    EXPECT_EQ(PdxTypeToFieldType(static_cast<std::uint8_t>(code)), ftUnknown) << code;
  for (TFieldType type : {ftUnknown, ftWord, ftVarBytes, ftDBaseOle, ftWideString})
    EXPECT_EQ(FieldTypeToPdxType(type), 0) << int{type};
}

TEST(PdxFieldDescriptor, ConstructionAndSetters) {
  TPdxField alpha(nullptr, pxfAlpha, 20);
  EXPECT_EQ(alpha.GetSize(), 20);
  EXPECT_EQ(alpha.GetPhysicalSize(), 20);
  EXPECT_EQ(alpha.GetPlaces(), 0);
  EXPECT_EQ(alpha.GetFieldType(), ftString);
  EXPECT_EQ(alpha.GetAutoIncValue(), 0);

  // The descriptor's size byte of a BCD field is its places; the slot is 17 bytes in the file.
  TPdxField bcd(nullptr, pxfBCD, 2);
  EXPECT_EQ(bcd.GetPlaces(), 2);
  EXPECT_EQ(bcd.GetSize(), 17);
  EXPECT_EQ(bcd.GetDataSize(), 18);

  alpha.SetFieldType(ftInteger);
  EXPECT_EQ(alpha.TypeByte, pxfLong);
  alpha.SetFieldType(static_cast<TFieldType>(ftDate | 0x80));
  EXPECT_EQ(alpha.TypeByte, pxfDate);
  for (TFieldType none : {ftWord, ftVarBytes, ftWideString, ftUnknown}) {
    alpha.SetFieldType(none);
    EXPECT_EQ(alpha.TypeByte, pxfDate) << int{none};
  }

  alpha.SetName("Title");
  EXPECT_EQ(alpha.GetName(), "Title");
  alpha.SetName(std::string(100, 'n'));
  EXPECT_EQ(alpha.GetName(), std::string(63, 'n'));
  alpha.SetName("Id");
  EXPECT_EQ(alpha.GetName(), "Id") << "a shorter name leaves nothing of the longer one";
}

TEST(PdxFieldDescriptor, DataSizes) {
  const std::pair<std::uint8_t, std::uint16_t> cases[] = {
      {pxfAlpha, 0}, {pxfShort, 2},    {pxfLong, 4},    {pxfAutoInc, 4},  {pxfDate, 4},
      {pxfTime, 4},  {pxfLogical, 1},  {pxfNumber, 8},  {pxfCurrency, 8}, {pxfTimestamp, 8},
      {pxfBCD, 18},  {pxfMemoBlob, 0}, {pxfGraphic, 0}, {pxfBytes, 0},    {0x07, 0},
  };
  for (const auto& [code, size] : cases) {
    TPdxField f(nullptr, code, 10);
    EXPECT_EQ(f.GetDataSize(), size) << int{code};
  }
}

struct EncodingCase {
  const char* name;
  std::uint8_t type;
  std::uint8_t size;
  Bytes decoded;
  Bytes stored;
};

// Encodes into a slot between guard bytes, checks the stored bytes, decodes them back.
TEST(PdxFieldValues, EncodeAndDecodeEveryType) {
  const EncodingCase cases[] = {
      {"short 1", pxfShort, 2, Decoded<std::int16_t>(1), {0x80, 0x01}},
      {"short -1", pxfShort, 2, Decoded<std::int16_t>(-1), {0x7F, 0xFF}},
      {"short 0", pxfShort, 2, Decoded<std::int16_t>(0), {0x80, 0x00}},
      {"long 100", pxfLong, 4, Decoded<std::int32_t>(100), {0x80, 0x00, 0x00, 0x64}},
      {"long -2", pxfLong, 4, Decoded<std::int32_t>(-2), {0x7F, 0xFF, 0xFF, 0xFE}},
      {"autoinc", pxfAutoInc, 4, Decoded<std::int32_t>(7), {0x80, 0x00, 0x00, 0x07}},
      {"date", pxfDate, 4, Decoded<std::int32_t>(731947), {0x80, 0x0B, 0x2B, 0x2B}},
      {"time", pxfTime, 4, Decoded<std::int32_t>(45000000), {0x82, 0xAE, 0xA5, 0x40}},
      {"number 1", pxfNumber, 8, Decoded(1.0), {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"number -1", pxfNumber, 8, Decoded(-1.0), {0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"number 0", pxfNumber, 8, Decoded(0.0), {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"currency", pxfCurrency, 8, Decoded(1.0), {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"timestamp", pxfTimestamp, 8, Decoded(1.0), {0xBF, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"true", pxfLogical, 1, Decoded<std::uint16_t>(1), {0x81}},
      {"false", pxfLogical, 1, Decoded<std::uint16_t>(0), {0x80}},
      {"bcd 1.23",
       pxfBCD,
       2,
       DecodedBcd(0x02, {0x01, 0x23}),
       {0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x23}},
      {"bcd -1.23",
       pxfBCD,
       2,
       DecodedBcd(0x82, {0x01, 0x23}),
       {0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFE, 0xDC}},
      {"bytes", pxfBytes, 3, {0x00, 0x01, 0xFF}, {0x00, 0x01, 0xFF}},
      {"unknown type", 0x07, 2, {0xAB, 0xCD}, {0xAB, 0xCD}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPdxField f(nullptr, c.type, c.size);
    f.FieldOffset = 3;
    Bytes record(3 + c.stored.size() + 2, 0xEE);
    f.SetData(c.decoded.data(), record.data());
    EXPECT_EQ(Bytes(record.begin() + 3, record.end() - 2), c.stored);
    EXPECT_EQ(record[2], 0xEE);
    EXPECT_EQ(record[record.size() - 2], 0xEE);

    Bytes out(c.decoded.size() + 4, 0x55);
    bool blank = true;
    f.GetData(record.data(), out.data(), blank);
    EXPECT_FALSE(blank);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.decoded.size()), c.decoded);
    EXPECT_EQ(out[c.decoded.size()], 0x55) << "nothing written past the decoded form";
  }
}

TEST(PdxFieldValues, NegativeZeroIsStoredAsZeroNotBlank) {
  TPdxField f(nullptr, pxfNumber, 8);
  Bytes record(8, 0xEE);
  const double negativeZero = -0.0;
  f.SetData(&negativeZero, record.data());
  EXPECT_EQ(record, (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(f.IsBlank(record.data()));
  EXPECT_EQ(f.GetAsFloat(record.data()), 0.0);
  EXPECT_EQ(f.GetAsString(record.data()), "0");
}

TEST(PdxFieldValues, AllZeroSlotIsBlankForEveryType) {
  const std::pair<std::uint8_t, std::uint8_t> descriptors[] = {
      {pxfAlpha, 5},     {pxfDate, 4},    {pxfShort, 2},     {pxfLong, 4},     {pxfCurrency, 8},
      {pxfNumber, 8},    {pxfLogical, 1}, {pxfMemoBlob, 15}, {pxfGraphic, 15}, {pxfTime, 4},
      {pxfTimestamp, 8}, {pxfAutoInc, 4}, {pxfBCD, 2},       {pxfBytes, 5},
  };
  for (const auto& [type, size] : descriptors) {
    SCOPED_TRACE(int{type});
    TPdxField f(nullptr, type, size);
    f.FieldOffset = 1;
    Bytes record(1 + f.GetSize() + 1, 0xEE);
    f.SetData(nullptr, record.data());
    EXPECT_EQ(record.front(), 0xEE);
    EXPECT_EQ(record.back(), 0xEE) << "blanking stays inside the slot";
    EXPECT_TRUE(f.IsBlank(record.data()));
    EXPECT_FALSE(f.GetAsBoolean(record.data()));
    EXPECT_EQ(f.GetAsInteger(record.data()), 0);
    EXPECT_EQ(f.GetAsString(record.data()), "");
    EXPECT_EQ(f.GetAsDateTime(record.data()), 0);
  }
}

TEST(PdxFieldValues, ZeroIntegerAndFalseAreValuesNotBlanks) {
  TPdxField integer(nullptr, pxfLong, 4);
  const Bytes zero = {0x80, 0, 0, 0};
  EXPECT_FALSE(integer.IsBlank(zero.data()));
  EXPECT_EQ(integer.GetAsString(zero.data()), "0");

  TPdxField logical(nullptr, pxfLogical, 1);
  const Bytes no = {0x80};
  EXPECT_FALSE(logical.IsBlank(no.data()));
  EXPECT_EQ(logical.GetAsString(no.data()), "False");
}

TEST(PdxFieldText, SlotWidthTerminatorAndRestOfSlot) {
  TPdxField f(nullptr, pxfAlpha, 5);
  f.FieldOffset = 1;
  Bytes record(7, 0xEE);

  f.SetData("Hello", record.data());  // exactly the slot: no terminator
  EXPECT_EQ(record, (Bytes{0xEE, 'H', 'e', 'l', 'l', 'o', 0xEE}));
  EXPECT_EQ(f.GetAsString(record.data()), "Hello");

  f.SetData("Hi", record.data());  // shorter: one NUL, the rest keeps its bytes
  EXPECT_EQ(record, (Bytes{0xEE, 'H', 'i', 0, 'l', 'o', 0xEE}));
  EXPECT_EQ(f.GetAsString(record.data()), "Hi");

  f.SetData("Longer text", record.data());  // cut at the slot width
  EXPECT_EQ(record, (Bytes{0xEE, 'L', 'o', 'n', 'g', 'e', 0xEE}));

  char out[6];
  bool blank = true;
  f.GetData(record.data(), out, blank);
  EXPECT_STREQ(out, "Longe");
  EXPECT_FALSE(blank);
}

TEST(PdxFieldWithoutRecord, NoCurrentRecordReadsAsBlank) {
  // A field outside a cursor, or before the cursor has read a record, has no image to read.
  TPdxField f(nullptr, pxfAlpha, 5);
  char out[6] = "xxxxx";
  bool blank = false;
  f.GetData(nullptr, out, blank);
  EXPECT_TRUE(blank);
  EXPECT_STREQ(out, "");
  f.SetData("abc", nullptr);  // nowhere to write: nothing happens
  EXPECT_TRUE(f.IsBlank());
}

// --- Real tables: fields decoded from the records of files written by Paradox ---

struct TRawTable {
  std::vector<std::unique_ptr<TPdxField>> fields;
  std::vector<Bytes> records;
};

std::uint16_t Le16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// The fields of a table and its records in chain order, read straight from the file bytes.
TRawTable ReadRawTable(const std::string& path) {
  const Bytes file = testsupport::ReadFileBytes(path);
  TRawTable t;
  const std::uint16_t recordSize = Le16(file, 0x00);
  const std::uint16_t headerSize = Le16(file, 0x02);
  const std::size_t blockSize = file.at(0x05) * 1024u;
  const int fieldCount = file.at(0x21);
  const std::size_t fieldArea = file.at(0x39) <= 4 ? 88 : 120;
  std::uint16_t offset = 0;
  for (int i = 0; i < fieldCount; ++i) {
    auto f = std::make_unique<TPdxField>(nullptr, file.at(fieldArea + 2 * i),
                                         file.at(fieldArea + 2 * i + 1));
    f->FieldIndex = static_cast<std::int16_t>(i);
    f->FieldOffset = offset;
    offset = static_cast<std::uint16_t>(offset + f->GetPhysicalSize());
    t.fields.push_back(std::move(f));
  }
  EXPECT_EQ(offset, recordSize) << "the slots fill the record exactly";
  for (std::uint16_t block = Le16(file, 0x0E), guard = 0; block != 0 && guard < 100; ++guard) {
    const std::size_t start = headerSize + (block - 1) * blockSize;
    const int last = static_cast<std::int16_t>(Le16(file, start + 4));
    for (int at = 0; at <= last; at += recordSize)
      t.records.emplace_back(file.begin() + start + 6 + at,
                             file.begin() + start + 6 + at + recordSize);
    block = Le16(file, start);
  }
  return t;
}

TEST(PdxFieldCorpus, BcdSlotsOfSeventeenBytes) {
  REQUIRE_CORPUS();
  const TRawTable t = ReadRawTable((testsupport::CorpusDir() / "fields/bcd.db").string());
  ASSERT_EQ(t.fields.size(), 3u);
  ASSERT_EQ(t.records.size(), 3u);
  EXPECT_EQ(t.fields[0]->GetPlaces(), 2);
  EXPECT_EQ(t.fields[1]->GetPlaces(), 0);
  EXPECT_EQ(t.fields[2]->GetPlaces(), 32);
  const double expected[3][3] = {{1.23, 1, 0.123}, {-1.23, -1, -0.123}, {0, 0, 0.9999}};
  for (int r = 0; r < 3; ++r)
    for (int f = 0; f < 3; ++f)
      EXPECT_DOUBLE_EQ(t.fields[f]->GetAsFloat(t.records[r].data()), expected[r][f])
          << "record " << r + 1 << " field " << f;
  EXPECT_TRUE(t.fields[1]->IsBlank(t.records[2].data()));
  EXPECT_FALSE(t.fields[0]->IsBlank(t.records[2].data())) << "zero is a value";
  EXPECT_EQ(t.fields[0]->GetAsString(t.records[1].data()), FloatToStr(-1.23));
  EXPECT_EQ(t.fields[2]->GetAsInteger(t.records[2].data()), 0);
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string DateText(std::int32_t day) {
  int y = 0, m = 0, d = 0;
  DecodeDayNumber(day, y, m, d);
  return std::to_string(y) + "-" + TwoDigits(m) + "-" + TwoDigits(d);
}

std::string TimeText(std::int32_t ms) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return buf;
}

// A field's value written as the expected files write it (numbers as JSON numbers).
std::string ExpectedText(TPdxField& f, const Bytes& record) {
  if (f.IsBlank(record.data())) return "null";
  std::uint8_t out[300];
  bool blank = false;
  f.GetData(record.data(), out, blank);
  std::int32_t i32 = 0;
  std::memcpy(&i32, out, 4);
  switch (f.GetFieldType()) {
    case ftString:
      return "\"" + f.GetAsString(record.data()) + "\"";
    case ftBoolean:
      return f.GetAsBoolean(record.data()) ? "true" : "false";
    case ftDate:
      return "\"" + DateText(i32) + "\"";
    case ftTime:
      return "\"" + TimeText(i32) + "\"";
    case ftDateTime: {
      std::int32_t day = 0, ms = 0;
      DateTimeToTimeStamp(f.GetAsDateTime(record.data()), day, ms);
      return "\"" + DateText(day) + "T" + TimeText(ms) + "\"";
    }
    default: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.17g", f.GetAsFloat(record.data()));
      return buf;
    }
  }
}

// The value texts of one line of an expected file, in key order (flat objects only).
std::vector<std::string> ExpectedValues(const std::string& line) {
  std::vector<std::string> values;
  std::size_t i = 1;
  while (i < line.size() && line[i] != '}') {
    i = line.find("\":", line.find('"', i) + 1) + 2;  // past the key
    std::size_t end = i;
    if (line[i] == '"') {
      end = line.find('"', i + 1) + 1;
    } else {
      while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    }
    values.push_back(line.substr(i, end - i));
    i = end + (line[end] == ',' ? 1 : 0);
  }
  return values;
}

bool SameValue(const std::string& mine, const std::string& theirs) {
  char* end = nullptr;
  const double a = std::strtod(theirs.c_str(), &end);
  if (!theirs.empty() && *end == 0 && theirs[0] != '"')
    return std::strtod(mine.c_str(), nullptr) == a;
  return mine == theirs;
}

TEST(PdxFieldCorpus, ValuesAgreeWithAnIndependentReader) {
  REQUIRE_CORPUS();
  for (const char* table :
       {"fields/long.db", "fields/logical.db", "fields/date4.db", "fields/date5.db",
        "fields/date7.db", "fields/time.db", "fields/timestamp.db", "db/DECIMAL.DB",
        "db/GENERAL.DB", "joins/joina.db", "db/ORDERS.DB"}) {
    SCOPED_TRACE(table);
    TRawTable t = ReadRawTable((testsupport::CorpusDir() / table).string());
    std::ifstream expected(testsupport::CorpusDir() / "expected" / (std::string(table) + ".jsonl"));
    std::string line;
    std::size_t r = 0;
    for (; std::getline(expected, line); ++r) {
      ASSERT_LT(r, t.records.size());
      const std::vector<std::string> values = ExpectedValues(line);
      ASSERT_EQ(values.size(), t.fields.size()) << line;
      for (std::size_t f = 0; f < values.size(); ++f) {
        const std::string mine = ExpectedText(*t.fields[f], t.records[r]);
        EXPECT_TRUE(SameValue(mine, values[f]))
            << "record " << r + 1 << " field " << f << ": " << mine << " / " << values[f];
      }
    }
    EXPECT_EQ(r, t.records.size());
  }
}

}  // namespace
