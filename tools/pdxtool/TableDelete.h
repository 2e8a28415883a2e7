// `pdxtool delete`: removes the records the engine's filter accepts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"
#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"

// Answers 0 or the engine code that stopped the deletion; `count` is how many were deleted,
// also when a later one failed.
TEngineCode DeleteRecords(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                          std::int64_t& count, TFileFault& fault);
