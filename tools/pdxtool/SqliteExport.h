// `pdxtool export-sqlite`: tables copied into one SQLite database, each table in a transaction
// of its own, so that a table that cannot be read leaves nothing of itself and stops no other.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Reports a table (or the database) that could not be exported, with the reason.
using TExportReport = std::function<void(const std::string& file, const std::string& message)>;

// Exports each of `tables` into the database at `database` (created when missing), its text
// read with the code page `codePageChoice` names ("auto" asks each table). Answers how many
// tables failed; a database that does not open counts as every table failing.
int ExportToSqlite(const std::string& database, const std::vector<std::string>& tables,
                   const std::string& codePageChoice, const TExportReport& report);
