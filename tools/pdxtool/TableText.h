// Text given in UTF-8 as a table stores it: Windows-1251 inside the system, and bytes of the
// table's code page in the file. A text that would not read back as given is refused rather
// than stored altered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "paradox/DsCP.h"

// Converts `utf8` to Windows-1251 into `text`. Answers none, or why the text cannot be stored
// in a table of `codePage`: a character that Windows-1251 or the code page lacks.
std::optional<std::string> ToTableText(std::string_view utf8, CP_TYPE codePage, std::string& text);
// A text stored in the table's code page (a field name in its header), as UTF-8.
std::string FromTableText(const std::string& stored, CP_TYPE codePage);
