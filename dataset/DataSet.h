// TDataSet: the dataset framework the components sit on. It keeps the state machine, the field
// objects and their definitions, and a ring of record buffers that a subclass fills from its
// cursor; it moves through the records, edits them and fires the dataset events.
//
// The ring: buffers_[0 .. recordCount_-1] hold consecutive visible records, activeRecord_ is
// the current one, currentRecord_ the one the subclass's cursor stands on (-1: unknown), and
// buffers_[recordCount_] is the scratch buffer that every fetch reads into first. Bof/Eof tell
// that a move ran into the beginning or the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/Component.h"
#include "dataset/DataSetTypes.h"
#include "dataset/Field.h"
#include "dataset/FieldDefs.h"
#include "engine/Variant.h"

class TStream;

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;

  TDataSetState State() const { return state_; }
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  // While the owner is loading, opening is deferred until loading completes.
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return recordCount_ == 0; }
  bool Modified() const { return modified_; }
  bool CanModify() { return GetCanModify(); }

  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);

  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void Refresh();

  // The active record's bookmark; empty when there is none.
  TBookmark GetBookmark();
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark& bookmark);
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b);

  TFieldDefs& FieldDefs() { return fieldDefs_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
  // Field names are matched without regard to case.
  TField* FindField(std::string_view name) const;
  TField& FieldByName(std::string_view name) const;
  // One field's value, or an array of values for names separated by semicolons.
  Variant FieldValues(std::string_view names) const;

  const std::string& Filter() const { return filterText_; }
  void SetFilter(const std::string& value) { SetFilterText(value); }
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool value);
  TFilterOptions FilterOptions() const { return filterOptions_; }
  virtual void SetFilterOptions(TFilterOptions value);

  // Key fields are one name or several separated by semicolons; key values one value or an
  // array in the same order.
  virtual bool Locate(const std::string& keyFields, const Variant& keyValues,
                      TLocateOptions options);
  virtual Variant Lookup(const std::string& keyFields, const Variant& keyValues,
                         const std::string& resultFields);
  bool FindFirst() { return FindRecord(true, true); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindPrior() { return FindRecord(false, false); }
  bool Found() const { return found_; }

  int RecNo() { return GetRecNo(); }
  void SetRecNo(int value) { DoSetRecNo(value); }
  int RecordCount() { return GetRecordCount(); }

  int BufferCount() const { return bufferCount_; }
  // The size of the ring (at least 1); more buffers keep more neighbours of the active record.
  void SetBufferCount(int value);
  bool AutoCalcFields() const { return autoCalcFields_; }
  void SetAutoCalcFields(bool value) { autoCalcFields_ = value; }

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;

  // What field objects use.
  virtual bool GetFieldData(const TField* field, void* buffer) = 0;
  virtual void SetFieldData(TField* field, const void* buffer) = 0;
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);
  virtual void DataEvent(TDataEvent event, std::intptr_t info);
  void CheckActive() const;
  void CheckInactive() const;
  // Reads the definitions from the open cursor; subclasses may read them from a closed table.
  virtual void InitFieldDefs();

 protected:
  // --- what a subclass provides ---
  virtual std::uint8_t* AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(std::uint8_t*& buffer) = 0;
  virtual TGetResult GetRecord(std::uint8_t* buffer, TGetMode mode, bool doCheck) = 0;
  virtual std::uint16_t GetRecordSize() = 0;
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual void InternalInitRecord(std::uint8_t* buffer) = 0;
  virtual void InternalPost() = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalGotoBookmark(const std::uint8_t* bookmark) = 0;
  virtual void InternalSetToRecord(std::uint8_t* buffer) = 0;
  virtual void InternalHandleException(const std::exception& e);
  virtual void GetBookmarkData(const std::uint8_t* buffer, std::uint8_t* data) = 0;
  virtual void SetBookmarkData(std::uint8_t* buffer, const std::uint8_t* data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(const std::uint8_t* buffer) = 0;
  virtual void SetBookmarkFlag(std::uint8_t* buffer, TBookmarkFlag value) = 0;
  virtual int BookmarkSize() const = 0;

  // --- steps a subclass may refine ---
  virtual void OpenCursor();
  virtual void CloseCursor();
  virtual void InitRecord(std::uint8_t* buffer);
  virtual void InternalInsert() {}
  virtual void InternalEdit() {}
  virtual void InternalCancel() {}
  virtual void InternalRefresh() {}
  virtual void ClearCalcFields(std::uint8_t* /*buffer*/) {}
  virtual void CloseBlob(TField* /*field*/) {}
  virtual bool GetCanModify() { return true; }
  virtual void SetFilterText(const std::string& value);
  virtual bool FindRecord(bool restart, bool goForward);
  virtual int GetRecNo() { return -1; }
  virtual void DoSetRecNo(int /*value*/) {}
  virtual int GetRecordCount() { return -1; }
  virtual void Loaded() override;

  // --- the framework's helpers ---
  std::uint8_t* ActiveBuffer() const {
    return buffers_.empty() ? nullptr : buffers_[activeRecord_];
  }
  std::uint8_t* TempBuffer() const { return buffers_.empty() ? nullptr : buffers_[recordCount_]; }
  std::uint8_t* CalcBuffer() const { return calcBuffer_; }
  void SetCalcBuffer(std::uint8_t* buffer) { calcBuffer_ = buffer; }
  std::uint8_t* Buffer(int index) const { return buffers_[index]; }
  int ActiveRecordIndex() const { return activeRecord_; }
  int CalcFieldsSize() const { return calcFieldsSize_; }
  bool DefaultFields() const { return defaultFields_; }
  void SetFound(bool value) { found_ = value; }
  void StoreFilterText(const std::string& value) { filterText_ = value; }
  void StoreFiltered(bool value) { filtered_ = value; }
  void StoreFilterOptions(TFilterOptions value) { filterOptions_ = value; }

  void CheckBrowseMode();
  void DoBeforeScroll();
  void DoAfterScroll();
  // Rebuilds the ring around the record the cursor stands on (TResyncMode bits).
  void Resync(std::uint8_t mode);
  void CursorPosChanged() { currentRecord_ = -1; }
  void UpdateCursorPos();
  TDataSetState SetTempState(TDataSetState state);
  void RestoreState(TDataSetState state);
  // Computes the calculated fields of a freshly read buffer.
  void GetCalcFields(std::uint8_t* buffer);
  void CreateFields();
  void DestroyFields();
  void BindFields(bool binding);

 private:
  friend class TField;
  void AddField(TField* field);
  void RemoveField(TField* field);

  void SetState(TDataSetState value);
  void OpenCursorComplete();
  void AllocateRing();
  void AllocateBuffers();
  void FreeBuffers();
  void ClearBuffers();
  void ActivateBuffers();
  void MoveBuffer(int from, int to);
  void SetCurrentRecord(int index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  // First and Last: the ring refilled from the first or from the last record.
  void FillFromEnd(bool first);
  void BeginInsertAppend();
  void EndInsertAppend();
  void CheckCanModify();
  template <typename Operation>
  void CheckOperation(Operation operation, const TDataSetErrorEvent& errorEvent);
  void Notify(const TDataSetNotifyEvent& event) {
    if (event) event(*this);
  }

  TDataSetState state_ = TDataSetState::dsInactive;
  std::vector<std::uint8_t*> buffers_;
  int bufferCount_ = 1;
  int recordCount_ = 0;
  int activeRecord_ = 0;
  int currentRecord_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool found_ = false;
  bool autoCalcFields_ = true;
  bool defaultFields_ = false;
  bool streamedActive_ = false;
  bool internalOpenComplete_ = false;
  std::uint8_t* calcBuffer_ = nullptr;
  int calcFieldsSize_ = 0;
  TFieldDefs fieldDefs_;
  std::vector<TField*> fields_;
  std::vector<std::unique_ptr<TField>> defaultFieldObjects_;
  std::string filterText_;
  bool filtered_ = false;
  TFilterOptions filterOptions_ = 0;
};
