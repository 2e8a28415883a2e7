// TDataSet: the ring of record buffers and the moves through the records.
#include <algorithm>

#include "dataset/DataSet.h"
#include "dataset/DataSetConsts.h"
#include "engine/DsErrors.h"

// The ring's buffers and the scratch buffer after them.
void TDataSet::AllocateRing() {
  buffers_.resize(static_cast<std::size_t>(bufferCount_) + 1, nullptr);
  for (std::uint8_t*& buffer : buffers_)
    if (buffer == nullptr) buffer = AllocRecordBuffer();
}

void TDataSet::AllocateBuffers() {
  AllocateRing();
  ClearBuffers();
  GetNextRecords();
}

void TDataSet::FreeBuffers() {
  ClearBuffers();
  for (std::uint8_t*& buffer : buffers_)
    if (buffer != nullptr) FreeRecordBuffer(buffer);
  buffers_.clear();
  calcBuffer_ = nullptr;
}

void TDataSet::SetBufferCount(int value) {
  value = std::max(value, 1);
  if (value == bufferCount_) return;
  if (!Active()) {
    bufferCount_ = value;
    return;
  }
  // Rebuild the ring around the active record.
  CheckBrowseMode();
  UpdateCursorPos();
  const bool hadRecords = !IsEmpty();
  FreeBuffers();
  bufferCount_ = value;
  AllocateRing();
  if (hadRecords)
    Resync(rmCenter);
  else
    GetNextRecords();
}

void TDataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::ActivateBuffers() {
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
}

void TDataSet::MoveBuffer(int from, int to) {
  if (from < to)
    std::rotate(buffers_.begin() + from, buffers_.begin() + from + 1, buffers_.begin() + to + 1);
  else if (from > to)
    std::rotate(buffers_.begin() + to, buffers_.begin() + from, buffers_.begin() + from + 1);
}

void TDataSet::SetCurrentRecord(int index) {
  if (currentRecord_ == index) return;
  std::uint8_t* buffer = buffers_[index];
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
      InternalSetToRecord(buffer);
      break;
    case bfBOF:
      InternalFirst();
      break;
    case bfEOF:
      InternalLast();
      break;
  }
  currentRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

// Reads the record after the last buffered one into the ring.
bool TDataSet::GetNextRecord() {
  TGetMode mode = TGetMode::gmNext;
  if (recordCount_ > 0) {
    SetCurrentRecord(recordCount_ - 1);
    // A record being inserted stands where the cursor is: the next one is the cursor's own.
    if (state_ == TDataSetState::dsInsert && currentRecord_ == activeRecord_ &&
        GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
      mode = TGetMode::gmCurrent;
  }
  if (GetRecord(buffers_[recordCount_], mode, true) != TGetResult::grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0)
    ActivateBuffers();
  else if (recordCount_ < bufferCount_)
    ++recordCount_;
  else
    MoveBuffer(0, recordCount_);
  currentRecord_ = recordCount_ - 1;
  return true;
}

// Reads the record before the first buffered one into the ring; the active record stays the
// same record.
bool TDataSet::GetPriorRecord() {
  if (recordCount_ > 0) SetCurrentRecord(0);
  if (GetRecord(buffers_[recordCount_], TGetMode::gmPrior, true) != TGetResult::grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else {
    MoveBuffer(recordCount_, 0);
    if (recordCount_ < bufferCount_) {
      ++recordCount_;
      ++activeRecord_;
    }
  }
  currentRecord_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && GetNextRecord()) ++n;
  return n;
}

int TDataSet::GetPriorRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && GetPriorRecord()) ++n;
  return n;
}

void TDataSet::Resync(std::uint8_t mode) {
  std::uint8_t* scratch = buffers_[recordCount_];
  if (mode & rmExact) {
    CursorPosChanged();
    if (GetRecord(scratch, TGetMode::gmCurrent, true) != TGetResult::grOK)
      DatabaseError(SRecordNotFound, Name());
  } else if (GetRecord(scratch, TGetMode::gmCurrent, false) != TGetResult::grOK &&
             GetRecord(scratch, TGetMode::gmNext, false) != TGetResult::grOK &&
             GetRecord(scratch, TGetMode::gmPrior, false) != TGetResult::grOK) {
    ClearBuffers();
    return;
  }
  int before = (mode & rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
  MoveBuffer(recordCount_, 0);
  ActivateBuffers();
  while (before > 0 && GetPriorRecord()) --before;
  GetNextRecords();
  GetPriorRecords();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void TDataSet::DoBeforeScroll() {
  Notify(BeforeScroll);
}
void TDataSet::DoAfterScroll() {
  Notify(AfterScroll);
}

void TDataSet::First() {
  FillFromEnd(true);
}

void TDataSet::Last() {
  FillFromEnd(false);
}

void TDataSet::FillFromEnd(bool first) {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  // The ring is at that end, and AfterScroll fires, also when a read throws.
  bool& atEnd = first ? bof_ : eof_;
  try {
    if (first) {
      InternalFirst();
      GetNextRecords();
    } else {
      InternalLast();
      GetPriorRecords();
    }
  } catch (...) {
    atEnd = true;
    DoAfterScroll();
    throw;
  }
  atEnd = true;
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  DoBeforeScroll();
  int moved = 0;
  if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return 0;
  bof_ = false;
  eof_ = false;
  try {
    for (; distance > 0; --distance, ++moved) {
      if (activeRecord_ < recordCount_ - 1) {
        ++activeRecord_;
        continue;
      }
      const bool ringFull = recordCount_ == bufferCount_;
      if (!GetNextRecord()) {
        eof_ = true;
        break;
      }
      if (!ringFull) activeRecord_ = recordCount_ - 1;
    }
    for (; distance < 0; ++distance, --moved) {
      if (activeRecord_ > 0) {
        --activeRecord_;
        continue;
      }
      if (!GetPriorRecord()) {
        bof_ = true;
        break;
      }
      activeRecord_ = 0;
    }
  } catch (...) {
    DoAfterScroll();
    throw;
  }
  DoAfterScroll();
  return moved;
}
