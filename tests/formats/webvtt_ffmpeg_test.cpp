// Real WebVTT files side by side with ffmpeg: what ffmpeg reads from the
// source, from our SubRip of it and from our WebVTT of it must be the same
// cues, times and words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/peer_entries.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

namespace fs = std::filesystem;

// ffmpeg 5.1 reads no cue at all from a file with a STYLE block or with a
// line of blanks, which browsers and the WebVTT rules read past. Its copy
// of the source leaves those out; the cues stay as they are.
std::string ForFfmpeg(const std::string& source) {
  std::string out;
  bool inStyle = false;
  for (std::string line : SplitLines(source)) {
    if (Trim(line).empty()) line.clear();
    if (line.rfind("STYLE", 0) == 0) inStyle = true;
    if (inStyle) {
      inStyle = !line.empty();
      continue;
    }
    out += line + "\n";
  }
  return out;
}

size_t ErrorCount(const TScript& s) {
  size_t errors = 0;
  for (const std::string& line : s.ErrorLog) errors += line.find(": Error: ") != std::string::npos;
  return errors;
}

TEST(WebVTTFfmpeg, CorpusFilesConvertAndFfmpegReadsTheSameCuesFromEach) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  const std::string corpus = test::CorpusDir("vtt");
  if (corpus.empty()) GTEST_SKIP() << "the corpus is not there";
  size_t files = 0;
  for (const auto& entry : test::CorpusFiles("vtt")) {
    const std::string path = entry.path().string();
    const std::string name = entry.path().filename().string();
    // ffmpeg misreads the browser-conformance edge files (arrows, NULs,
    // negative times); the W3C parser is their peer, in webvtt_w3c_test.
    if (name.rfind("wpt__", 0) == 0) continue;
    SCOPED_TRACE(name);
    ++files;
    TScript s;
    test::Read(s, "vtt", test::ReadFile(path), {"VTT0"});
    // Its cues time their fractions in hundredths or not at all: each is
    // malformed, told and skipped, as a browser skips it.
    EXPECT_EQ(ErrorCount(s), name == "astisub__example-in.vtt" ? 6u : 0u);
    test::TempDir dir;
    const std::string source = dir / "source.vtt", srt = dir / "ours.srt", vtt = dir / "ours.vtt";
    test::WriteFile(source, ForFfmpeg(test::ReadFile(path)));
    test::Save(s, "srt", srt, 1);
    test::Save(s, "vtt", vtt, 1);
    const std::vector<test::TPeerEntry> fromSource = test::FfmpegEntries(source);
    if (s.Count() == 0) {
      EXPECT_TRUE(fromSource.empty()) << fromSource.size() << " cues";
      continue;
    }
    const std::vector<test::TPeerEntry> fromOurSRT = test::FfmpegEntries(srt);
    EXPECT_FALSE(fromOurSRT.empty());
    test::ExpectSameEntries(fromSource, fromOurSRT);
    test::ExpectSameEntries(fromOurSRT, test::FfmpegEntries(vtt));
  }
  EXPECT_GE(files, 5u);
}

}  // namespace
}  // namespace lanternix
