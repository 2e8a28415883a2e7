// Which character set a table's text is read and written in: the language driver the user
// named (by its member name, in any case), a character set by any name ICU knows (cp866,
// windows-1251, latin1, ...), or for "auto" the driver the table names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "paradox/DsCP.h"

struct TCodePage {
  // The engine's member: what a filter compares texts through and what a new table names.
  CP_TYPE Member = ascii_ANSI;
  // The character set pdxtool converts the text from and to.
  std::string Charset;
  // For a set no language driver has: Member is only a stand-in for the engine.
  bool HasMember = true;
};

// The choice a --codepage name makes, or none when it names neither a member nor a character
// set. "auto" answers none too: it is resolved against the table (ChooseCodePage).
std::optional<TCodePage> CodePageNamed(std::string_view name);

// Resolves `choice` ("auto" or a name CodePageNamed knows) for the table at `path`. Auto falls
// back to ascii_ANSI when the table names no known driver or its header cannot be read (opening
// the table then reports the fault); when it names a driver that is unknown, `note` says which
// set was taken instead.
TCodePage ChooseCodePage(const std::string& choice, const std::string& path, std::string& note);
// The same, the note dropped (for the commands over many tables).
TCodePage ChooseCodePage(const std::string& choice, const std::string& path);
