// The texts of decoded field values as pdxtool writes them, the same in every output format.
// Numbers always use "." whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The shortest text that reads back as the same double; none for infinities and NaN, which JSON
// cannot hold.
std::optional<std::string> NumberText(double value);
// Day number (1 January of year 1 = day 1) as YYYY-MM-DD.
std::string DateText(std::int32_t dayNumber);
// Milliseconds since midnight as HH:MM:SS.mmm.
std::string TimeText(std::int64_t msOfDay);
// A timestamp (milliseconds, whole days = day number) as YYYY-MM-DDTHH:MM:SS.mmm; none when it
// is not a finite value within the calendar's reach.
std::optional<std::string> TimestampText(double ms);
// Lowercase hexadecimal, two digits per byte.
std::string HexText(const std::uint8_t* bytes, std::size_t n);
