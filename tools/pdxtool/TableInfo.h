// `pdxtool info`: a table's header for people, as text or as one JSON object.
#pragma once

#include <string>

#include "engine/DsTypes.h"
#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/Output.h"
#include "tools/pdxtool/TableText.h"

// Answers 0 or the engine code that kept the header from being shown. An encrypted table is
// shown all the same, from its header bytes.
// Field names are converted from the table's bytes by `text`.
TEngineCode ShowTableInfo(const std::string& path, CP_TYPE codePage, TTableText& text, bool json,
                          TOutput& out, TFileFault& fault);
