// A table opened through the engine's flat functions for as long as the object lives: read-only
// for the commands that only look, for writing for those that change it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DsFile.h"
#include "engine/DsTypes.h"
#include "paradox/DsCP.h"
#include "tools/pdxtool/RecordFilter.h"

class TPdxHandle;

// `message`, followed by the operating system's reason for `fault` when it gave one.
std::string WithReason(const std::string& message, const TFileFault& fault);

// While it lives, the cursor passes text between the file and memory untranslated (ascii_ANSI's
// tables are the identity), so that pdxtool converts the table's own bytes itself.
class TUntranslatedText {
 public:
  explicit TUntranslatedText(TPdxHandle* cursor);
  ~TUntranslatedText();
  TUntranslatedText(const TUntranslatedText&) = delete;
  TUntranslatedText& operator=(const TUntranslatedText&) = delete;

 private:
  TPdxHandle* cursor_;
  std::uint8_t codePage_;
};

class TDsCustomField;
class TTableText;

// The field of the cursor's table whose name, given in UTF-8, is `name` without regard to case:
// the name put in the table's character set by `text`, then through the cursor's code page as
// the cursor's own names are; null for none.
TDsCustomField* FindFieldNamed(TPdxHandle* cursor, TTableText& text, const std::string& name);

class TOpenTable {
 public:
  // `fault` receives the file and the operating system's reason of a failure to open or read
  // one of the table's files: at a failed open, and when the table closes.
  explicit TOpenTable(TFileFault& fault) : fault_(fault) {}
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

  TFileFault& fault_;
  TPdxHandle* cursor_ = nullptr;
};
