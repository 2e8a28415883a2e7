// Enumerations and small types of the dataset framework.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TDataSet;
class EDatabaseError;

enum class TDataSetState : std::uint8_t {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsCalcFields,
  dsFilter,
  dsNewValue,
};

// How a record fetch moves: reread the current record, or step forward or back.
enum class TGetMode : std::uint8_t { gmCurrent, gmNext, gmPrior };
enum class TGetResult : std::uint8_t { grOK, grBOF, grEOF, grError };

// What a record buffer holds, stored in the buffer as one byte.
enum TBookmarkFlag : std::uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };

// Resynchronisation: rmExact requires the cursor's record itself; rmCenter reads as many
// records before it as half the buffer ring holds.
enum TResyncMode : std::uint8_t { rmExact = 1, rmCenter = 2 };

enum class TFieldKind : std::uint8_t { fkData, fkCalculated };

// Locate options: the bits loCaseInsensitive and loPartialKey (engine/DsCustomHandle.h).
using TLocateOptions = std::uint8_t;
// Filter options (foCaseInsensitive = 1, foNoPartialCompare = 2, filter/DsFilterOptions.h).
using TFilterOptions = std::uint8_t;

enum class TBlobStreamMode : std::uint8_t { bmRead = 0, bmWrite = 1, bmReadWrite = 2 };

// What an error handler of Post, Delete or Edit asks for.
enum class TDataAction : std::uint8_t { daFail, daAbort, daRetry };

// Events the dataset sends to itself and its fields.
enum class TDataEvent : std::uint8_t {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deConnectChange
};

using TBookmark = std::vector<std::uint8_t>;

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TDataSetErrorEvent = std::function<void(TDataSet&, EDatabaseError&, TDataAction&)>;
