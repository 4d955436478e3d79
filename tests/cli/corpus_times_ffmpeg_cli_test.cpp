// The corpus's MicroDVD and ASS files converted by the command line: our
// SubRip holds the times ffmpeg reads from the sources, to the millisecond,
// and ffmpeg reads our ASS of a MicroDVD file at their nearest centiseconds.
// The MicroDVD files run for an hour, long enough for a rate taken as the
// decimal 23.976, or a time truncated, to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "formats/peer_entries.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

using TTimes = std::vector<std::pair<int32_t, int32_t>>;  // start, end; sorted

TTimes TimesOf(const std::vector<TPeerEntry>& entries) {
  TTimes times;
  for (const TPeerEntry& e : entries) times.emplace_back(e.Start, e.End);
  std::sort(times.begin(), times.end());
  return times;
}

// Read from the file itself: ffmpeg would drop the cues that repeat another.
TTimes SubRipTimes(const std::string& path) {
  TTimes times;
  for (const std::string& line : SplitLines(ReadFile(path))) {
    const size_t arrow = line.find(" --> ");
    if (arrow == std::string::npos) continue;
    times.emplace_back(SrtClock(line.substr(0, arrow)), SrtClock(line.substr(arrow + 5)));
  }
  std::sort(times.begin(), times.end());
  return times;
}

// ffmpeg rounds a duration apart from its start, so its ends may lie a
// millisecond from the end frame's time. Each frame the source names is
// asked for as the start of a subtitle of its own, which is the frame's
// time; the text is the frame. ffmpeg is told our default rate.
TTimes FfmpegFrameTimes(const std::string& source, const TempDir& dir) {
  const std::regex entry(R"(^\s*\{(\d+)\}\{(\d+)\})");
  std::vector<std::pair<int32_t, int32_t>> frames;
  std::string copy;
  for (const std::string& line : SplitLines(ReadFile(source))) {
    std::smatch m;
    if (!std::regex_search(line, m, entry)) continue;
    frames.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    for (const int32_t f : {frames.back().first, frames.back().second})
      copy += "{" + std::to_string(f) + "}{" + std::to_string(f + 1) + "}" + std::to_string(f) + "\n";
  }
  WriteFile(dir / "frames.sub", copy);
  std::map<int32_t, int32_t> timeOf;
  for (const TPeerEntry& e : FfmpegEntries(dir / "frames.sub", {"-subfps", "24000/1001"}))
    timeOf[std::stoi(e.Text)] = e.Start;
  TTimes times;
  for (const auto& [start, end] : frames) times.emplace_back(timeOf.at(start), timeOf.at(end));
  std::sort(times.begin(), times.end());
  return times;
}

// Converts a source to SubRip and ASS in dir/out; the outputs' path without their extensions.
std::string Converted(const std::string& source, const TempDir& dir) {
  const RunResult r = RunCli({"-q", "--no-merge", "-t", "srt,ass", "-o", dir / "out", source});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  return dir / ("out/" + std::filesystem::path(source).stem().string());
}

// The nearest centisecond, halves up, as an ASS output holds a time.
TTimes ToCentiseconds(TTimes times) {
  for (auto& [start, end] : times) {
    start = (start + 5) / 10 * 10;
    end = (end + 5) / 10 * 10;
  }
  return times;
}

// Every entry shows text, so SubRip holds them all.
void ExpectMicroDVDAtTheFramesTimes(const std::string& source) {
  SCOPED_TRACE(source);
  TempDir dir;
  const std::string ours = Converted(source, dir);
  const TTimes frames = FfmpegFrameTimes(source, dir);
  EXPECT_EQ(SubRipTimes(ours + ".srt"), frames);
  EXPECT_EQ(TimesOf(FfmpegEntries(ours + ".ass")), ToCentiseconds(frames));
}

// An event with nothing to show is left out of SubRip; ffmpeg's texts,
// which keep comments and \h, do not count here.
void ExpectASSAtTheEventsTimes(const std::string& source) {
  SCOPED_TRACE(source);
  TempDir dir;
  const TTimes got = SubRipTimes(Converted(source, dir) + ".srt");
  const TTimes want = TimesOf(FfmpegEntries(source));
  EXPECT_TRUE(std::includes(want.begin(), want.end(), got.begin(), got.end()));
}

TEST(CorpusTimesFfmpegCli, OurOutputsOfMicroDVDAndASSFilesAreAtTheTimesFfmpegReads) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  if (CorpusDir("sub").empty() || CorpusDir("ass").empty()) GTEST_SKIP() << "the corpus is not there";
  for (const auto& entry : CorpusFiles("sub")) ExpectMicroDVDAtTheFramesTimes(entry.path().string());
  for (const auto& entry : CorpusFiles("ass")) ExpectASSAtTheEventsTimes(entry.path().string());
}

}  // namespace
}  // namespace lanternix::test
