// JacoSub and ZeroG files cut short through the command line.
#include <gtest/gtest.h>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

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
