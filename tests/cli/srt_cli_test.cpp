// SubRip through the command line: what the reader reports reaches the log.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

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
