#include "frontend/settings.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

bool TConvertSettings::Writes(const TFormat& format) const {
  return format.Build && std::find(OutFormats.begin(), OutFormats.end(), format.Id) != OutFormats.end();
}

TWriteOptions WriteOptionsOf(const TConvertSettings& settings) {
  TWriteOptions options;
  options.DirectMergeOrder = !settings.Options[kOptReverseMerge];
  options.MergeSRTOverlaps = !settings.Options[kOptNoMergeSRT];
  options.KeepSRTTags = settings.Options[kOptKeepSRTTags];
  options.VideoWidth = StrToIntDef(settings.XSize, 320);
  options.RTWindowWidth = options.VideoWidth;
  options.VideoHeight = StrToIntDef(settings.YSize, 240);
  options.RTSubtitleHeight = StrToIntDef(settings.RTSubHeight, 40);
  options.MaxOutputSize = settings.MaxOutputSize;
  return options;
}

std::optional<TFrameRate> ParseFrameRate(std::string_view text) {
  TFrameRate rate;
  if (!ReadFrameRate(text, rate)) return std::nullopt;
  return rate;
}

TRetiming RetimingOf(const TConvertSettings& settings, std::string& problem) {
  TRetiming retiming;
  problem.clear();
  const TShiftRead shift = settings.TimeShift.empty() ? TShiftRead::Read : ReadTimeShift(settings.TimeShift, retiming.ShiftMs);
  if (shift == TShiftRead::Malformed)
    problem = "The time shift \"" + settings.TimeShift + "\" does not read: give milliseconds or [-]hh:mm:ss.mmm";
  if (shift == TShiftRead::OutOfRange)
    problem = "The time shift \"" + settings.TimeShift + "\" is out of range: give one from -" +
              TimeValueToStr(kMaxTimeShift, 3, '.') + " to " + TimeValueToStr(kMaxTimeShift, 3, '.') + " (" +
              std::to_string(kMaxTimeShift) + " ms)";
  for (const auto& [text, rate] : {std::pair{&settings.FpsFrom, &retiming.FpsFrom}, {&settings.FpsTo, &retiming.FpsTo}})
    if (problem.empty() && !text->empty() && !ReadFrameRate(*text, *rate))
      problem = "The frame rate \"" + *text + "\" does not read: give a rate up to 1000, such as 25, 23.976 or 24000/1001";
  if (problem.empty() && settings.FpsFrom.empty() != settings.FpsTo.empty())
    problem = "Rescaling the times needs both frame rates, the source's and the target's";
  if (!problem.empty()) retiming = {};
  return retiming;
}

int ThreadsOfRun(const TConvertSettings& settings, int files, bool standardInput) {
  if (settings.ToStandardOutput || standardInput) return 1;
  const int jobs = settings.Jobs > 0 ? settings.Jobs : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(jobs, 1, std::max(files, 1));
}

TRunSettings TRunSettings::Of(TConvertSettings controls) {
  TRunSettings run;
  run.WriteOptions = WriteOptionsOf(controls);
  run.Retiming = RetimingOf(controls, run.RetimingProblem);
  const TFormat* named = FindFormat(controls.InputFormat);
  run.NamedReader = named && named->Read ? named : nullptr;
  run.Controls = std::move(controls);
  return run;
}

}  // namespace lanternix
