// `pdxtool create`: a new empty table made by the engine from a checked definition.
#pragma once

#include <optional>
#include <string>

#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "paradox/PdxTableDef.h"

// Creates the table at `path` with its language driver `codePage`. An existing file is refused
// unless `force`; replacing it removes the old table's ".px" and ".mb" beside it, which describe
// the table that is gone. Answers none, or the message to report.
std::optional<std::string> CreateTable(const std::string& path, CP_TYPE codePage,
                                       const TPdxTableDef& def, bool force,
                                       TFileFault& fault);
