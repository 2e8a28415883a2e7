// Which code page a table's text is read with: the member the user named, or for "auto" the one
// whose language driver name the table holds.
#pragma once

#include <string>

#include "paradox/DsCP.h"

// `choice` is a CP_TYPE member name or "auto". Auto falls back to ascii_ANSI when the table names
// no known driver or its header cannot be read (opening the table then reports the fault).
CP_TYPE ChooseCodePage(const std::string& choice, const std::string& path);
