#include "tools/pdxtool/TableCount.h"

#include <algorithm>
#include <vector>

#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/OpenTable.h"

TEngineCode CountRecords(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                         std::int64_t& count) {
  count = 0;
  TOpenTable table;
  if (TEngineCode rc = table.Open(path, codePage)) return rc;
  TPdxHandle* cursor = table.Cursor();
  if (TEngineCode rc = ApplyFilter(cursor, filter)) return rc;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(std::max(cursor->GetRecordSize(), 1)));
  TRecInfo info;
  TEngineCode rc;
  while ((rc = PdxGetNextRecord(cursor, record.data(), &info)) == ecOk) ++count;
  if (rc == ecEndOfFile) return ecOk;
  return rc;
}
