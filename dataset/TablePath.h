// Where a table's file lies: the database folder, a separator, and the table name with its
// extension replaced by ".db". A file whose name differs from that only in case is found too.
#pragma once

#include <string>

// The composed path (AppendPathDelimiter, then the name with ".db" for any extension).
std::string ComposeTablePath(const std::string& folder, const std::string& tableName);

// The composed path when that file exists; otherwise the one file of its folder whose name
// matches without regard to case. Raises EDatabaseError naming both when two files match;
// answers the composed path when none does (opening then reports the missing file).
std::string ResolveTablePath(const std::string& composedPath);
