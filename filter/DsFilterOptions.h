// The option bits of a filter expression: how two strings compare.
#pragma once

#include <cstdint>

enum : std::uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
