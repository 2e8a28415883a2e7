// `pdxtool tables`: the tables of a folder, a line (or a JSON object) each: name, records,
// fields, language driver, key fields and the companion files that lie beside it.
#pragma once

#include <string>
#include <vector>

#include "tools/pdxtool/Output.h"

// The companion files of the table at `path` that exist, by their extension as found on disk
// (".PX", ".mb", ".VAL", ".X02", ".Y02", ...), in name order.
std::vector<std::string> CompanionFiles(const std::string& path);

// Lists the tables of `dir`, their key names read with the code page `codePageChoice` names;
// answers false, having shown nothing, when `dir` is not a folder that can be listed. A table
// whose header cannot be read is listed with the reason.
bool ListTables(const std::string& dir, const std::string& codePageChoice, bool json, TOutput& out);
