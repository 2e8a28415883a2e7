// TDataSet: editing, inserting, posting, cancelling and deleting records, bookmarks and
// refreshing.
#include "dataset/DataSet.h"
#include "dataset/DataSetConsts.h"
#include "dataset/Field.h"
#include "engine/DsErrors.h"

namespace {

void ResetBlobModifications(TDataSet& dataSet) {
  for (int i = 0; i < dataSet.FieldCount(); ++i) dataSet.Fields(i)->SetModified(false);
}

}  // namespace

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) DatabaseError(SDataSetReadOnly, Name());
}

// Runs an operation, giving its error handler the choice to fail, abort or retry.
template <typename Operation>
void TDataSet::CheckOperation(Operation operation, const TDataSetErrorEvent& errorEvent) {
  while (true) {
    try {
      UpdateCursorPos();
      operation();
      return;
    } catch (EDatabaseError& e) {
      TDataAction action = TDataAction::daFail;
      if (errorEvent) errorEvent(*this, e, action);
      if (action == TDataAction::daFail) throw;
      if (action == TDataAction::daAbort) throw EDatabaseError(SOperationAborted);
    }
  }
}

void TDataSet::InitRecord(std::uint8_t* buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::Edit() {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  if (recordCount_ == 0) return Insert();
  CheckBrowseMode();
  CheckCanModify();
  Notify(BeforeEdit);
  CheckOperation([this] { InternalEdit(); }, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(TDataSetState::dsEdit);
  Notify(AfterEdit);
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  Notify(BeforeInsert);
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(TDataSetState::dsInsert);
  try {
    Notify(OnNewRecord);
  } catch (...) {
    UpdateCursorPos();
    SetState(TDataSetState::dsBrowse);
    Resync(0);
    throw;
  }
  modified_ = false;
  Notify(AfterInsert);
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  const TBookmark current = GetBookmark();
  MoveBuffer(recordCount_, activeRecord_);
  std::uint8_t* buffer = ActiveBuffer();
  InitRecord(buffer);
  // The new record stands before the one that was current: the cursor returns there.
  if (recordCount_ == 0)
    SetBookmarkFlag(buffer, bfBOF);
  else if (!current.empty())
    SetBookmarkData(buffer, current.data());
  if (recordCount_ < bufferCount_) ++recordCount_;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  std::uint8_t* buffer = buffers_[0];
  InitRecord(buffer);
  SetBookmarkFlag(buffer, bfEOF);
  recordCount_ = 1;
  bof_ = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Post() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  Notify(BeforePost);
  CheckOperation([this] { InternalPost(); }, OnPostError);
  ResetBlobModifications(*this);
  SetState(TDataSetState::dsBrowse);
  Resync(0);
  Notify(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  Notify(BeforeCancel);
  const bool scrolls = state_ == TDataSetState::dsInsert;
  if (scrolls) DoBeforeScroll();
  UpdateCursorPos();
  InternalCancel();
  ResetBlobModifications(*this);
  SetState(TDataSetState::dsBrowse);
  Resync(0);
  Notify(AfterCancel);
  if (scrolls) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == TDataSetState::dsInsert) return Cancel();
  if (recordCount_ == 0) DatabaseError(SDataSetEmpty, Name());
  CheckCanModify();
  Notify(BeforeDelete);
  DoBeforeScroll();
  CheckOperation([this] { InternalDelete(); }, OnDeleteError);
  ResetBlobModifications(*this);
  SetState(TDataSetState::dsBrowse);
  Resync(0);
  Notify(AfterDelete);
  DoAfterScroll();
}

void TDataSet::Refresh() {
  Notify(BeforeRefresh);
  CheckBrowseMode();
  UpdateCursorPos();
  try {
    InternalRefresh();
  } catch (...) {
    Resync(0);
    throw;
  }
  Resync(0);
  Notify(AfterRefresh);
}

TBookmark TDataSet::GetBookmark() {
  const bool hasRecord = state_ == TDataSetState::dsBrowse || state_ == TDataSetState::dsEdit ||
                         state_ == TDataSetState::dsInsert;
  if (!hasRecord || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return {};
  TBookmark bookmark(static_cast<std::size_t>(BookmarkSize()));
  GetBookmarkData(ActiveBuffer(), bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  if (bookmark.size() != static_cast<std::size_t>(BookmarkSize()))
    DatabaseError(SInvalidBookmark, Name());
  DoBeforeScroll();
  InternalGotoBookmark(bookmark.data());
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) {
  return false;
}

int TDataSet::CompareBookmarks(const TBookmark&, const TBookmark&) {
  return 0;
}
