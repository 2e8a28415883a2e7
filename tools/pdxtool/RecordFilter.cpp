#include "tools/pdxtool/RecordFilter.h"

#include "engine/DsConsts.h"
#include "engine/DsErrors.h"
#include "engine/Win1251.h"
#include "filter/DsDbParser.h"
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
  // The engine evaluates what it can read and ignores the rest; pdxtool refuses a text that
  // does not mean what it says.
  TDsDbParser checker(cursor);
  checker.SetText(expression);
  if (auto problem = checker.Check()) {
    // The expression is in Windows-1251, a byte for each character of the text given.
    throw Exception("Invalid filter expression: at character " +
                    std::to_string(problem->Position) + ": " + Win1251ToUtf8(problem->What));
  }
  return PdxSetFilter(cursor, expression, filter.Options);
}
