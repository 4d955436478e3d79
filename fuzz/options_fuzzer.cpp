// libFuzzer entry point for the write options: the first bytes of an input
// pick the reader and the options (merge order, merging off, the video and
// RealText sizes, the output size limit, a shift up to the ends of the time
// range), the rest is the file. Every
// writer then builds the document with those options, in memory. An input
// that makes a writer's cost grow faster than its output trips the
// per-input time limit the runner sets.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "robustness/exercise.h"
#include "script/retime.h"

namespace {

constexpr size_t kOptionBytes = 7;

const std::vector<const lanternix::TFormat*>& Readers() {
  static const std::vector<const lanternix::TFormat*> readers = [] {
    std::vector<const lanternix::TFormat*> found;
    for (const lanternix::TFormat& format : lanternix::Formats())
      if (format.Reads()) found.push_back(&format);
    return found;
  }();
  return readers;
}

// Sizes from a byte: 0 and negative ones included, which the window's fields
// can give when the user types them.
int32_t Size(uint8_t byte) { return static_cast<int32_t>(static_cast<int8_t>(byte)) * 16; }

// From the largest shift back to the largest ahead, both ends included: the
// times they push past the range are what the writers must still print.
int32_t Shift(uint8_t byte) {
  const int32_t steps = std::clamp<int32_t>(static_cast<int8_t>(byte), -127, 127);
  if (steps == 127 || steps == -127) return steps / 127 * lanternix::kMaxTimeShift;
  return steps * (lanternix::kMaxTimeShift / 127);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return 0;
  const lanternix::TFormat& reader = *Readers()[data[0] % Readers().size()];
  lanternix::TWriteOptions options;
  options.DirectMergeOrder = (data[1] & 1) != 0;
  options.MergeSRTOverlaps = (data[1] & 2) != 0;
  options.KeepSRTTags = (data[1] & 4) != 0;
  options.VideoWidth = options.RTWindowWidth = Size(data[2]);
  options.VideoHeight = Size(data[3]);
  options.RTSubtitleHeight = Size(data[4]);
  // From 1 KiB to 2 MiB: small limits reach the writers' stops, large ones their whole outputs.
  options.MaxOutputSize = uint64_t{1024} << (data[5] % 12);
  lanternix::robust::ReadAndWriteAll(reader, {reinterpret_cast<const char*>(data) + kOptionBytes, size - kOptionBytes},
                                     options, Shift(data[6]));
  return 0;
}
