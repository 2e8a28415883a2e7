#include "engine/DsDateText.h"

#include <cstdint>

#include "engine/DsLocale.h"
#include "engine/DsValues.h"

namespace {

void AppendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// Length of the run of `c` starting at i.
std::size_t RunLength(std::string_view text, std::size_t i) {
  std::size_t n = 1;
  while (i + n < text.size() && (text[i + n] | 0x20) == (text[i] | 0x20)) ++n;
  return n;
}

}  // namespace

std::string FormatDateTimeText(std::string_view format, TDateTime value) {
  std::int32_t day = 0;
  std::int32_t ms = 0;
  DateTimeToTimeStamp(value, day, ms);
  int year = 0;
  int month = 0;
  int dayOfMonth = 0;
  DecodeDayNumber(day, year, month, dayOfMonth);
  const int hour = ms / 3600000;
  const int minute = ms / 60000 % 60;
  const int second = ms / 1000 % 60;
  const TDsLocaleSettings& locale = TDsLocale::Settings();

  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    const std::size_t run = RunLength(format, i);
    const int width = run >= 2 ? 2 : 1;
    switch (c | 0x20) {
      case 'd':
        AppendNumber(out, dayOfMonth, width);
        break;
      case 'm':
        AppendNumber(out, month, width);
        break;
      case 'h':
        AppendNumber(out, hour, width);
        break;
      case 'n':
        AppendNumber(out, minute, width);
        break;
      case 's':
        AppendNumber(out, second, width);
        break;
      case 'y':
        if (run >= 3)
          AppendNumber(out, year, 4);
        else
          AppendNumber(out, year % 100, 2);
        break;
      default:
        if (c == '/')
          out += locale.DateSeparator;
        else if (c == ':')
          out += locale.TimeSeparator;
        else
          out += c;
        i += 1;
        continue;
    }
    i += run;
  }
  return out;
}

std::string DateToStr(TDateTime value) {
  return FormatDateTimeText(TDsLocale::Settings().ShortDateFormat, value);
}

std::string TimeToStr(TDateTime value) {
  return FormatDateTimeText(TDsLocale::Settings().ShortTimeFormat, value);
}

std::string DateTimeToStr(TDateTime value) {
  std::int32_t day = 0;
  std::int32_t ms = 0;
  DateTimeToTimeStamp(value, day, ms);
  std::string text = DateToStr(value);
  if (ms != 0) text += ' ' + TimeToStr(value);
  return text;
}
