/*
 * Turns typed texts into settings, and settings into the writers' options and a thread count.
 * Texts that do not read become defaults or a stored problem, so nothing here throws on purpose or
 * stops the run.
 */
#include "frontend/settings.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

bool TSettings::Writes(const TFormat& format) const {
  // A listed format without a Build function does not count as written.
  return format.Build && std::find(OutFormats.begin(), OutFormats.end(), format.Id) != OutFormats.end();
}

void ReadFieldTexts(const TFieldTexts& texts, TSettings& settings) {
  settings.VideoWidth = StrToIntDef(texts.XSize, 320);
  settings.VideoHeight = StrToIntDef(texts.YSize, 240);
  settings.RTSubtitleHeight = StrToIntDef(texts.RTSubHeight, 40);
  settings.Fps = ParseFrameRate(texts.Fps).value_or(kFilmOnNTSC);
  // ReadRetiming clears the problem first, so one left from an earlier reading does not linger.
  settings.Retiming = ReadRetiming(texts.TimeShift, texts.FpsFrom, texts.FpsTo, settings.RetimingProblem);
}

TWriteOptions WriteOptionsOf(const TSettings& settings) {
  TWriteOptions options;
  // The two negative options are inverted here, because the writers' fields state the positive.
  options.DirectMergeOrder = !settings.ReverseMerge;
  options.MergeSRTOverlaps = !settings.NoMergeSRT;
  options.KeepSRTTags = settings.KeepSRTTags;
  options.TTMLProfile = settings.TTMLProfile;
  options.TTMLLang = settings.TTMLLang;
  options.TxtGapMs = settings.TxtGapMs;
  options.VideoWidth = settings.VideoWidth;
  options.RTWindowWidth = settings.VideoWidth;
  options.VideoHeight = settings.VideoHeight;
  options.RTSubtitleHeight = settings.RTSubtitleHeight;
  options.MaxOutputSize = settings.MaxOutputSize;
  return options;
}

std::optional<TFrameRate> ParseFrameRate(std::string_view text) {
  TFrameRate rate;
  if (!ReadFrameRate(text, rate)) return std::nullopt;
  return rate;
}

TRetiming ReadRetiming(std::string_view shift, std::string_view fpsFrom, std::string_view fpsTo,
                       std::string& problem) {
  TRetiming retiming;
  problem.clear();
  const std::string shiftText(shift);
  // An empty shift counts as read and leaves ShiftMs at its default.
  const TShiftRead read = shift.empty() ? TShiftRead::Read : ReadTimeShift(shift, retiming.ShiftMs);
  if (read == TShiftRead::Malformed)
    problem = "The time shift \"" + shiftText + "\" does not read: give milliseconds (1500, 2500ms), seconds (2.5) or [-]hh:mm:ss.mmm";
  if (read == TShiftRead::OutOfRange)
    problem = "The time shift \"" + shiftText + "\" is out of range: give one from -" +
              ClockText(kMaxTimeShift, kPointClock) + " to " + ClockText(kMaxTimeShift, kPointClock) + " (" +
              std::to_string(kMaxTimeShift) + " ms)";
  // The first problem found is kept: a bad shift hides a bad rate, and a bad source rate hides a
  // bad target rate.
  for (const auto& [text, rate] : {std::pair{fpsFrom, &retiming.FpsFrom}, {fpsTo, &retiming.FpsTo}})
    if (problem.empty() && !text.empty() && !ReadFrameRate(text, *rate))
      problem = "The frame rate \"" + std::string(text) +
                "\" does not read: give a rate up to 1000, such as 25, 23.976 or 24000/1001";
  // True when exactly one rate is given; both empty means no rescaling.
  if (problem.empty() && fpsFrom.empty() != fpsTo.empty())
    problem = "Rescaling the times needs both frame rates, the source's and the target's";
  // Parts that did read are dropped too: shift "1500" with a source rate of "25" and no target
  // rate gives no shift either.
  if (!problem.empty()) retiming = {};
  return retiming;
}

int ThreadsOfRun(const TSettings& settings, int files, bool standardInput) {
  // A dry run builds nothing, which is what the workers would do ahead.
  if (settings.ToStandardOutput || standardInput || settings.DryRun) return 1;
  // hardware_concurrency may return 0 when the core count is unknown; the clamp below raises that
  // to 1.
  const int jobs = settings.Jobs > 0 ? settings.Jobs : static_cast<int>(std::thread::hardware_concurrency());
  // Eight jobs for three files give 3. The inner max keeps the upper bound at 1 for no files,
  // since std::clamp is undefined when its upper bound is below its lower.
  return std::clamp(jobs, 1, std::max(files, 1));
}

}  // namespace lanternix
