// The engine's one path helper: a folder name ready for a file name to follow.
#pragma once

#include <string>
#include <string_view>

// The folder with a trailing "/" (a trailing "\" becomes "/"); an empty folder stays empty.
std::string AppendPathDelimiter(std::string_view folder);
