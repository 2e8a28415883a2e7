// TDsPdxTable: key searches, finding records and record numbers.
#include <cstring>

#include "dataset/DsPdxTable.h"
#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"

bool TDsPdxTable::Locate(const std::string& keyFields, const Variant& keyValues,
                         TLocateOptions options) {
  // A pending edit is posted first: moving under it would lose it.
  CheckBrowseMode();
  DoBeforeScroll();
  const TEngineCode code = PdxLocate(cursor_, keyFields, keyValues, options);
  if (code == ecRecordNotFound) return false;
  CursorPosChanged();
  RaiseEngineError(code);
  Resync(rmExact | rmCenter);
  DoAfterScroll();
  return true;
}

Variant TDsPdxTable::Lookup(const std::string& keyFields, const Variant& keyValues,
                            const std::string& resultFields) {
  if (!Locate(keyFields, keyValues, 0)) return {};
  // The found record is the active one; its calculated fields were computed when it was read.
  SetCalcBuffer(ActiveBuffer());
  const TDataSetState saved = SetTempState(TDataSetState::dsCalcFields);
  Variant result;
  try {
    result = FieldValues(resultFields);
  } catch (...) {
    RestoreState(saved);
    throw;
  }
  RestoreState(saved);
  return result;
}

bool TDsPdxTable::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  UpdateCursorPos();
  CursorPosChanged();
  // The move reads into the scratch buffer, which the resynchronisation fills anew.
  std::uint8_t* scratch = TempBuffer();
  ReleaseBlobs(scratch);
  TEngineCode code = ecOk;
  if (goForward) {
    if (restart) RaiseEngineError(PdxFirst(cursor_));
    code = PdxGetNextRecord(cursor_, scratch, nullptr);
  } else {
    if (restart) RaiseEngineError(PdxLast(cursor_));
    code = PdxGetPriorRecord(cursor_, scratch, nullptr);
  }
  if (code == ecOk) {
    Resync(rmExact | rmCenter);
    SetFound(true);
  }
  if (!Filtered()) PdxClearFilter(cursor_);
  if (Found()) DoAfterScroll();
  return Found();
}

int TDsPdxTable::GetRecNo() {
  CheckActive();
  const std::uint8_t* buffer = State() == TDataSetState::dsCalcFields
                                   ? CalcBuffer()
                                   : (IsEmpty() ? nullptr : ActiveBuffer());
  if (buffer == nullptr) return 0;
  std::int32_t n = 0;
  std::memcpy(&n, buffer + recInfoOfs_, 4);
  return n;
}

void TDsPdxTable::DoSetRecNo(int value) {
  CheckBrowseMode();
  if (value == GetRecNo()) return;
  DoBeforeScroll();
  const TEngineCode code = PdxGotoRecord(cursor_, value);
  CursorPosChanged();
  if (code != ecOk) return;
  Resync(rmCenter);
  DoAfterScroll();
}

int TDsPdxTable::GetRecordCount() {
  CheckActive();
  std::int32_t count = 0;
  RaiseEngineError(PdxGetRecordCount(cursor_, count));
  return count;
}
