// TDsPdxTable: record buffers, the record fetch, field values, bookmarks and the write paths.
#include <cstring>
#include <limits>

#include "dataset/BlobStream.h"
#include "dataset/DataSetConsts.h"
#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "dataset/Format.h"
#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"

namespace {

// Record information: record number (32-bit), status byte, bookmark flag.
struct RecInfoView {
  std::uint8_t* p;
  void SetRecordNumber(std::int32_t n) const { std::memcpy(p, &n, 4); }
  std::int32_t RecordNumber() const {
    std::int32_t n = 0;
    std::memcpy(&n, p, 4);
    return n;
  }
  void SetStatus(std::uint8_t s) const { p[4] = s; }
  std::uint8_t& Flag() const { return p[5]; }
};

}  // namespace

std::uint8_t* TDsPdxTable::AllocRecordBuffer() {
  std::uint8_t* buffer = new std::uint8_t[bufferSize_]();
  blobCache_[buffer].resize(static_cast<std::size_t>(blobCount_));
  return buffer;
}

void TDsPdxTable::FreeRecordBuffer(std::uint8_t*& buffer) {
  blobCache_.erase(buffer);
  if (cursor_) PdxDiscardBlobs(cursor_, buffer);
  delete[] buffer;
  buffer = nullptr;
}

void TDsPdxTable::ReleaseBlobs(const std::uint8_t* buffer) {
  if (blobCount_ == 0) return;  // every read calls this: no look-up for a table without blobs
  auto it = blobCache_.find(buffer);
  if (it == blobCache_.end()) return;
  for (std::string& slot : it->second) std::string().swap(slot);
}

int TDsPdxTable::BlobIndex(const TField& field) const {
  const int fieldNo = field.FieldNo();
  if (fieldNo < 1 || fieldNo >= static_cast<int>(blobSlotOfField_.size())) return -1;
  return blobSlotOfField_[static_cast<std::size_t>(fieldNo)];
}

std::string* TDsPdxTable::BlobSlot(const std::uint8_t* buffer, const TField& field) {
  const int slot = BlobIndex(field);
  auto it = blobCache_.find(buffer);
  if (slot < 0 || it == blobCache_.end()) return nullptr;
  return &it->second[static_cast<std::size_t>(slot)];
}

TGetResult TDsPdxTable::GetRecord(std::uint8_t* buffer, TGetMode mode, bool doCheck) {
  TRecInfo info;
  TEngineCode code = ecOk;
  switch (mode) {
    case TGetMode::gmCurrent:
      code = PdxGetRecord(cursor_, buffer, &info);
      break;
    case TGetMode::gmNext:
      code = PdxGetNextRecord(cursor_, buffer, &info);
      break;
    case TGetMode::gmPrior:
      code = PdxGetPriorRecord(cursor_, buffer, &info);
      break;
  }
  // Whatever the buffer held before, its cached blobs belonged to that record.
  ReleaseBlobs(buffer);
  switch (code) {
    case ecOk: {
      const RecInfoView recInfo{buffer + recInfoOfs_};
      recInfo.SetRecordNumber(info.RecordNumber);
      recInfo.SetStatus(info.Status);
      recInfo.Flag() = bfCurrent;
      GetCalcFields(buffer);
      RaiseEngineError(PdxGetBookmark(cursor_, buffer + bookmarkOfs_));
      return TGetResult::grOK;
    }
    case ecBeginOfFile:
      return TGetResult::grBOF;
    case ecEndOfFile:
      return TGetResult::grEOF;
    default:
      if (doCheck) RaiseEngineError(code);
      return TGetResult::grError;
  }
}

bool TDsPdxTable::GetCurrentRecord(std::uint8_t* buffer) {
  if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return false;
  UpdateCursorPos();
  // The active buffer gets its own record again: its cached blobs stay valid.
  if (buffer != ActiveBuffer()) ReleaseBlobs(buffer);
  return PdxGetRecord(cursor_, buffer, nullptr) == ecOk;
}

void TDsPdxTable::ClearCalcFields(std::uint8_t* buffer) {
  std::memset(buffer + recordSize_, 0, static_cast<std::size_t>(CalcFieldsSize()));
}

// --- field values ---

std::uint8_t* TDsPdxTable::StateRecordBuffer() const {
  switch (State()) {
    case TDataSetState::dsBrowse:
      return IsEmpty() ? nullptr : ActiveBuffer();
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
      return ActiveBuffer();
    case TDataSetState::dsCalcFields:
      return CalcBuffer();
    default:
      return nullptr;
  }
}

bool TDsPdxTable::GetFieldData(const TField* field, void* buffer) {
  if (field->FieldNo() >= 1) return GetFieldData(field->FieldNo(), buffer);
  const std::uint8_t* record = StateRecordBuffer();
  if (record == nullptr) return false;
  const std::uint8_t* slot = record + recordSize_ + field->Offset();
  if (slot[0] != 0 && buffer != nullptr)
    std::memcpy(buffer, slot + 1, static_cast<std::size_t>(field->DataSize()));
  return slot[0] != 0;
}

bool TDsPdxTable::GetFieldData(int fieldNo, void* buffer) {
  const std::uint8_t* record = StateRecordBuffer();
  if (record == nullptr) return false;
  bool isBlank = true;
  RaiseEngineError(PdxGetField(cursor_, fieldNo, record, buffer, isBlank));
  return !isBlank;
}

// A value is written only into a record being edited or inserted (calculated fields: while
// they are calculated); in every other state nothing is written anywhere.
void TDsPdxTable::SetFieldData(TField* field, const void* buffer) {
  const TDataSetState state = State();
  const bool writable = field->IsCalculated()
                            ? state == TDataSetState::dsCalcFields
                            : state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
  std::uint8_t* record = StateRecordBuffer();
  if (!writable || record == nullptr) DatabaseError(SNotEditing, Name());
  if (field->IsCalculated()) {
    std::uint8_t* slot = record + recordSize_ + field->Offset();
    slot[0] = buffer != nullptr;
    if (buffer != nullptr)
      std::memcpy(slot + 1, buffer, static_cast<std::size_t>(field->DataSize()));
    else
      std::memset(slot + 1, 0, static_cast<std::size_t>(field->DataSize()));
    return;
  }
  if (field->ReadOnly())
    DatabaseError(FormatMessage(SFieldCannotBeModified, {field->DisplayName()}), Name());
  RaiseEngineError(PdxPutField(cursor_, field->FieldNo(), record, buffer));
  // A blob blanked this way no longer has the value its cache slot may hold.
  if (std::string* slot = BlobSlot(record, *field)) std::string().swap(*slot);
  DataEvent(TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(field));
}

// --- new records and writing ---

void TDsPdxTable::InternalInitRecord(std::uint8_t* buffer) {
  ReleaseBlobs(buffer);
  RaiseEngineError(PdxInitRecord(cursor_, buffer));
}

void TDsPdxTable::InitRecord(std::uint8_t* buffer) {
  TDataSet::InitRecord(buffer);
  const RecInfoView recInfo{buffer + recInfoOfs_};
  recInfo.SetRecordNumber(-1);
  recInfo.SetStatus(2);
  recInfo.Flag() = bfInserted;
}

void TDsPdxTable::InternalFirst() {
  PdxFirst(cursor_);
}
void TDsPdxTable::InternalLast() {
  PdxLast(cursor_);
}

void TDsPdxTable::InternalPost() {
  if (State() == TDataSetState::dsEdit)
    RaiseEngineError(PdxModifyRecord(cursor_, ActiveBuffer()));
  else
    RaiseEngineError(PdxAppendRecord(cursor_, ActiveBuffer()));
}

void TDsPdxTable::InternalCancel() {
  // Blob values written into the record are not stored.
  RaiseEngineError(PdxDiscardBlobs(cursor_, ActiveBuffer()));
}

void TDsPdxTable::InternalDelete() {
  RaiseEngineError(PdxDeleteRecord(cursor_));
}

// --- bookmarks ---

void TDsPdxTable::GetBookmarkData(const std::uint8_t* buffer, std::uint8_t* data) {
  std::memcpy(data, buffer + bookmarkOfs_, static_cast<std::size_t>(bookmarkSize_));
}

void TDsPdxTable::SetBookmarkData(std::uint8_t* buffer, const std::uint8_t* data) {
  std::memcpy(buffer + bookmarkOfs_, data, static_cast<std::size_t>(bookmarkSize_));
}

TBookmarkFlag TDsPdxTable::GetBookmarkFlag(const std::uint8_t* buffer) {
  return static_cast<TBookmarkFlag>(buffer[recInfoOfs_ + 5]);
}

void TDsPdxTable::SetBookmarkFlag(std::uint8_t* buffer, TBookmarkFlag value) {
  buffer[recInfoOfs_ + 5] = value;
}

void TDsPdxTable::InternalGotoBookmark(const std::uint8_t* bookmark) {
  RaiseEngineError(PdxSetBookmark(cursor_, bookmark));
}

void TDsPdxTable::InternalSetToRecord(std::uint8_t* buffer) {
  InternalGotoBookmark(buffer + bookmarkOfs_);
}

// Bookmarks compare by their record number (the third word).
int TDsPdxTable::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  if (a.size() < 12 || b.size() < 12) return a.size() < 12 ? (b.size() < 12 ? 0 : -1) : 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::memcpy(&x, a.data() + 8, 4);
  std::memcpy(&y, b.data() + 8, 4);
  return x > y ? 1 : (x < y ? -1 : 0);
}

bool TDsPdxTable::BookmarkValid(const TBookmark& bookmark) {
  if (cursor_ == nullptr || bookmark.size() != static_cast<std::size_t>(bookmarkSize_))
    return false;
  CursorPosChanged();
  return PdxSetBookmark(cursor_, bookmark.data()) == ecOk;
}

// --- blobs ---

std::unique_ptr<TStream> TDsPdxTable::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  if (BlobIndex(*field) < 0) return TDataSet::CreateBlobStream(field, mode);
  return std::make_unique<TBlobStream>(*field, mode);
}

int TDsPdxTable::GetBlobFieldData(int fieldNo, std::vector<std::uint8_t>& buffer) {
  std::uint8_t* record = StateRecordBuffer();
  if (record == nullptr) return 0;
  if (PdxOpenBlob(cursor_, record, fieldNo, 0) != ecOk) return 0;
  std::uint32_t size = 0;
  TEngineCode code = PdxGetBlobSize(cursor_, record, fieldNo, size);
  // The length is the caller's int: a blob longer than that cannot be held.
  if (code == ecOk && size > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    code = ecCannotReadFile;
  if (code == ecOk && size > 0) {
    // Room to spare for the next blob, computed wide so that it cannot wrap.
    if (buffer.size() <= size) buffer.resize(std::size_t{size} + size / 4);
    std::uint32_t bytesRead = 0;
    code = PdxGetBlob(cursor_, record, fieldNo, 0, size, buffer.data(), bytesRead);
    // Never the full size over a tail that was not read.
    if (code == ecOk && bytesRead != size) code = ecCannotReadFile;
  }
  PdxCloseBlob(cursor_, record, fieldNo);
  RaiseEngineError(code);
  return static_cast<int>(size);
}

void TDsPdxTable::CloseBlob(TField* field) {
  PdxCloseBlob(cursor_, ActiveBuffer(), field->FieldNo());
}
