#include "tools/pdxtool/TableCount.h"

#include "engine/DsConsts.h"
#include "paradox/DsPdxApi.h"
#include "tools/pdxtool/OpenTable.h"

TEngineCode CountRecords(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                         std::int64_t& count, TFileFault& fault) {
  count = 0;
  TOpenTable table(fault);
  if (TEngineCode rc = table.Open(path, codePage, filter)) return rc;
  std::vector<std::uint8_t> record = table.RecordBuffer();
  TEngineCode rc;
  while ((rc = PdxGetNextRecord(table.Cursor(), record.data(), nullptr)) == ecOk) ++count;
  return rc == ecEndOfFile ? TEngineCode{ecOk} : rc;
}
