#include "dataset/BlobStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "dataset/DsPdxTable.h"
#include "dataset/Field.h"
#include "dataset/Format.h"
#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"

TBlobStream::TBlobStream(TField& field, TBlobStreamMode mode)
    : field_(field),
      table_(static_cast<TDsPdxTable&>(*field.DataSet())),
      mode_(mode),
      fieldNo_(field.FieldNo()) {
  record_ = table_.StateRecordBuffer();
  if (record_ == nullptr) return;
  if (table_.State() == TDataSetState::dsFilter)
    DatabaseError(FormatMessage(SBlobFieldInFilter, {field_.DisplayName()}), table_.Name());
  const bool writing = mode_ != TBlobStreamMode::bmRead;
  if (writing) {
    if (field_.ReadOnly())
      DatabaseError(FormatMessage(SFieldCannotBeModified, {field_.DisplayName()}), table_.Name());
    if (table_.State() != TDataSetState::dsEdit && table_.State() != TDataSetState::dsInsert)
      DatabaseError(SNotEditing, table_.Name());
  }
  // A field already changed keeps its value in the engine, opened when it was first written.
  if (!field_.Modified()) {
    const std::string* slot = Slot();
    cached_ = !writing && record_ == table_.ActiveBuffer() && slot != nullptr &&
              (!slot->empty() || !table_.GetFieldData(fieldNo_, nullptr));
    if (writing) EmptySlot();
    if (!cached_) {
      if (table_.State() == TDataSetState::dsBrowse) table_.GetCurrentRecord(table_.ActiveBuffer());
      RaiseEngineError(
          PdxOpenBlob(table_.cursor_, record_, fieldNo_, static_cast<int>(mode_)));
    }
  }
  opened_ = true;
  if (mode_ == TBlobStreamMode::bmWrite) Truncate();
}

TBlobStream::~TBlobStream() {
  if (!opened_) return;
  if (modified_) field_.SetModified(true);
  if (!field_.Modified() && !cached_) PdxCloseBlob(table_.cursor_, record_, fieldNo_);
  if (!modified_) return;
  try {
    table_.DataEvent(TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(&field_));
  } catch (...) {
    // A handler's failure does not stop the stream from closing.
  }
}

void TBlobStream::EmptySlot() {
  if (std::string* slot = Slot()) std::string().swap(*slot);
}

void TBlobStream::Truncate() {
  RaiseEngineError(PdxTruncateBlob(table_.cursor_, record_, fieldNo_,
                                   static_cast<std::uint32_t>(std::max(position_, 0))));
  modified_ = true;
  EmptySlot();
}

std::string* TBlobStream::Slot() const {
  return table_.BlobSlot(record_, field_);
}

bool TBlobStream::CachingAllowed() const {
  return record_ == table_.ActiveBuffer() && mode_ == TBlobStreamMode::bmRead &&
         !field_.Modified() && Slot() != nullptr;
}

std::int32_t TBlobStream::Size() {
  if (!opened_) return 0;
  if (cached_) return static_cast<std::int32_t>(Slot() ? Slot()->size() : 0);
  std::uint32_t size = 0;
  RaiseEngineError(PdxGetBlobSize(table_.cursor_, record_, fieldNo_, size));
  // A stream counts in 32-bit signed positions; a longer blob cannot be read through one.
  if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    RaiseEngineError(ecCannotReadFile);
  return static_cast<std::int32_t>(size);
}

std::int32_t TBlobStream::Read(void* buffer, std::int32_t count) {
  if (!opened_ || count <= 0 || position_ < 0) return 0;
  if (cached_) {
    const std::string* slot = Slot();
    const std::int32_t size = slot ? static_cast<std::int32_t>(slot->size()) : 0;
    const std::int32_t n = std::min(count, size - position_);
    if (n <= 0) return 0;
    std::memcpy(buffer, slot->data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  std::uint32_t bytesRead = 0;
  const TEngineCode code =
      PdxGetBlob(table_.cursor_, record_, fieldNo_, static_cast<std::uint32_t>(position_),
                 static_cast<std::uint32_t>(count), buffer, bytesRead);
  if (code == ecInvalidBlobOffset) return 0;
  if (code != ecOk && code != ecEndOfBlob) RaiseEngineError(code);
  const std::int32_t n = static_cast<std::int32_t>(std::min<std::uint32_t>(bytesRead, count));
  // A copy gathered from the start, read after read, becomes the record's cached blob.
  if (CachingAllowed() && position_ == copiedLength_) {
    partialCopy_.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    copiedLength_ = position_ + n;
    if (copiedLength_ >= Size()) {
      *Slot() = std::move(partialCopy_);
      partialCopy_.clear();
      cached_ = true;
      PdxCloseBlob(table_.cursor_, record_, fieldNo_);
    }
  }
  position_ += n;
  return n;
}

std::int32_t TBlobStream::Write(const void* buffer, std::int32_t count) {
  if (!opened_ || count <= 0) return 0;
  if (position_ < 0) RaiseEngineError(ecInvalidBlobOffset);
  RaiseEngineError(PdxPutBlob(table_.cursor_, record_, fieldNo_,
                              static_cast<std::uint32_t>(position_),
                              static_cast<std::uint32_t>(count), buffer));
  position_ += count;
  modified_ = true;
  EmptySlot();
  return count;
}

std::int32_t TBlobStream::Seek(std::int32_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning:
      position_ = offset;
      break;
    case soCurrent:
      position_ += offset;
      break;
    case soEnd:
      position_ = Size() + offset;
      break;
  }
  return position_;
}
