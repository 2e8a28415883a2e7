// Reading the header and field area of each version class, encryption, and the field list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "paradox/PdxHeader.h"
#include "tests/paradox/PdxTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::PdxTableSpec;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEngineCode OpenCode(const std::string& path, const std::uint8_t* parameters = nullptr) {
  TPdxHandle* cursor = nullptr;
  TEngineCode code = PdxOpenTable(path, true, false, parameters, cursor);
  EXPECT_EQ(code == ecOk, cursor != nullptr);
  PdxCloseTable(cursor);
  return code;
}

struct VersionCase {
  std::uint8_t fileVersion;
  int versionClass;
  int fixedSize;
  std::size_t firstNameAt;  // for the two fields of IdTable
};

class HeaderVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(HeaderVersion, FieldAreaAndNamesWhereTheClassPutsThem) {
  const VersionCase c = GetParam();
  PdxTableSpec layout = pdxtest::IdTable({{1, 2}});
  layout.fileVersion = c.fileVersion;
  ASSERT_EQ(testsupport::PdxNameListOffset(layout), c.firstNameAt);
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));

  auto cursor = pdxtest::Open(dir.file("t.db"));
  ASSERT_TRUE(cursor);
  TPdxHeader* header = cursor->PdxHeader();
  EXPECT_EQ(header->VersionClass(), c.versionClass);
  EXPECT_EQ(header->GetFixedHeaderSize(), c.fixedSize);
  ASSERT_EQ(header->FieldCount(), 2);
  EXPECT_EQ(header->FieldByIndex(0)->GetName(), "Id");
  EXPECT_EQ(header->FieldByIndex(1)->GetName(), "Name");
  EXPECT_EQ(header->FieldByIndex(1)->FieldOffset, 4);
  EXPECT_EQ(pdxtest::ScanIds(cursor.get()), (std::vector<int>{1, 2}));
}

// Names begin after 2n + 4 + 4n bytes and the table-name area (79, or 261 for byte 12).
INSTANTIATE_TEST_SUITE_P(Classes, HeaderVersion,
                         ::testing::Values(VersionCase{3, 1, 88, 88 + 12 + 4 + 79},
                                           VersionCase{4, 2, 88, 88 + 12 + 4 + 79},
                                           VersionCase{5, 3, 120, 120 + 12 + 4 + 79},
                                           VersionCase{9, 3, 120, 120 + 12 + 4 + 79},
                                           VersionCase{10, 4, 120, 120 + 12 + 4 + 79},
                                           VersionCase{11, 4, 120, 120 + 12 + 4 + 79},
                                           VersionCase{12, 5, 120, 120 + 12 + 4 + 261}));

TEST(HeaderVersion, UnknownVersionBytesAreRefused) {
  for (std::uint8_t version : {0, 1, 2, 13, 0xFF}) {
    PdxTableSpec layout = pdxtest::IdTable({{1}});
    layout.fileVersion = version;
    TempDir dir;
    WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
    EXPECT_EQ(OpenCode(dir.file("t.db")), ecInvalidDatabaseFile) << int(version);
  }
}

TEST(HeaderRead, ShortFixedPartOrExtensionCannotBeRead) {
  PdxTableSpec layout = pdxtest::IdTable({{1}});
  layout.fileVersion = 9;  // has the 32-byte extension
  const auto bytes = testsupport::PdxBuildTable(layout);
  for (std::size_t length : {0, 40, 87, 100, 119}) {
    TempDir dir;
    WriteFileBytes(dir.file("t.db"), {bytes.begin(), bytes.begin() + length});
    EXPECT_EQ(OpenCode(dir.file("t.db")), ecCannotReadFile) << length;
  }
}

TEST(HeaderRead, MissingFileCannotBeOpened) {
  TempDir dir;
  EXPECT_EQ(OpenCode(dir.file("none.db")), ecCannotOpenFile);
}

struct CryptCase {
  std::uint8_t fileVersion;
  std::uint32_t word25;
  std::uint32_t word5C;
  TEngineCode expected;
};

class HeaderEncryption : public ::testing::TestWithParam<CryptCase> {};

TEST_P(HeaderEncryption, PasswordWordOfTheVersionClassDecides) {
  const CryptCase c = GetParam();
  PdxTableSpec layout = pdxtest::IdTable({{1}});
  layout.fileVersion = c.fileVersion;
  layout.encryptionWord = c.word25;
  layout.passwordWord = c.word5C;
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
  EXPECT_EQ(OpenCode(dir.file("t.db")), c.expected);
}

// Class 1-2 keep the password word at 0x25; from class 3 on 0x25 holds the fixed 0xFF00FF00
// and the word is at 0x5C.
INSTANTIATE_TEST_SUITE_P(Words, HeaderEncryption,
                         ::testing::Values(CryptCase{3, 0, 0, ecOk},
                                           CryptCase{4, 0x0A25E09A, 0, ecTableCrypted},
                                           CryptCase{3, 1, 0, ecTableCrypted},
                                           CryptCase{9, 0xFF00FF00, 0, ecOk},
                                           CryptCase{11, 0, 0, ecOk},
                                           CryptCase{9, 0xFF00FF00, 0x0A25E09A, ecTableCrypted},
                                           CryptCase{12, 0xFF00FF00, 1, ecTableCrypted}));

TEST(HeaderFields, TypesSizesAndOffsetsFollowTheDescriptors) {
  PdxTableSpec layout;
  layout.fields = {{pxfAlpha, 10, "Title"},
                   {pxfLong, 4, "Count"},
                   {pxfBCD, 2, "Price"},
                   {pxfMemoBlob, 20, "Notes"}};
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
  auto cursor = pdxtest::Open(dir.file("t.db"));
  ASSERT_TRUE(cursor);
  TPdxHeader* h = cursor->PdxHeader();
  ASSERT_EQ(h->FieldCount(), 4);
  const std::vector<std::uint16_t> offsets = {0, 10, 14, 31};
  const std::vector<TFieldType> types = {ftString, ftInteger, ftBCD, ftMemo};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h->FieldByIndex(i)->FieldIndex, i);
    EXPECT_EQ(h->FieldByIndex(i)->FieldOffset, offsets[i]) << i;
    EXPECT_EQ(h->FieldByIndex(i)->GetFieldType(), types[i]) << i;
  }
  EXPECT_EQ(h->FieldByIndex(2)->GetSize(), 17);  // as Paradox stores it
  EXPECT_EQ(h->FieldByIndex(2)->GetPlaces(), 2);
  EXPECT_EQ(cursor->GetRecordSize(), 51);
}

TEST(HeaderFields, FindFieldIgnoresCaseAndTakesTheFirstMatch) {
  PdxTableSpec layout;
  layout.fields = {{pxfLong, 4, "Id"}, {pxfAlpha, 10, "Title"}, {pxfAlpha, 10, "TITLE"}};
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
  auto cursor = pdxtest::Open(dir.file("t.db"));
  ASSERT_TRUE(cursor);
  TPdxHeader* h = cursor->PdxHeader();
  EXPECT_EQ(h->FindField("title"), h->FieldByIndex(1));
  EXPECT_EQ(h->FindField("ID"), h->FieldByIndex(0));
  EXPECT_EQ(h->FindField("nosuch"), nullptr);
  EXPECT_EQ(h->FindField(""), nullptr);
}

TEST(HeaderFields, LongNamesAreCutAndTheNextNameStillFound) {
  const std::string longName(70, 'N');
  PdxTableSpec layout;
  layout.fields = {{pxfAlpha, 10, longName}, {pxfLong, 4, "After"}};
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
  auto cursor = pdxtest::Open(dir.file("t.db"));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->Header->FieldByIndex(0)->GetName(), std::string(63, 'N'));
  EXPECT_EQ(cursor->Header->FieldByIndex(1)->GetName(), "After");
}

TEST(HeaderFields, NamesAreTranslatedFromTheTableCodePage) {
  PdxTableSpec layout;
  layout.fields = {{pxfAlpha, 10, "\x8F\xE0\xA8\xA2\xA5\xE2"}};  // "Привет" in code page 866
  TempDir dir;
  WriteFileBytes(dir.file("t.db"), testsupport::PdxBuildTable(layout));
  std::uint8_t parameters[kOpenDescriptorSize] = {};
  parameters[kOpenDescriptorCodePage] = Paradox_Cyrr_866;
  TPdxHandle* cursor = nullptr;
  ASSERT_EQ(PdxOpenTable(dir.file("t.db"), true, false, parameters, cursor), ecOk);
  EXPECT_EQ(cursor->Header->FieldByIndex(0)->GetName(), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_NE(cursor->Header->FindField("\xEF\xF0\xE8\xE2\xE5\xF2"), nullptr);  // lower case
  PdxCloseTable(cursor);
}

}  // namespace
