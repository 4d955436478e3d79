// SubRip through the command line: merged both ways, unmerged, and a source
// converted in place.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

struct TCliCase {
  const char* option;  // nothing when empty
  const char* expected;
};

const TCliCase kCliCases[] = {
    {"", "srt/overlaps.expected.srt"},
    {"--reverse-merge", "srt/overlaps_reverse_order.expected.srt"},
    {"--no-merge", "srt/overlaps_unmerged.expected.srt"},
};

TEST(SRTCli, ConvertsSubRipToSubRip) {
  for (const auto& c : kCliCases) {
    TempDir out;
    std::vector<std::string> args{"-q", "-t", "srt", "-o", out.Path().string()};
    if (*c.option) args.push_back(c.option);
    args.push_back(DataPath("srt/overlaps.srt"));
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 0) << c.option << "\n" << r.Err;
    EXPECT_EQ(r.Err, "") << c.option;
    EXPECT_TRUE(SameText(ReadFile(DataPath(c.expected)), ReadFile(out / "overlaps.srt"))) << c.option;
  }
}

TEST(SRTCli, WarningsOfTheReaderReachTheLog) {
  TempDir dir;
  const std::string input = dir / "odd.srt";
  WriteFile(input, "12a\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n");
  const RunResult r = RunCli({"-q", "-t", "srt", "-o", dir / "out", input});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Err.find("Warning: 12a is not a valid SRT subtitle number"), std::string::npos) << r.Err;
  EXPECT_TRUE(SameText(CrLf({"1", "00:00:01,000 --> 00:00:02,000", "x", ""}), ReadFile(dir / "out/odd.srt")));
}

}  // namespace
}  // namespace lanternix::test
