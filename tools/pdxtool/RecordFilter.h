// The filter of `dump --filter` and `count --filter`: the engine's own filter on the cursor, so
// that pdxtool selects records exactly as the kiosk's tables do.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"

class TPdxHandle;

struct TRecordFilter {
  bool Active = false;
  std::string Expression;    // UTF-8, as given on the command line
  std::uint8_t Options = 0;  // foCaseInsensitive, foNoPartialCompare
};

// Installs the filter on an open cursor. An expression that does not evaluate raises the
// engine's Exception("Invalid filter expression."); so does one with characters Windows-1251
// cannot hold, which would otherwise select by a different text than the one given.
TEngineCode ApplyFilter(TPdxHandle* cursor, const TRecordFilter& filter);
