// `pdxtool update`: sets fields of the records a filter accepts, each record changed in its
// place. Every assignment is checked against its field before the first record is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"
#include "tools/pdxtool/TableText.h"

// One FIELD=VALUE of the command line: VALUE in the texts dump writes (as a CSV cell: an empty
// VALUE makes the field blank).
struct TAssignment {
  std::string Field;  // UTF-8, matched without regard to case
  std::string Value;
};

// Splits "FIELD=VALUE" at its first "="; none when there is no "=" or no FIELD.
std::optional<TAssignment> ParseAssignment(const std::string& text);

// Changes them as one operation: every one or, after a failure, none. Answers none, or the
// message to report; `count` is the number of records changed.
// Texts are put in the table's character set by `text`.
std::optional<std::string> UpdateRecords(const std::string& path, CP_TYPE codePage,
                                         TTableText& text, const TRecordFilter& filter,
                                         const std::vector<TAssignment>& assignments,
                                         std::int64_t& count, TFileFault& fault);
