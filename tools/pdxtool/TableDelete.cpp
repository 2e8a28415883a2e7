#include "tools/pdxtool/TableDelete.h"

#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "tools/pdxtool/OpenTable.h"

TEngineCode DeleteRecords(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                          std::int64_t& count, TFileFault& fault) {
  count = 0;
  TOpenTable table(fault);
  if (TEngineCode rc = table.OpenForWriting(path, codePage, filter)) return rc;
  TPdxHandle* cursor = table.Cursor();
  std::vector<std::uint8_t> record = table.RecordBuffer();
  // One operation: every deletion or none, and the header written once, at the end. A fault
  // of the filter (an exception) closes the table with the operation open, which rolls it back.
  if (TEngineCode rc = PdxBeginWrite(cursor)) return rc;
  // From the last record backwards: a deletion renumbers only the records after it, which the
  // walk has passed already.
  TEngineCode rc = PdxLast(cursor);
  std::int64_t deleted = 0;
  while (rc == ecOk && (rc = PdxGetPriorRecord(cursor, record.data(), nullptr)) == ecOk) {
    if ((rc = PdxDeleteRecord(cursor)) == ecOk) ++deleted;
  }
  if (rc != ecBeginOfFile) {
    PdxRollbackWrite(cursor);
    return rc;
  }
  if ((rc = PdxCommitWrite(cursor)) == ecOk) count = deleted;
  return rc;
}
