// `pdxtool dump`: every record of a table (or those the filter accepts), in record order, one
// record image at a time.
#pragma once

#include <string>

#include "engine/DsTypes.h"
#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"
#include "tools/pdxtool/RecordWriter.h"

// Answers 0 or the engine code that stopped the walk.
TEngineCode DumpTable(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                      TRecordWriter& writer, TFileFault& fault);
