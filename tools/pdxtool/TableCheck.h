// `pdxtool check`: what is wrong with a table, found by reading its files: the header against
// the file, the chain of data blocks, the record count against the chain, and each record's
// blob references against the ".mb". Nothing is written.
#pragma once

#include <functional>
#include <string>

// Reports one problem: where it is ("header", "block 7", "record 12, field 'Notes'") and what.
using TCheckReport = std::function<void(const std::string& place, const std::string& message)>;

// Checks the table at `path`, its text read with the code page `codePageChoice` names; answers
// the number of problems reported.
int CheckTable(const std::string& path, const std::string& codePageChoice,
               const TCheckReport& report);
