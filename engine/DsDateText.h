// Dates and times as text in the user's short formats (DsLocale.h). Format tokens: d, dd, m, mm,
// yy, yyyy, h, hh, n, nn, s, ss; "/" stands for the date separator and ":" for the time
// separator; every other character is copied.
#pragma once

#include <string>
#include <string_view>

#include "engine/DsTypes.h"

std::string FormatDateTimeText(std::string_view format, TDateTime value);
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
// The date, then the time after a space unless the time of day is midnight.
std::string DateTimeToStr(TDateTime value);
