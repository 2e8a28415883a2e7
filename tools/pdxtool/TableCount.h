// `pdxtool count`: the number of records a walk of the table reads, through the filter if any.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DsTypes.h"
#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"

TEngineCode CountRecords(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                         std::int64_t& count, TFileFault& fault);
