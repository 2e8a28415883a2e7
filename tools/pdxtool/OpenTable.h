// A table opened through the engine's flat functions for as long as the object lives: read-only
// for the commands that only look, for writing for those that change it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DsTypes.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"

class TPdxHandle;

class TOpenTable {
 public:
  TOpenTable() = default;
  ~TOpenTable();
  TOpenTable(const TOpenTable&) = delete;
  TOpenTable& operator=(const TOpenTable&) = delete;

  // Opens `path` with its text read in `codePage` and installs `filter` (ApplyFilter, which may
  // raise); answers the engine's code.
  TEngineCode Open(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter = {});
  TEngineCode OpenForWriting(const std::string& path, CP_TYPE codePage,
                             const TRecordFilter& filter = {});
  TPdxHandle* Cursor() const { return cursor_; }
  // A buffer for one record of the open table; every field's slot lies inside it, since the
  // engine refuses a header whose slots reach past its record size.
  std::vector<std::uint8_t> RecordBuffer() const;

 private:
  TEngineCode OpenAs(const std::string& path, CP_TYPE codePage, const TRecordFilter& filter,
                     bool readOnly);

  TPdxHandle* cursor_ = nullptr;
};
