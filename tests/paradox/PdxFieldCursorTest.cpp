// TPdxField inside an open cursor: text through the table's code page, and the current record
// standing in for a missing record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A version-9 table of one 10-byte alpha field "Name" and one record holding `text` as stored.
Bytes OneTextFieldTable(const std::string& text) {
  testsupport::PdxTableSpec layout;
  layout.fileVersion = 9;
  layout.blockSizeUnits = 2;
  layout.driver = "cyrr";
  layout.fields = {{pxfAlpha, 10, "Name"}};
  layout.blocks.resize(1);
  layout.blocks[0].records = {testsupport::PdxText(text, 10)};
  return testsupport::PdxBuildTable(layout);
}

class PdxFieldInCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("names.db");
    // "Привет" in code page 866.
    testsupport::WriteFileBytes(path_, OneTextFieldTable("\x8F\xE0\xA8\xA2\xA5\xE2"));
    std::uint8_t parameters[kOpenDescriptorSize] = {};
    parameters[kOpenDescriptorCodePage] = Paradox_Cyrr_866;
    ASSERT_EQ(PdxOpenTable(path_, false, false, parameters, cursor_), 0);
    field_ = static_cast<TPdxField*>(cursor_->Header->FieldByIndex(0));
  }
  void TearDown() override {
    if (cursor_) PdxCloseTable(cursor_);
  }

  testsupport::TempDir dir_;
  std::string path_;
  TPdxHandle* cursor_ = nullptr;
  TPdxField* field_ = nullptr;
};

TEST_F(PdxFieldInCursor, TextIsTranslatedFromTheTablesCodePage) {
  Bytes image(cursor_->RecordSize());
  ASSERT_EQ(PdxGetNextRecord(cursor_, image.data(), nullptr), 0);
  EXPECT_EQ(field_->GetName(), "Name");
  EXPECT_EQ(field_->GetAsString(image.data()), "\xCF\xF0\xE8\xE2\xE5\xF2");
  // With no record given the field reads the record the cursor read last.
  EXPECT_EQ(field_->GetAsString(), "\xCF\xF0\xE8\xE2\xE5\xF2");
}

TEST_F(PdxFieldInCursor, WrittenTextIsTranslatedInTheSlotOnly) {
  Bytes image(cursor_->RecordSize(), 0);
  char source[] = "\xEC\xE8\xF0";  // "мир" in Windows-1251
  field_->SetData(source, image.data());
  EXPECT_STREQ(source, "\xEC\xE8\xF0") << "the caller's text is left as it was";
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), (Bytes{0xAC, 0xA8, 0xE0, 0x00}));
  EXPECT_EQ(field_->GetAsString(image.data()), "\xEC\xE8\xF0");
}

}  // namespace
