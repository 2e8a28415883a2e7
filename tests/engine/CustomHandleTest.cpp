// The format-independent cursor over a plain layout: a 16-byte header (record size, record
// count, deleted count) followed by records one after another, whose first byte is the record's
// status. Shows the base's block cache, its reading in both directions, deleted records and
// the base write operations.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/DsConsts.h"
#include "engine/DsCustomHandle.h"
#include "engine/DsCustomHeader.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kHeaderSize = 16, kRecordSize = 8, kCapacity = 4;

class TFlatHeader : public TDsCustomHeader {
 public:
  using TDsCustomHeader::TDsCustomHeader;
  std::array<std::uint8_t, kHeaderSize> Image{};

  TEngineCode Open() override { return ReadHeader(); }
  TEngineCode ReadHeader() override {
    if (TEngineCode code = SeekStart()) return code;
    return FileHandle->Read(Image.data(), Image.size()) == kHeaderSize ? ecOk : ecCannotReadFile;
  }
  TEngineCode WriteHeader() override {
    if (TEngineCode code = SeekStart()) return code;
    return FileHandle->Write(Image.data(), Image.size()) == kHeaderSize ? ecOk : ecCannotWriteFile;
  }
  std::uint16_t GetHeaderSize() override { return kHeaderSize; }
  std::uint16_t GetRecordSize() override { return kRecordSize; }
  std::int32_t GetRecordCount() override { return Get(4); }
  void SetRecordCount(std::int32_t n) override { Set(4, n); }
  std::int32_t GetDeletedCount() override { return Get(8); }
  void SetDeletedCount(std::int32_t n) override { Set(8, n); }
  bool IsEncrypted() override { return false; }

  void SetFieldCount(std::uint8_t) override {}
  void SetKeyFieldCount(std::uint8_t) override {}
  TEngineCode ReadFieldList() override { return ecOk; }
  TEngineCode WriteAll() override { return WriteHeader(); }
  TEngineCode WriteFieldList() override { return ecOk; }
  void SetHeaderSize(std::uint16_t) override {}
  void SetRecordSize(std::uint16_t) override {}
  int GetFixedHeaderSize() override { return kHeaderSize; }
  TEngineCode SeekFieldArea() override { return ecOk; }
  void PrepareNewHeader() override {}
  void ComputeFieldOffsets() override {}
  bool IsVersionSupported() override { return true; }

 private:
  std::int32_t Get(int at) const {
    std::int32_t v;
    std::memcpy(&v, Image.data() + at, 4);
    return v;
  }
  void Set(int at, std::int32_t v) { std::memcpy(Image.data() + at, &v, 4); }
};

class TFlatHandle : public TDsCustomHandle {
 public:
  TFlatHandle(const std::string& path, bool readOnly)
      : TDsCustomHandle(path, readOnly, false, nullptr) {
    if (OpenResult != ecOk) return;
    Header = std::make_unique<TFlatHeader>(this, &FileHandle);
    OpenResult = Header->Open();
    if (OpenResult == ecOk) AllocCache(kCapacity);
    GoBeforeFirst();
  }
  std::int32_t DeletedCount() override { return Header->GetDeletedCount(); }
  std::int32_t RecordCount() override { return Header->GetRecordCount(); }
  std::int32_t RecordSize() override { return kRecordSize; }
  std::uint8_t RecordStatus(const std::uint8_t* image) override { return image[0]; }
  TEngineCode WriteStatus(std::uint8_t status) override {
    return FileHandle.Write(&status, 1) == 1 ? ecOk : ecCannotWriteFile;
  }
  void SetImageStatus(std::uint8_t* image, std::uint8_t status) override { image[0] = status; }
};

// Records 1..n whose byte 1 is the record number; those in `deleted` have status 3.
Bytes FlatFile(int n, const std::vector<int>& deleted = {}) {
  Bytes file(kHeaderSize + n * kRecordSize, 0);
  std::memcpy(file.data() + 4, &n, 4);
  for (int r = 1; r <= n; ++r) {
    std::uint8_t* record = file.data() + kHeaderSize + (r - 1) * kRecordSize;
    record[1] = static_cast<std::uint8_t>(r);
    for (int d : deleted)
      if (d == r) record[0] = 3;
  }
  return file;
}

class CustomHandle : public ::testing::Test {
 protected:
  TFlatHandle& Open(const Bytes& file, bool readOnly = false) {
    testsupport::WriteFileBytes(path_, file);
    cursor_ = std::make_unique<TFlatHandle>(path_, readOnly);
    EXPECT_EQ(cursor_->OpenResult, ecOk);
    return *cursor_;
  }
  std::vector<int> Forward() {
    std::vector<int> seen;
    cursor_->GoBeforeFirst();
    while (cursor_->ReadNext(image_, nullptr) == ecOk) seen.push_back(image_[1]);
    return seen;
  }
  testsupport::TempDir dir_;
  std::string path_ = dir_.file("flat.dat");
  std::unique_ptr<TFlatHandle> cursor_;
  std::uint8_t image_[kRecordSize] = {};
};

TEST_F(CustomHandle, EmptyTableStopsAtBothEnds) {
  TFlatHandle& c = Open(FlatFile(0));
  EXPECT_EQ(c.ReadNext(image_, nullptr), ecEndOfFile);
  EXPECT_EQ(c.Current, 1);
  EXPECT_EQ(c.ReadPrior(image_, nullptr), ecBeginOfFile);
  EXPECT_EQ(c.Current, 0);
}

TEST_F(CustomHandle, ForwardReadingLoadsBlocksStartingAtTheRecord) {
  TFlatHandle& c = Open(FlatFile(10));
  std::vector<std::pair<int, int>> caches;  // CacheFirst, CacheCount after each read
  while (c.ReadNext(image_, nullptr) == ecOk) caches.push_back({c.CacheFirst, c.CacheCount});
  ASSERT_EQ(caches.size(), 10u);
  EXPECT_EQ(caches[0], std::make_pair(1, 4));
  EXPECT_EQ(caches[4], std::make_pair(5, 4));
  EXPECT_EQ(caches[9], std::make_pair(9, 2));  // a short block ends at the last record
  EXPECT_EQ(c.Current, 11);
}

TEST_F(CustomHandle, BackwardReadingLoadsBlocksEndingAtTheRecord) {
  TFlatHandle& c = Open(FlatFile(10));
  c.GoAfterLast();
  std::vector<int> seen;
  std::vector<std::pair<int, int>> caches;
  while (c.ReadPrior(image_, nullptr) == ecOk) {
    seen.push_back(image_[1]);
    caches.push_back({c.CacheFirst, c.CacheCount});
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(caches[0], std::make_pair(7, 4));
  EXPECT_EQ(caches[3], std::make_pair(7, 4));  // served from the cache
  EXPECT_EQ(caches[4], std::make_pair(3, 4));
  EXPECT_EQ(caches[8], std::make_pair(1, 4));  // clipped at record 1
  EXPECT_EQ(c.Current, 0);
}

TEST_F(CustomHandle, DeletedRecordsAreSkippedButReportedWhenCurrent) {
  TFlatHandle& c = Open(FlatFile(5, {2, 5}));
  EXPECT_EQ(Forward(), (std::vector<int>{1, 3, 4}));
  c.GoToRecord(2);
  TRecInfo info;
  EXPECT_EQ(c.ReadCurrent(image_, &info), ecRecordDeleted);
  EXPECT_EQ(info.RecordNumber, 2);
  EXPECT_EQ(info.Status, 3);
  EXPECT_EQ(info.Deleted, 1);
  // The info of a read that skips records describes the last one looked at.
  c.GoToRecord(4);
  EXPECT_EQ(c.ReadNext(image_, &info), ecEndOfFile);
  EXPECT_EQ(info.RecordNumber, 5);
  EXPECT_EQ(info.Deleted, 1);
}

TEST_F(CustomHandle, FileShorterThanItsCountEndsTheScan) {
  Bytes file = FlatFile(6);
  file.resize(kHeaderSize + 3 * kRecordSize + 5);  // a partial fourth record
  Open(file);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));
}

TEST_F(CustomHandle, DeleteRecallModifyAndAppend) {
  TFlatHandle& c = Open(FlatFile(3));
  c.GoToRecord(2);
  ASSERT_EQ(c.DeleteCurrent(true), ecOk);
  EXPECT_EQ(c.RecordCount() - c.DeletedCount(), 2);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 3}));
  c.GoToRecord(2);
  ASSERT_EQ(c.RecallCurrent(true), ecOk);
  EXPECT_EQ(c.DeletedCount(), 0);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 3}));

  std::uint8_t record[kRecordSize] = {0, 42};
  c.GoToRecord(3);
  ASSERT_EQ(c.WriteCurrent(record), ecOk);
  record[1] = 4;
  ASSERT_EQ(c.AppendRecord(record, true), ecOk);
  EXPECT_EQ(c.Current, 4);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 42, 4}));
  // What the file holds, through a new cursor.
  TFlatHandle again(path_, true);
  EXPECT_EQ(again.RecordCount(), 4);
  cursor_.reset();
  Open(testsupport::ReadFileBytes(path_));
  EXPECT_EQ(Forward(), (std::vector<int>{1, 2, 42, 4}));
}

TEST_F(CustomHandle, WritesNeedACurrentRecordAndAWritableTable) {
  TFlatHandle& writable = Open(FlatFile(2));
  std::uint8_t record[kRecordSize] = {};
  writable.GoBeforeFirst();
  EXPECT_EQ(writable.WriteCurrent(record), ecNotCurrentRecord);
  EXPECT_EQ(writable.DeleteCurrent(true), ecNotCurrentRecord);
  writable.GoAfterLast();
  EXPECT_EQ(writable.RecallCurrent(true), ecNotCurrentRecord);

  const Bytes before = FlatFile(2);
  TFlatHandle& readOnly = Open(before, true);
  readOnly.GoToRecord(1);
  EXPECT_EQ(readOnly.WriteCurrent(record), ecTableReadOnly);
  EXPECT_EQ(readOnly.AppendRecord(record, true), ecTableReadOnly);
  EXPECT_EQ(readOnly.DeleteCurrent(true), ecTableReadOnly);
  EXPECT_EQ(readOnly.RecallCurrent(true), ecTableReadOnly);
  EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
}

TEST_F(CustomHandle, CacheOperationsOutsideTheCacheAnswerNotFound) {
  TFlatHandle& c = Open(FlatFile(6));
  ASSERT_EQ(c.ReadNext(image_, nullptr), ecOk);  // caches 1..4
  std::uint8_t record[kRecordSize] = {};
  EXPECT_EQ(c.ReadFromCache(5, record), ecRecordNotFound);
  EXPECT_EQ(c.WriteToCache(0, record), ecRecordNotFound);
  EXPECT_EQ(c.CacheDelete(5), ecRecordNotFound);
  EXPECT_EQ(c.CacheRecall(5), ecRecordNotFound);
  ASSERT_EQ(c.ReadFromCache(3, record), ecOk);
  EXPECT_EQ(record[1], 3);
  EXPECT_EQ(c.CurrentImage, c.Cache.data() + 2 * kRecordSize);
  EXPECT_EQ(c.CacheBytes(), kCapacity * kRecordSize);
}

}  // namespace

TEST_F(CustomHandle, ReadingWithoutAnImageStillMovesAndExposesTheRecord) {
  TFlatHandle& c = Open(FlatFile(6));
  ASSERT_EQ(c.ReadNext(nullptr, nullptr), ecOk);
  ASSERT_EQ(c.ReadNext(nullptr, nullptr), ecOk);
  EXPECT_EQ(c.Current, 2);
  const int second = c.CurrentImage[1];
  EXPECT_EQ(second, Forward()[1]);
  c.GoAfterLast();
  ASSERT_EQ(c.ReadPrior(nullptr, nullptr), ecOk);
  EXPECT_EQ(c.Current, 6);
}
