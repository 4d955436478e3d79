// JacoSub and ZeroG files through the command line to SubRip and Sasami 2000.
#include <gtest/gtest.h>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

struct GoldenCase {
  const char* input;  // under tests/data
  const char* stem;   // output name and golden name, beside the input
};

const GoldenCase kGolden[] = {
    {"jacosub/overlap_comments_blanks.js", "jacosub/overlap_comments_blanks"},
    {"zerog/speakers_styles.zeg", "zerog/speakers_styles"},
};

TEST(JacoSubZeroGCli, ConvertsToSubRipAndS2K) {
  for (const auto& c : kGolden) {
    TempDir out;
    const RunResult r = RunCli({"-q", "-t", "srt,s2k", "-o", out.Path().string(), DataPath(c.input)});
    EXPECT_EQ(r.ExitCode, 0) << c.input << "\n" << r.Err;
    EXPECT_EQ(r.Err, "") << c.input;
    const std::string name = std::string(c.stem).substr(std::string(c.stem).find('/') + 1);
    for (const char* ext : {".srt", ".s2k"}) {
      EXPECT_TRUE(SameText(ReadFile(DataPath(std::string(c.stem) + ext + ".expected")), ReadFile(out / (name + ext))))
          << c.input << " to " << ext;
    }
  }
}

struct CutShortCase {
  const char* name;
  const char* text;
};

// The second event overflows: the first is kept, the third never read.
const CutShortCase kCutShort[] = {
    {"cut.js", "0:00:01.00 0:00:02.00 D Kept\r\n-5 2147483647 D Bad\r\n0:00:03.00 0:00:04.00 D Lost\r\n"},
    {"cut.zeg", "E 1 0:00:01.00 0:00:02.00 Default {} Kept\nE 1 -5 2147483647 Default {} Bad\n"
                "E 1 0:00:03.00 0:00:04.00 Default {} Lost\n"},
};

TEST(JacoSubZeroGCli, FileCutShortByOverflowFailsAndKeepsWhatWasRead) {
  for (const auto& c : kCutShort) {
    TempDir dir;
    const std::string input = dir / c.name;
    WriteFile(input, c.text);
    const std::string outDir = dir / "out";
    const RunResult r = RunCli({"-q", "-t", "srt", "-o", outDir, input});
    EXPECT_EQ(r.ExitCode, 1) << c.name;
    EXPECT_NE(r.Err.find("Arithmetic overflow"), std::string::npos) << c.name << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.name), std::string::npos) << c.name << "\n" << r.Err;
    EXPECT_TRUE(SameText(CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Kept", ""}), ReadFile(outDir + "/cut.srt")))
        << c.name;
  }
}

}  // namespace
}  // namespace lanternix::test
