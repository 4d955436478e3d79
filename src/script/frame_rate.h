// Frame rates as exact fractions, and the times of frames. Video made for
// NTSC runs at 24000 frames in 1001 seconds where people write 23.976: a
// time reached through the decimal drifts by 3.6 ms an hour.
#pragma once

#include <cstdint>
#include <string_view>

namespace lanternix {

struct TFrameRate {
  int64_t Num = 0;  // frames; 0: no rate
  int64_t Den = 1;  // in this many seconds

  bool IsSet() const { return Num > 0 && Den > 0; }
  friend bool operator==(const TFrameRate&, const TFrameRate&) = default;
};

// Film on NTSC video, what a MicroDVD file without a rate of its own is taken to count.
inline constexpr TFrameRate kFilmOnNTSC{24000, 1001};

// A positive rate up to 1000: "25", "23.976", "29,97" or a fraction as
// ffmpeg writes it, "24000/1001". A decimal that is an NTSC rate n*1000/1001
// to two or more places (23.976 or 23.98, 29.97, 47.952, 59.94, 119.88) is
// that rate exactly, as video tools take it.
bool ReadFrameRate(std::string_view text, TFrameRate& rate);

// The millisecond a frame starts at, the nearest one; false past the time range.
bool FrameTime(int32_t frame, const TFrameRate& rate, int32_t& ms);

}  // namespace lanternix
