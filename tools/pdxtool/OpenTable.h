// A table opened through the engine's flat functions for as long as the object lives: read-only
// for the commands that only look, for writing for those that change it.
#pragma once

#include <string>

#include "engine/DsTypes.h"
#include "paradox/DsCP.h"

class TPdxHandle;

class TOpenTable {
 public:
  TOpenTable() = default;
  ~TOpenTable();
  TOpenTable(const TOpenTable&) = delete;
  TOpenTable& operator=(const TOpenTable&) = delete;

  // Opens `path` with its text read in `codePage`; answers the engine's code.
  TEngineCode Open(const std::string& path, CP_TYPE codePage);
  TEngineCode OpenForWriting(const std::string& path, CP_TYPE codePage);
  TPdxHandle* Cursor() const { return cursor_; }

 private:
  TEngineCode OpenAs(const std::string& path, CP_TYPE codePage, bool readOnly);

  TPdxHandle* cursor_ = nullptr;
};
