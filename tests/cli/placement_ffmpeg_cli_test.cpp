// Our SubRip and ASS as a player draws them: ffmpeg's subtitles filter
// (libass) renders our outputs over a blank video, one frame a second, each
// frame inside one cue. Where the lit pixels lie must be where the source
// placed that cue, and an italic cue must not be drawn as its upright twin
// is: a writer can keep every word and still lose both.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

constexpr int kWidth = 640, kHeight = 360;

enum class TPlace { Top, Middle, Bottom, TopLeft, TopRight };

// The fixture's cue that the frame of that second falls in.
struct TPlacedCue {
  int second;
  TPlace place;
  const char* what;
};

// tests/data/placement/placed.srt
const TPlacedCue kSubRipCues[] = {
    {1, TPlace::Top, "{\\an8}"},       {2, TPlace::Bottom, "no code"},     {5, TPlace::TopLeft, "{\\an7}"},
    {6, TPlace::TopRight, "{\\an9}"},  {7, TPlace::Middle, "{\\an5}"},
};
// tests/data/placement/placed.ass
const TPlacedCue kSubStationCues[] = {
    {1, TPlace::Top, "style with Alignment 8"}, {2, TPlace::Top, "\\an8"},        {3, TPlace::Bottom, "Default style"},
    {6, TPlace::TopLeft, "\\an7"},              {7, TPlace::TopRight, "\\an9"},   {8, TPlace::Middle, "\\an5"},
};

// The seconds of an italic cue and of its upright twin, same text, same place.
struct TTwins {
  int italic, upright;
};
constexpr TTwins kSubRipTwins = {3, 4};
constexpr TTwins kSubStationTwins = {4, 5};

using TFrame = std::string;  // kWidth * kHeight grey bytes

// The frames at 0, 1, 2 ... seconds up to the last one asked for.
std::vector<TFrame> Frames(const std::string& subtitles, int lastSecond, const TempDir& dir) {
  const std::string raw = dir / "frames.raw";
  // The filter's argument is itself parsed: quoted, a path's ":" stays a path.
  const RunResult r = Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "color=c=black:s=640x360:r=1:d=" + std::to_string(lastSecond + 1), "-vf",
                           "subtitles='" + subtitles + "'", "-f", "rawvideo", "-pix_fmt", "gray", raw});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  const std::string bytes = ReadFile(raw);
  std::vector<TFrame> frames;
  for (size_t at = 0; at + kWidth * kHeight <= bytes.size(); at += kWidth * kHeight)
    frames.push_back(bytes.substr(at, kWidth * kHeight));
  EXPECT_EQ(static_cast<int>(frames.size()), lastSecond + 1) << subtitles;
  return frames;
}

// The box around the lit pixels; the outline and shadow are darker than the
// glyphs, so the box is the glyphs'.
struct TBox {
  int top = kHeight, bottom = -1, left = kWidth, right = -1;
  bool Empty() const { return bottom < 0; }
};

TBox LitBox(const TFrame& frame) {
  TBox box;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (static_cast<unsigned char>(frame[y * kWidth + x]) > 128) {
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
      }
  return box;
}

::testing::AssertionResult DrawnAt(const TBox& box, TPlace place) {
  if (box.Empty()) return ::testing::AssertionFailure() << "nothing drawn";
  const bool top = box.bottom < kHeight / 3, bottom = box.top >= kHeight * 2 / 3;
  const bool middle = box.top >= kHeight / 3 && box.bottom < kHeight * 2 / 3;
  const bool left = box.right < kWidth / 2, right = box.left >= kWidth / 2;
  const bool centred = !left && !right;
  bool ok = false;
  switch (place) {
    case TPlace::Top: ok = top && centred; break;
    case TPlace::Middle: ok = middle && centred; break;
    case TPlace::Bottom: ok = bottom && centred; break;
    case TPlace::TopLeft: ok = top && left; break;
    case TPlace::TopRight: ok = top && right; break;
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn in rows " << box.top << ".." << box.bottom << " and columns "
                                       << box.left << ".." << box.right << " of " << kWidth << "x" << kHeight;
}

int LastSecond(const std::vector<TPlacedCue>& cues, TTwins twins) {
  int last = std::max(twins.italic, twins.upright);
  for (const TPlacedCue& c : cues) last = std::max(last, c.second);
  return last;
}

void ExpectPlaced(const std::vector<TFrame>& frames, const std::vector<TPlacedCue>& cues, const std::string& output) {
  for (const TPlacedCue& c : cues) {
    if (c.second >= static_cast<int>(frames.size())) continue;
    EXPECT_TRUE(DrawnAt(LitBox(frames[c.second]), c.place)) << output << ", the cue placed by " << c.what;
  }
}

void ExpectSlanted(const std::vector<TFrame>& frames, TTwins twins, const std::string& output) {
  if (std::max(twins.italic, twins.upright) >= static_cast<int>(frames.size())) return;
  EXPECT_FALSE(LitBox(frames[twins.italic]).Empty()) << output;
  EXPECT_NE(frames[twins.italic], frames[twins.upright]) << output << ": the italic cue is drawn upright";
}

// Our SubRip keeps its italics only with --srt-tags; placement it keeps either way.
std::string Converted(const std::string& source, const std::string& format, const TempDir& dir) {
  const RunResult r = RunCli({"-q", "--srt-tags", "-t", format, "-o", dir / "out", DataPath("placement/" + source)});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  return dir / ("out/placed." + format);
}

TEST(PlacementFfmpegCli, SubRipPlacementAndItalicsSurviveIntoSubRipAndASS) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::vector<TPlacedCue> cues(std::begin(kSubRipCues), std::end(kSubRipCues));
  for (const char* format : {"srt", "ass"}) {
    TempDir dir;
    const std::vector<TFrame> frames =
        Frames(Converted("placed.srt", format, dir), LastSecond(cues, kSubRipTwins), dir);
    ExpectPlaced(frames, cues, std::string("SubRip to ") + format);
    ExpectSlanted(frames, kSubRipTwins, std::string("SubRip to ") + format);
  }
}

TEST(PlacementFfmpegCli, SubStationPlacementAndItalicsSurviveIntoASS) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::vector<TPlacedCue> cues(std::begin(kSubStationCues), std::end(kSubStationCues));
  TempDir dir;
  const std::vector<TFrame> frames = Frames(Converted("placed.ass", "ass", dir), LastSecond(cues, kSubStationTwins), dir);
  ExpectPlaced(frames, cues, "ASS to ASS");
  ExpectSlanted(frames, kSubStationTwins, "ASS to ASS");
}

TEST(PlacementFfmpegCli, SubStationItalicsSurviveIntoSubRip) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  TempDir dir;
  const std::vector<TFrame> frames = Frames(Converted("placed.ass", "srt", dir), kSubStationTwins.upright, dir);
  ExpectSlanted(frames, kSubStationTwins, "ASS to SubRip");
}

TEST(PlacementFfmpegCli, SubStationPlacementSurvivesIntoSubRip) {
  if (!HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::vector<TPlacedCue> cues(std::begin(kSubStationCues), std::end(kSubStationCues));
  TempDir dir;
  const std::vector<TFrame> frames = Frames(Converted("placed.ass", "srt", dir), LastSecond(cues, kSubStationTwins), dir);
  ExpectPlaced(frames, cues, "ASS to SubRip");
}

}  // namespace
}  // namespace lanternix::test
