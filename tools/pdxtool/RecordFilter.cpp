#include "tools/pdxtool/RecordFilter.h"

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "engine/Win1251.h"
#include "paradox/DsCP.h"
#include "paradox/DsPdxApi.h"
#include "paradox/PdxHandle.h"
#include "tools/pdxtool/TableText.h"

TEngineCode ApplyFilter(TPdxHandle* cursor, const TRecordFilter& filter) {
  if (!filter.Active) return ecOk;
  std::string expression;
  if (filter.Text) {
    if (!filter.Text->WriteExactly(filter.Expression, expression)) {
      throw Exception(SInvalidFilterExpression);
    }
    const std::uint8_t* fromFile = FromFileTable(static_cast<CP_TYPE>(cursor->CodePage));
    for (char& c : expression) c = static_cast<char>(fromFile[static_cast<std::uint8_t>(c)]);
  } else {
    bool lossy = false;
    expression = Utf8ToWin1251(filter.Expression, &lossy);
    if (lossy) throw Exception(SInvalidFilterExpression);
  }
  return PdxSetFilter(cursor, expression, filter.Options);
}
