// Advanced SubStation Alpha files we write, against ffmpeg and libass as
// peers: ffmpeg reads the same events from our file as from the source
// (`ffmpeg -i FILE -f ass -`), and libass draws the same pictures of both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/file_io.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// A Dialogue line as ffmpeg writes it back; margins as numbers, since
// writers pad them differently.
struct TPeerEvent {
  std::string Layer, Start, End, Style, Name;
  int32_t MarginL = 0, MarginR = 0, MarginV = 0;
  std::string Effect, Text;

  auto Key() const { return std::tie(Start, End, Layer, Style, Name, MarginL, MarginR, MarginV, Effect, Text); }
  bool operator<(const TPeerEvent& other) const { return Key() < other.Key(); }
  bool operator==(const TPeerEvent& other) const { return Key() == other.Key(); }
};

std::ostream& operator<<(std::ostream& os, const TPeerEvent& e) {
  return os << e.Layer << "," << e.Start << "," << e.End << "," << e.Style << "," << e.Name << "," << e.MarginL
            << "," << e.MarginR << "," << e.MarginV << "," << e.Effect << "," << e.Text;
}

TPeerEvent ParseDialogue(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = line.find(':') + 1;
  while (fields.size() < 9) {
    const size_t comma = line.find(',', from);
    fields.push_back(line.substr(from, comma - from));
    from = comma == std::string::npos ? line.size() : comma + 1;
  }
  return {Trim(fields[0]), fields[1], fields[2], fields[3], fields[4], StrToIntDef(fields[5], -1),
          StrToIntDef(fields[6], -1), StrToIntDef(fields[7], -1), fields[8], line.substr(from)};
}

// The events ffmpeg reads from a file, in an order that does not depend on
// how a writer orders events of the same start.
std::vector<TPeerEvent> FfmpegEvents(const std::string& path) {
  const test::RunResult r = test::Run({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "ass", "-"});
  EXPECT_EQ(r.ExitCode, 0) << path << ": " << r.Err;
  std::vector<TPeerEvent> events;
  for (const std::string& line : SplitLines(r.Out))
    if (line.rfind("Dialogue:", 0) == 0) events.push_back(ParseDialogue(line));
  std::sort(events.begin(), events.end());
  return events;
}

// Reads a file with our reader and writes it as ASS into dir.
std::string WrittenBack(const std::string& source, const test::TempDir& dir) {
  TScript s;
  test::ReadLines(s, "ass", SplitLines(ReadFileBytes(source)), {"ASS0", 0});
  const std::string path = dir / ("ours-" + FileNamePart(source));
  test::Save(s, "ass", path, 1);
  return path;
}

TEST(ASSFfmpeg, ReadsTheSameEventsFromOurFileAsFromTheSource) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string corpus = test::CorpusDir("ass");
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  test::TempDir dir;
  std::vector<std::string> sources = {test::DataPath("ass/signs_karaoke.ass")};
  for (const auto& entry : test::CorpusFiles("ass")) sources.push_back(entry.path().string());
  for (const std::string& source : sources) {
    const std::vector<TPeerEvent> want = FfmpegEvents(source);
    const std::vector<TPeerEvent> got = FfmpegEvents(WrittenBack(source, dir));
    ASSERT_EQ(got.size(), want.size()) << source;
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << source << " event " << k;
  }
}

// One frame as libass draws the file over black, as raw RGB bytes; ten
// frames a second are enough to reach the time.
std::string Frame(const std::string& path, double seconds, double length) {
  const test::RunResult r = test::Run(
      {"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "color=c=black:s=640x360:r=10:d=" + std::to_string(length),
       "-vf", "subtitles=" + path, "-ss", std::to_string(seconds), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
       "rgb24", "-"});
  EXPECT_EQ(r.ExitCode, 0) << path << ": " << r.Err;
  return r.Out;
}

// The share of bytes that differ by more than a rounding step.
double Difference(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i)
    differing += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 2;
  return static_cast<double>(differing) / static_cast<double>(a.size());
}

// Frames with signs, karaoke, positions, several styles and two lines: the
// source and our file look the same, byte for byte or within a thousandth
// of the picture.
TEST(ASSFfmpeg, LibassDrawsOurFileAsTheSource) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string corpus = test::CorpusDir("ass");
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  struct Case { std::string source; double length; std::vector<double> times; };
  const Case cases[] = {
      {corpus + "/jellyfin__example.ass", 5, {2, 4.5}},
      {corpus + "/subforge__railgun_op.ass", 21, {12.9, 20}},
      {test::DataPath("ass/signs_karaoke.ass"), 8, {2, 5.2, 6.5}},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    const std::string ours = WrittenBack(c.source, dir);
    for (double t : c.times) {
      const std::string want = Frame(c.source, t, c.length);
      const std::string got = Frame(ours, t, c.length);
      ASSERT_EQ(want.size(), 640u * 360u * 3u) << c.source << " at " << t;
      // A frame with nothing drawn would prove nothing.
      EXPECT_NE(want, std::string(want.size(), '\0')) << c.source << " at " << t;
      EXPECT_LE(Difference(want, got), 0.001) << c.source << " at " << t;
    }
  }
}

}  // namespace
}  // namespace lanternix
