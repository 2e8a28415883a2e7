// `pdxtool dump`: every record of a table (or those the filter accepts), in record order, one
// record image at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/DsFile.h"
#include "engine/DsTypes.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"
#include "tools/pdxtool/RecordWriter.h"
#include "tools/pdxtool/TableText.h"

class TPdxHandle;

struct TDumpOptions {
  std::vector<std::string> Fields;  // UTF-8 names of the fields to write, in this order; all
  std::int64_t Limit = -1;          // at most this many records; -1 for all
  std::string BlobDir;              // when set, blobs go to files there (see BlobFiles.h)
  std::string TableName;            // names the blob files
  // Threads that write records to text, which goes out in record order all the same; 0 for
  // one per processor (at most 8). Blobs, and the JSON array, are written on one.
  int Jobs = 0;
};

// Answers none, or the message that stopped the walk: an engine message, a field named in the
// options that the table lacks, or (strict) a byte of the table's text that stands for no
// character. The text is converted by `text`, the filter applied through the engine's code page
// `codePage`. `fault` receives the file and the reason of a failure to open or read one of the
// table's files.
std::optional<std::string> DumpTable(const std::string& path, CP_TYPE codePage,
                                     const TRecordFilter& filter, TTableText& text,
                                     TRecordWriter& writer, const TDumpOptions& options,
                                     TFileFault& fault);
// Every field of every record over a table already open, from the cursor's position on.
std::optional<std::string> DumpRecords(TPdxHandle* cursor, TTableText& text,
                                       TRecordWriter& writer);
