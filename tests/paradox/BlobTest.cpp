// Reading blobs: from the record's leader, from a block of their own or a shared block of the
// ".mb" file, translated for memos, never past the blob's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxField.h"
#include "paradox/PdxHandle.h"
#include "tests/support/PdxBytes.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::PdxBlobSlot;
using testsupport::PdxTableSpec;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMemo = 2, kPicture = 3;  // field numbers
constexpr std::size_t kMemoWidth = 50, kPictureWidth = 20;

// "Привет, мир" and more in code page 866, 30 bytes, and the same in Windows-1251.
const std::string kMemo866 = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0! 0123456789abcdefg";
const std::string kMemo1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! 0123456789abcdefg";

Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

class BlobTest : public ::testing::Test {
 protected:
  // One record per (memo slot, picture slot) pair; the ".mb" file holds `mb` when given.
  void Make(const std::vector<std::pair<Bytes, Bytes>>& records, const Bytes* mb,
            const std::string& name = "t.db", const std::string& mbName = "t.mb") {
    PdxTableSpec layout;
    layout.fields = {{pxfLong, 4, "Id"},
                     {pxfMemoBlob, kMemoWidth, "Memo"},
                     {pxfGraphic, kPictureWidth, "Picture"}};
    layout.blocks.resize(1);
    for (const auto& [memo, picture] : records)
      layout.blocks[0].records.push_back(
          testsupport::PdxRecord(layout, {testsupport::PdxLong(1), memo, picture}));
    WriteFileBytes(dir_.file(name), testsupport::PdxBuildTable(layout));
    if (mb) WriteFileBytes(dir_.file(mbName), *mb);
    std::uint8_t parameters[kOpenDescriptorSize] = {};
    parameters[kOpenDescriptorCodePage] = Paradox_Cyrr_866;
    TPdxHandle* cursor = nullptr;
    ASSERT_EQ(PdxOpenTable(dir_.file(name), true, false, parameters, cursor), ecOk);
    cursor_ = cursor;
    record_.resize(static_cast<std::size_t>(cursor_->GetRecordSize()));
    ASSERT_EQ(PdxGetNextRecord(cursor_, record_.data(), nullptr), ecOk);
  }
  void TearDown() override { PdxCloseTable(cursor_); }

  // The bytes that PdxGetBlob gives, with its code and count.
  Bytes Read(int field, std::uint32_t offset, std::uint32_t count, TEngineCode expected = ecOk) {
    Bytes out(count + 16, 0xCC);
    std::uint32_t got = 12345;
    EXPECT_EQ(PdxGetBlob(cursor_, record_.data(), field, offset, count, out.data(), got), expected);
    EXPECT_LE(got, count);
    if (got <= count) {
      for (std::size_t i = got; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xCC) << "written past " << got;
      out.resize(got);
    }
    return out;
  }

  // A ".mb" file with a picture of `n` bytes in its own block at 0x1200, and one at index 2 of
  // the shared block at 0x2000 whose entry points 0x50 bytes in.
  static Bytes MbFile(std::size_t own, std::size_t shared) {
    Bytes mb(0x3000, 0);
    const Bytes a = Pattern(own, 0x90), b = Pattern(shared, 0xA0);
    std::copy(a.begin(), a.end(), mb.begin() + 0x1209);
    mb[0x2000 + 12 + 5 * 2] = 0x05;
    std::copy(b.begin(), b.end(), mb.begin() + 0x2050);
    return mb;
  }

  TempDir dir_;
  TPdxHandle* cursor_ = nullptr;
  Bytes record_;
};

TEST_F(BlobTest, MemoInTheLeaderComesFromTheRecordTranslated) {
  Make({{PdxBlobSlot(kMemo866, kMemoWidth, 0, 30), PdxBlobSlot("", kPictureWidth, 0, 0)}}, nullptr);
  std::uint32_t size = 0;
  ASSERT_EQ(PdxGetBlobSize(cursor_, record_.data(), kMemo, size), ecOk);
  EXPECT_EQ(size, 30u);
  const Bytes whole = Read(kMemo, 0, 30);
  EXPECT_EQ(std::string(whole.begin(), whole.end()), kMemo1251);
  const Bytes part = Read(kMemo, 10, 20);
  EXPECT_EQ(std::string(part.begin(), part.end()), kMemo1251.substr(10, 20));
}

TEST_F(BlobTest, LeaderReadsStopAtTheBlobsEnd) {
  // The leader holds 40 bytes, the blob only its first 30; the rest is not the blob's.
  Make({{PdxBlobSlot(kMemo866 + "XXXXXXXXXX", kMemoWidth, 0, 30),
         PdxBlobSlot("", kPictureWidth, 0, 0)}},
       nullptr);
  struct Case {
    std::uint32_t offset, count, expected;
  };
  for (Case c : {Case{0, 100, 30}, Case{25, 100, 5}, Case{29, 1, 1}, Case{30, 5, 0}, Case{35, 5, 0},
                 Case{0, 0, 0}, Case{0xFFFFFFF0u, 100, 0}})
    EXPECT_EQ(Read(kMemo, c.offset, c.count).size(), c.expected) << c.offset << "+" << c.count;
}

TEST_F(BlobTest, OwnBlockAndSharedBlockOfTheBlobFile) {
  const Bytes mb = MbFile(300, 200);
  Make({{PdxBlobSlot("", kMemoWidth, 0x2002, 200), PdxBlobSlot("", kPictureWidth, 0x12FF, 300)}},
       &mb);
  // Pictures are not translated: the bytes are the file's own.
  EXPECT_EQ(Read(kPicture, 0, 300), Pattern(300, 0x90));
  EXPECT_EQ(Read(kPicture, 100, 50), Bytes(mb.begin() + 0x1209 + 100, mb.begin() + 0x1209 + 150));
  // Memos are, wherever they lie.
  Bytes memo = Pattern(200, 0xA0);
  cursor_->FromFileCharset(memo.data(), memo.size());
  EXPECT_EQ(Read(kMemo, 0, 200), memo);
}

TEST_F(BlobTest, BlobFileReadsStopAtTheBlobsEnd) {
  const Bytes mb = MbFile(300, 200);
  Make({{PdxBlobSlot("", kMemoWidth, 0x2002, 200), PdxBlobSlot("", kPictureWidth, 0x12FF, 300)}},
       &mb);
  // The file holds more bytes after the picture; they are not returned.
  EXPECT_EQ(Read(kPicture, 290, 50), Bytes(mb.begin() + 0x1209 + 290, mb.begin() + 0x1209 + 300));
  EXPECT_TRUE(Read(kPicture, 300, 10).empty());
  EXPECT_TRUE(Read(kPicture, 0, 0).empty());
  EXPECT_EQ(Read(kMemo, 150, 1000).size(), 50u);
}

TEST_F(BlobTest, MissingBlobFileFailsOnlyBlobsOutsideTheLeader) {
  Make({{PdxBlobSlot(kMemo866, kMemoWidth, 0, 30), PdxBlobSlot("", kPictureWidth, 0x12FF, 300)}},
       nullptr);
  EXPECT_EQ(Read(kMemo, 0, 30).size(), 30u);
  EXPECT_TRUE(Read(kPicture, 0, 300, ecCannotSeekFile).empty());
  // No file holds the picture, so no size can be promised for it.
  std::uint32_t size = 0;
  EXPECT_EQ(PdxGetBlobSize(cursor_, record_.data(), kPicture, size), ecCannotReadFile);
  EXPECT_EQ(size, 0u);
}

TEST_F(BlobTest, SharedEntryCutByTheFileEndCannotBeRead) {
  Bytes mb(0x2000 + 12 + 5 * 2 + 3, 0);  // the entry of index 2 lacks its last 2 bytes
  Make({{PdxBlobSlot("", kMemoWidth, 0x2002, 200), PdxBlobSlot("", kPictureWidth, 0, 0)}}, &mb);
  EXPECT_TRUE(Read(kMemo, 0, 200, ecCannotReadFile).empty());
}

// A ".mb" file that ends before the blob does is a failed read, not a shorter blob: the
// reader answers 4 whatever it could copy.
TEST_F(BlobTest, BlobFileEndingBeforeTheBlobIsAReadFailure) {
  struct Case {
    const char* what;
    std::size_t fileSize;
    std::uint32_t pictureLocator, memoLocator;
  };
  const Case cases[] = {
      {"own block cut inside the value", 0x1209 + 100, 0x12FF, 0},
      {"own block past the file's end", 0x3000, 0x80FF, 0},
      {"shared value cut inside", 0x2050 + 150, 0, 0x2002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes mb = MbFile(300, 200);
    mb.resize(c.fileSize);
    Make({{PdxBlobSlot("", kMemoWidth, c.memoLocator, c.memoLocator ? 200 : 0),
           PdxBlobSlot("", kPictureWidth, c.pictureLocator, c.pictureLocator ? 300 : 0)}},
         &mb);
    const int field = c.pictureLocator ? kPicture : kMemo;
    const std::uint32_t length = c.pictureLocator ? 300 : 200;
    EXPECT_LT(Read(field, 0, length, ecCannotReadFile).size(), length);
    PdxCloseTable(cursor_);
  }
}

TEST_F(BlobTest, BlobFileFoundWhateverTheCaseOfItsExtension) {
  const Bytes mb = MbFile(300, 200);
  Make({{PdxBlobSlot("", kMemoWidth, 0, 0), PdxBlobSlot("", kPictureWidth, 0x12FF, 300)}}, &mb,
       "T.DB", "T.MB");
  EXPECT_EQ(Read(kPicture, 0, 300), Pattern(300, 0x90));
}

TEST_F(BlobTest, OnlyBlobFieldsHaveBlobs) {
  Make({{PdxBlobSlot("", kMemoWidth, 0, 0), PdxBlobSlot("", kPictureWidth, 0, 0)}}, nullptr);
  std::uint32_t size = 0;
  EXPECT_EQ(PdxGetBlobSize(cursor_, record_.data(), 1, size), ecNotABlobField);
  EXPECT_TRUE(Read(1, 0, 4, ecNotABlobField).empty());
  EXPECT_TRUE(Read(4, 0, 4, ecInvalidParameter).empty());
  EXPECT_TRUE(Read(0, 0, 4, ecInvalidParameter).empty());
}

}  // namespace
