// `pdxtool delete`: removes the records the engine's filter accepts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"
#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"

// Deletes them as one operation: every one or, after a failure (a code, or the filter's
// exception), none. Answers 0 or the engine code that stopped it; `count` is how many were
// deleted.
TEngineCode DeleteRecords(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                          std::int64_t& count, TFileFault& fault);
