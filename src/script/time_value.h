// Time values are signed 32-bit milliseconds; arithmetic on them is checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/records.h"

namespace lanternix {

// The largest time a document holds, 596:31:23.647.
constexpr int32_t kLargestTime = 2147483647;

// Raise EOverflowError when the result leaves the signed 32-bit range.
int32_t CheckedAdd(int32_t a, int32_t b);
int32_t CheckedSub(int32_t a, int32_t b);
int32_t CheckedMul(int32_t a, int32_t b);

// Wide enough for a time times the terms of two frame rates.
__extension__ using TWideInt = __int128;
// n / d to the nearest whole number, halves up (d > 0). Every time taken to
// a coarser unit, or reached from frames, is rounded so: truncating loses up
// to a whole unit, and 0:36:48.998 would print as 0:36:48.99.
TWideInt RoundedQuotient(TWideInt n, TWideInt d);

// "h:mm:ss.ff" (hours of one to three digits, "." or "," before one to
// three digits of a fraction), as SubRip and SubStation files write their
// hundreds of thousands of times, read to what TScript::StrToTimeValue gives
// for it without its work. False for any other text, and for a time beyond
// the range, which the general reader reports.
bool ReadClockTime(std::string_view s, int32_t& time);

// How a format writes a time: hours, minutes and seconds, then a fraction.
enum class TTimeUnit : uint8_t { Second, Centisecond, Millisecond };
enum class TTimeRounding : uint8_t {
  Nearest,   // halves up, carrying into the seconds and on
  Truncate,  // the unit begun
};
struct TClockForm {
  // At least this many hour digits; 0 leaves the hours and their colon out
  // while there are none.
  int HourDigits = 2;
  char Separator = '.';  // before the fraction; none follows whole seconds
  TTimeUnit Unit = TTimeUnit::Millisecond;
  TTimeRounding Rounding = TTimeRounding::Nearest;
};
// "00:01:02,345" as SubRip writes it, and as the log quotes times.
inline constexpr TClockForm kCommaClock{.Separator = ','};
// "00:01:02.345" as WebVTT and RealText write it.
inline constexpr TClockForm kPointClock{.Separator = '.'};
// "0:01:02.35": SubStation times are hundredths, the nearest one, since
// truncating loses up to a whole one (0:36:48.998 is 0:36:49.00).
inline constexpr TClockForm kSubStationClock{.HourDigits = 1, .Unit = TTimeUnit::Centisecond};

// A time in milliseconds in the given form. A negative time keeps its sign
// in every field it reaches ("00:00:-01,-500"), as outputs have always
// shown the few negative times a writer meets.
std::string ClockText(int32_t ms, const TClockForm& form);
// Appends what ClockText gives, without building a string: writers print
// hundreds of thousands of times.
void AppendClock(std::string& out, int32_t ms, const TClockForm& form);

// The current local date and time as a day count.
TDateTime NowDateTime();
// Local date-time as a day count, from seconds since the Unix epoch.
TDateTime UnixTimeToDateTime(int64_t unixSeconds);
// 24-hour "hh:mm:ss" of the current local time: log lines read the same everywhere.
std::string TimeOfDayText();

}  // namespace lanternix
