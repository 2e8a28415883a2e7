// `pdxtool dump`: every record of a table, in record order, one record image at a time.
#pragma once

#include <string>

#include "engine/DsTypes.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordWriter.h"

// Answers 0 or the engine code that stopped the walk.
TEngineCode DumpTable(const std::string& path, CP_TYPE codePage, TRecordWriter& writer);
