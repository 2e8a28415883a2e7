// `pdxtool import`: appends records read in one of dump's formats to a table, each record
// checked whole before anything of it is written, so that a record that does not fit stops the
// import with the records before it stored whole and nothing of it stored.
#pragma once

#include <optional>
#include <string>

#include "engine/DsFile.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/Output.h"
#include "tools/pdxtool/RecordReader.h"
#include "tools/pdxtool/TableText.h"

// Answers none, or the message to report: an engine message, or "line N: field 'X': reason".
// On a terminal the count of records imported shows on standard error as it grows. With `ids`,
// the autoincrement value of each record appended is written there, a line each (a table
// without an autoincrement field is refused before anything is read). Texts are converted into
// the table's character set by `text`. JSON Lines are read into records on `jobs` threads
// (0: one per processor, at most 8) when the records go to the table in batches (no key, no
// blob) and no id is printed; the table and the answer are the same as on one.
std::optional<std::string> ImportRecords(const std::string& path, TTableText& text,
                                         TRecordReader& reader, TFileFault& fault,
                                         TOutput* ids = nullptr, int jobs = 1);
