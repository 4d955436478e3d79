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

// Kinds 0..4: plain ms, seconds.ms, MM:SS.ms, HH:MM:SS.ms, H:MM:SS.cc (the
// nearest centisecond).
std::string TimeValueToStr(int32_t value, int kind, char separator);
// Appends what TimeValueToStr gives, without a format string for times of 0
// or more in kinds 3 and 4: writers print hundreds of thousands of them.
void AppendTimeValue(std::string& out, int32_t value, int kind, char separator);

// The current local date and time as a day count.
TDateTime NowDateTime();
// Local date-time as a day count, from seconds since the Unix epoch.
TDateTime UnixTimeToDateTime(int64_t unixSeconds);
// 24-hour "hh:mm:ss" of the current local time: log lines read the same everywhere.
std::string TimeOfDayText();

}  // namespace lanternix
