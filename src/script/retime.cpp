/*
 * Moves and rescales the times of a script's items, and turns the text of a shift into
 * milliseconds. RetimeScript sends the start and the end of each timed item through Retimed, which
 * computes in TWideInt and clamps, then derives the length from the two results. ReadTimeShift
 * takes off the sign, lets the punctuation choose between clock time, seconds and plain
 * milliseconds, and puts the sign back last, so the helpers below it see unsigned text.
 */
#include "script/retime.h"

#include <algorithm>
#include <limits>
#include <string>

#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

constexpr int64_t kLatest = std::numeric_limits<int32_t>::max();

// Which end of the range a time was clamped at.
struct TClamped {
  bool AtZero = false;
  bool AtEnd = false;
};

// Whole milliseconds within [0, INT32_MAX].
int64_t Retimed(int64_t ms, const TRetiming& retiming, TClamped& clamped) {
  const TFrameRate& from = retiming.FpsFrom;
  const TFrameRate& to = retiming.FpsTo;
  TWideInt time = ms;
  // One division after all the products means one rounding.
  if (retiming.Rescales()) time = RoundedQuotient(time * from.Num * to.Den, TWideInt{from.Den} * to.Num);
  time += retiming.ShiftMs;
  // The flags are only ever set here, so one TClamped can gather both ends of an item.
  clamped.AtZero |= time < 0;
  clamped.AtEnd |= time > kLatest;
  return static_cast<int64_t>(std::clamp<TWideInt>(time, 0, kLatest));
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits as a number no larger than limit.
bool ReadBounded(std::string_view digits, int64_t limit, int64_t& value) {
  // Also turns away empty text and a second sign.
  if (!AllDigits(digits)) return false;
  value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so value cannot overflow however long the text is.
    if (value > limit) return false;
  }
  return true;
}

// "h:mm:ss" with an optional fraction of one to three digits.
bool ReadClockTime(std::string_view text, int64_t& ms) {
  // Without a first colon, colon1 + 1 wraps to 0 and the second search finds nothing either.
  const size_t colon1 = text.find(':'), colon2 = text.find(':', colon1 + 1);
  if (colon2 == std::string_view::npos) return false;
  const size_t point = text.find_first_of(".,", colon2);
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  int64_t hours = 0, minutes = 0, seconds = 0, part = 0;
  if (!ReadBounded(text.substr(0, colon1), 1000000, hours) ||
      colon2 - colon1 != 3 || !ReadBounded(text.substr(colon1 + 1, 2), 59, minutes) ||
      text.substr(colon2 + 1, point - colon2 - 1).size() != 2 ||
      !ReadBounded(text.substr(colon2 + 1, 2), 59, seconds))
    return false;
  if (point != std::string_view::npos && (fraction.size() > 3 || !ReadBounded(fraction, 999, part)))
    return false;
  // Scales by the places given: "5" is 500 ms, "05" is 50 ms.
  for (size_t i = fraction.size(); i < 3; ++i) part *= 10;
  ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + part;
  return true;
}

enum class TNumberRead { Read, Malformed, TooLarge };

// "2500ms", or seconds: "2.5", "2,5", "2.5s", "3s", with at most three
// places, as a clock's fraction has.
TNumberRead ReadSeconds(std::string_view text, int64_t& ms) {
  // Must come before the test for "s", which "ms" would pass too.
  if (text.ends_with("ms")) {
    text.remove_suffix(2);
    if (!AllDigits(text)) return TNumberRead::Malformed;
    return ReadBounded(text, kMaxTimeShift, ms) ? TNumberRead::Read : TNumberRead::TooLarge;
  }
  if (text.ends_with('s')) text.remove_suffix(1);
  const size_t point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  int64_t seconds = 0, part = 0;
  if (!AllDigits(whole) || (point != std::string_view::npos && (fraction.size() > 3 || !AllDigits(fraction))))
    return TNumberRead::Malformed;
  // The limit is 359999 whole seconds; with a fraction of 999 that is exactly kMaxTimeShift, so
  // the sum needs no check.
  if (!ReadBounded(whole, kMaxTimeShift / 1000, seconds)) return TNumberRead::TooLarge;
  if (!fraction.empty()) ReadBounded(fraction, 999, part);
  for (size_t i = fraction.size(); i < 3; ++i) part *= 10;
  ms = seconds * 1000 + part;
  return TNumberRead::Read;
}

}  // namespace

TRetimeReport RetimeScript(TScript& script, const TRetiming& retiming) {
  TRetimeReport report;
  if (!retiming.Changes()) return report;
  for (int32_t i = 0; i < script.Count(); ++i) {
    TScriptItem& item = script.Item(i);
    if (item.Time == NoTimeValue) continue;
    TClamped clamped;
    const int64_t start = Retimed(item.Time, retiming, clamped);
    // Both ends are retimed, not the length, so items that touched still touch after rounding.
    // Start 500, length 2000 and shift -1000 give 0 to 1500, length 1500.
    if (item.Length >= 0)
      item.Length = static_cast<int32_t>(Retimed(int64_t{item.Time} + item.Length, retiming, clamped) - start);
    // An item whose end alone passes the limit is listed too.
    if (clamped.AtEnd) report.PastTheEnd.emplace_back(i, item.Time);
    // Stored last, since the length and the report need the old time.
    item.Time = static_cast<int32_t>(start);
    report.ClampedAtZero += clamped.AtZero;
  }
  return report;
}

// Digits past the range are out of range, however many there are. A bare
// integer stays milliseconds: scripts written for the earlier options give
// "--shift 1500" and mean 1.5 s.
TShiftRead ReadTimeShift(std::string_view text, int32_t& ms) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  int64_t value = 0;
  bool read = false;
  // Colons are looked for first because a clock time may hold a point as well.
  if (text.find(':') != std::string_view::npos) {
    read = ReadClockTime(text, value);
  } else if (text.find_first_of(".,") != std::string_view::npos || text.ends_with('s')) {
    const TNumberRead number = ReadSeconds(text, value);
    if (number == TNumberRead::TooLarge) return TShiftRead::OutOfRange;
    read = number == TNumberRead::Read;
  } else {
    if (AllDigits(text) && !ReadBounded(text, kMaxTimeShift, value)) return TShiftRead::OutOfRange;
    read = ReadBounded(text, kMaxTimeShift, value);
  }
  if (!read) return TShiftRead::Malformed;
  // Only a clock time can still be too large here: "100:00:00" is 360000000, one more than
  // kMaxTimeShift.
  if (value > kMaxTimeShift) return TShiftRead::OutOfRange;
  ms = static_cast<int32_t>(negative ? -value : value);
  return TShiftRead::Read;
}

}  // namespace lanternix
