// The filter of `dump --filter` and `count --filter`: the engine's own filter on the cursor, so
// that pdxtool selects records exactly as the kiosk's tables do.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"

class TPdxHandle;

class TTableText;

struct TRecordFilter {
  bool Active = false;
  std::string Expression;    // UTF-8, as given on the command line
  std::uint8_t Options = 0;  // foCaseInsensitive, foNoPartialCompare
  // The table's character set: the expression's texts are put in it and then through the
  // engine's code page, as the table's own texts are; without one, straight to Windows-1251.
  TTableText* Text = nullptr;
};

// Installs the filter on an open cursor. An expression that does not evaluate raises the
// engine's Exception("Invalid filter expression."); so does one with characters the table's set
// cannot hold, which would otherwise select by a different text than the one given.
TEngineCode ApplyFilter(TPdxHandle* cursor, const TRecordFilter& filter);
