// Real WebVTT files side by side with ffmpeg: what ffmpeg reads from the
// source, from our SubRip of it and from our WebVTT of it must be the same
// cues, times and words.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "formats/peer_entries.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

namespace fs = std::filesystem;

// A time with fewer than three digits of milliseconds, or none, in full:
// "00:01:41.04" is "00:01:41.040", "00:01:39" is "00:01:39.000".
std::string FullTimes(const std::string& line) {
  static const std::regex kTime(R"(((?:\d+:)?\d\d:\d\d)(?:\.(\d{1,2}))?(?=\s|$))");
  std::string out;
  auto from = line.cbegin();
  for (std::sregex_iterator it(line.begin(), line.end(), kTime), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(from, m[0].first);
    out += m[1].str() + "." + (m[2].str() + "000").substr(0, 3);
    from = m[0].second;
  }
  return out.append(from, line.cend());
}

// ffmpeg 5.1 reads no cue at all from a file with a STYLE block, a line of
// blanks or a block that is no cue (what a style sheet's blank line leaves
// behind), which browsers and the WebVTT rules read past, nor a cue whose
// times lack digits of milliseconds. Its copy of the source keeps the
// header and the cues, their times in full; the cues stay as they are.
std::string ForFfmpeg(const std::string& source) {
  std::string out, block;
  bool header = true, cue = false;
  const auto endBlock = [&] {
    if (header || cue) out += block + "\n";
    block.clear();
    header = cue = false;
  };
  for (std::string line : SplitLines(source)) {
    if (Trim(line).empty()) {
      if (!block.empty()) endBlock();
      continue;
    }
    const bool timeLine = line.find("-->") != std::string::npos;
    cue = cue || timeLine;
    block += (timeLine ? FullTimes(line) : line) + "\n";
  }
  endBlock();
  return out;
}

size_t CountInLog(const TScript& s, const std::string& part) {
  size_t count = 0;
  for (const std::string& line : test::LogTexts(s.ErrorLog)) count += line.find(part) != std::string::npos;
  return count;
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
    EXPECT_EQ(CountInLog(s, ": Error: "), 0u);
    // Its cues time their fractions in hundredths or not at all: read, and told once.
    const bool loose = name == "astisub__example-in.vtt";
    EXPECT_EQ(CountInLog(s, "cue times without three digits of milliseconds, read all the same"), loose ? 1u : 0u);
    EXPECT_EQ(CountInLog(s, "Warning: Line 28: cue times without"), loose ? 1u : 0u);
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
    // Ours keeps the source's STYLE blocks, which ffmpeg 5.1 cannot read past.
    const std::string ourCues = dir / "ours_cues.vtt";
    test::WriteFile(ourCues, ForFfmpeg(test::ReadFile(vtt)));
    test::ExpectSameEntries(fromOurSRT, test::FfmpegEntries(ourCues));
  }
  EXPECT_GE(files, 5u);
}

}  // namespace
}  // namespace lanternix
