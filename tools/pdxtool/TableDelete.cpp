#include "tools/pdxtool/TableDelete.h"

#include <algorithm>
#include <vector>

#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/OpenTable.h"

TEngineCode DeleteRecords(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                          std::int64_t& count) {
  count = 0;
  TOpenTable table;
  if (TEngineCode rc = table.OpenForWriting(path, codePage)) return rc;
  TPdxHandle* cursor = table.Cursor();
  if (TEngineCode rc = ApplyFilter(cursor, filter)) return rc;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(std::max(cursor->GetRecordSize(), 1)));
  // From the last record backwards: a deletion renumbers only the records after it, which the
  // walk has passed already.
  TRecInfo info;
  TEngineCode rc = PdxLast(cursor);
  while (rc == ecOk && (rc = PdxGetPriorRecord(cursor, record.data(), &info)) == ecOk) {
    if ((rc = PdxDeleteRecord(cursor)) == ecOk) ++count;
  }
  if (rc == ecBeginOfFile) return ecOk;
  return rc;
}
