#include "tools/pdxtool/RecordFilter.h"

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "engine/Win1251.h"
#include "paradox/DsPdxApi.h"

TEngineCode ApplyFilter(TPdxHandle* cursor, const TRecordFilter& filter) {
  if (!filter.Active) return ecOk;
  bool lossy = false;
  const std::string expression = Utf8ToWin1251(filter.Expression, &lossy);
  if (lossy) throw Exception(SInvalidFilterExpression);
  return PdxSetFilter(cursor, expression, filter.Options);
}
