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
  if (retiming.Rescales()) time = RoundedQuotient(time * from.Num * to.Den, TWideInt{from.Den} * to.Num);
  time += retiming.ShiftMs;
  clamped.AtZero |= time < 0;
  clamped.AtEnd |= time > kLatest;
  return static_cast<int64_t>(std::clamp<TWideInt>(time, 0, kLatest));
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits as a number no larger than limit.
bool ReadBounded(std::string_view digits, int64_t limit, int64_t& value) {
  if (!AllDigits(digits)) return false;
  value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > limit) return false;
  }
  return true;
}

// "h:mm:ss" with an optional fraction of one to three digits.
bool ReadClockTime(std::string_view text, int64_t& ms) {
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
  for (size_t i = fraction.size(); i < 3; ++i) part *= 10;
  ms = ((hours * 60 + minutes) * 60 + seconds) * 1000 + part;
  return true;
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
    if (item.Length >= 0)
      item.Length = static_cast<int32_t>(Retimed(int64_t{item.Time} + item.Length, retiming, clamped) - start);
    if (clamped.AtEnd) report.PastTheEnd.emplace_back(i, item.Time);
    item.Time = static_cast<int32_t>(start);
    report.ClampedAtZero += clamped.AtZero;
  }
  return report;
}

// Digits past the range are out of range, however many there are.
TShiftRead ReadTimeShift(std::string_view text, int32_t& ms) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  int64_t value = 0;
  const bool clock = text.find(':') != std::string_view::npos;
  if (!clock && AllDigits(text) && !ReadBounded(text, kMaxTimeShift, value)) return TShiftRead::OutOfRange;
  if (!(clock ? ReadClockTime(text, value) : ReadBounded(text, kMaxTimeShift, value))) return TShiftRead::Malformed;
  if (value > kMaxTimeShift) return TShiftRead::OutOfRange;
  ms = static_cast<int32_t>(negative ? -value : value);
  return TShiftRead::Read;
}

}  // namespace lanternix
