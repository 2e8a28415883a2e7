// TDsPdxTable: one Paradox table file presented as a dataset. While open it owns one engine
// cursor (TPdxHandle) and turns the dataset operations into the engine's flat functions; the
// cursor itself skips records that fail the filter.
//
// Record buffer: the engine's raw record | calculated fields | record information (record
// number, status, bookmark flag) | the cursor's bookmark. Blobs read in full are cached beside
// each buffer, one slot per blob field, and belong to the record the buffer holds.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dataset/DataSet.h"
#include "engine/DsErrors.h"
#include "paradox/DsCP.h"

class TDsDatabase;
class TPdxHandle;
class TBlobStream;

// No cursor could be made for the table.
class ENoResultSet : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

class TDsPdxTable : public TDataSet {
 public:
  explicit TDsPdxTable(TComponent* owner = nullptr);
  ~TDsPdxTable() override;

  // These four are set only while the table is closed.
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& value);
  TDsDatabase* Database() const { return database_; }
  void SetDatabase(TDsDatabase* value);
  // True whatever the value when the database is exclusive (read-only) at the moment of setting.
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  CP_TYPE CodePage() const { return codePage_; }
  // Applies to the open cursor at once and rereads the records.
  void SetCodePage(CP_TYPE value);
  bool AutoCodePage() const { return autoCodePage_; }
  void SetAutoCodePage(bool value) { autoCodePage_ = value; }
  bool IsSequenced() const { return true; }
  TPdxHandle* Handle() const { return cursor_; }

  void InitFieldDefs() override;
  void SetFiltered(bool value) override;
  void SetFilterOptions(TFilterOptions value) override;
  bool Locate(const std::string& keyFields, const Variant& keyValues,
              TLocateOptions options) override;
  Variant Lookup(const std::string& keyFields, const Variant& keyValues,
                 const std::string& resultFields) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) override;

  bool GetFieldData(const TField* field, void* buffer) override;
  bool GetFieldData(int fieldNo, void* buffer);
  void SetFieldData(TField* field, const void* buffer) override;
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;
  // The whole blob of field fieldNo of the state's record; its size, or 0.
  int GetBlobFieldData(int fieldNo, std::vector<std::uint8_t>& buffer);
  // Reads the active record afresh into `buffer`; false when there is none.
  bool GetCurrentRecord(std::uint8_t* buffer);
  void CloseBlob(TField* field) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  std::uint8_t* AllocRecordBuffer() override;
  void FreeRecordBuffer(std::uint8_t*& buffer) override;
  TGetResult GetRecord(std::uint8_t* buffer, TGetMode mode, bool doCheck) override;
  std::uint16_t GetRecordSize() override { return recordSize_; }
  void OpenCursor() override;
  void CloseCursor() override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return cursor_ != nullptr; }
  void InternalFirst() override;
  void InternalLast() override;
  void InternalInitFieldDefs() override;
  void InternalInitRecord(std::uint8_t* buffer) override;
  void InitRecord(std::uint8_t* buffer) override;
  void InternalInsert() override { CursorPosChanged(); }
  void InternalPost() override;
  void InternalCancel() override;
  void InternalDelete() override;
  void InternalGotoBookmark(const std::uint8_t* bookmark) override;
  void InternalSetToRecord(std::uint8_t* buffer) override;
  void GetBookmarkData(const std::uint8_t* buffer, std::uint8_t* data) override;
  void SetBookmarkData(std::uint8_t* buffer, const std::uint8_t* data) override;
  TBookmarkFlag GetBookmarkFlag(const std::uint8_t* buffer) override;
  void SetBookmarkFlag(std::uint8_t* buffer, TBookmarkFlag value) override;
  int BookmarkSize() const override { return bookmarkSize_; }
  void ClearCalcFields(std::uint8_t* buffer) override;
  bool GetCanModify() override { return !readOnly_; }
  void SetFilterText(const std::string& value) override;
  bool FindRecord(bool restart, bool goForward) override;
  int GetRecNo() override;
  void DoSetRecNo(int value) override;
  int GetRecordCount() override;

 private:
  friend class TBlobStream;

  void CheckTableProperties() const;
  std::string TablePath() const;
  TPdxHandle* CreateHandle();
  void PushFilter(const std::string& text, TFilterOptions options, bool filtered);
  void ReadFieldDefs(TPdxHandle* cursor);
  // The record buffer of the current state, or null (browse on an empty table, for example).
  std::uint8_t* StateRecordBuffer() const;
  // The index of a blob field among the table's blob fields; -1 for a field that is not a blob.
  int BlobIndex(const TField& field) const;
  // The blob cache slot of a blob field in a buffer; null for a field that is not a blob.
  std::string* BlobSlot(const std::uint8_t* buffer, const TField& field);
  void ReleaseBlobs(const std::uint8_t* buffer);

  TPdxHandle* cursor_ = nullptr;
  TDsDatabase* database_ = nullptr;
  std::string tableName_;
  bool exclusive_ = false;
  bool readOnly_ = false;
  CP_TYPE codePage_ = ascii_ANSI;
  bool autoCodePage_ = true;
  std::uint16_t recordSize_ = 0;
  std::uint16_t recInfoOfs_ = 0;
  std::uint16_t bookmarkOfs_ = 0;
  std::uint16_t bufferSize_ = 0;
  int bookmarkSize_ = 0;
  // Blob slot index by field number (from 1); -1 for fields that are not blobs.
  std::vector<int> blobSlotOfField_;
  int blobCount_ = 0;
  std::unordered_map<const std::uint8_t*, std::vector<std::string>> blobCache_;
};
