// The character set each language driver's text is really in, by a converter name that ICU
// knows, so that pdxtool reads and writes a table's exact characters rather than their
// Windows-1251 stand-ins. Two sets that no converter has, Bulgarian MIK (868) and Czech
// Kamenicky (867, DOS 895), are built from their published layouts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "paradox/DsCP.h"

constexpr std::string_view kMikCharset = "MIK";
constexpr std::string_view kKamenickyCharset = "Kamenicky";

// The member's character set: an ICU converter name, or one of the two names above.
std::string_view CharsetOf(CP_TYPE cp);
