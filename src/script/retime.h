// Moving and rescaling the times of a whole document: what people do to a
// subtitle besides converting it, when it was timed for another cut or
// another frame rate.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "script/frame_rate.h"
#include "script/script.h"

namespace lanternix {

struct TRetiming {
  int32_t ShiftMs = 0;  // added to every time, after the rescaling
  // Both set: every time is multiplied by FpsFrom / FpsTo, so a script for
  // a 25 fps video plays in time with its 23.976 fps copy. Unset: no rescaling.
  TFrameRate FpsFrom{};
  TFrameRate FpsTo{};

  bool Rescales() const { return FpsFrom.IsSet() && FpsTo.IsSet(); }
  bool Changes() const { return ShiftMs != 0 || Rescales(); }
};

// The largest shift: what [-]hh:mm:ss.mmm can say, 99:59:59.999. One near
// the largest time would move every time of a film past it.
constexpr int32_t kMaxTimeShift = ((99 * 60 + 59) * 60 + 59) * 1000 + 999;

// What retiming could not keep as it was.
struct TRetimeReport {
  int32_t ClampedAtZero = 0;  // items moved before zero
  // Items moved past the largest time, with the time each started at
  // before: the outputs cannot hold them there, and they are clamped to it.
  std::vector<std::pair<int32_t, int32_t>> PastTheEnd;  // index, time
};

// Retimes every timed item, start and end alike; a time that would fall
// below zero or past the largest time is clamped there.
TRetimeReport RetimeScript(TScript& script, const TRetiming& retiming);

// A signed time, at most kMaxTimeShift either way: an integer is
// milliseconds ("-1500", "+250"), and so is one ending in "ms" ("2500ms");
// a number with a point or a comma, or ending in "s", is seconds ("2.5",
// "-1,25", "3s"); and [-]h:mm:ss[.mmm] is a clock time ("-0:00:01.5",
// "+00:00:02,500"). Fractions have at most three places.
enum class TShiftRead { Read, Malformed, OutOfRange };
TShiftRead ReadTimeShift(std::string_view text, int32_t& ms);

}  // namespace lanternix
