// Times through the command line as exact as the formats hold them: the
// NTSC rates are n*1000/1001 wherever a rate is read, a frame's time is the
// nearest millisecond, and SubStation times the nearest centisecond.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

struct TExactCase {
  const char* name;
  const char* file;  // the input's name
  const char* content;
  std::vector<std::string> flags;
  const char* want;  // a line of the output
};

const TExactCase kExact[] = {
    // 86313 * 1001 / 24 ms; at 23.976 as written it was 00:59:59,975 --> 01:00:03,604.
    {"a rate line of 23.976", "a.sub", "{1}{1}23.976\n{86313}{86400}x\n", {}, "00:59:59,971 --> 01:00:03,600"},
    {"the default rate", "a.sub", "{86313}{86400}x\n", {}, "00:59:59,971 --> 01:00:03,600"},
    // At 29.97 and 59.94 as written, an hour's frames came out at 01:00:00,000.
    {"--fps 29.97", "a.sub", "{107892}{107893}x\n", {"--fps", "29.97"}, "00:59:59,996 --> 01:00:00,030"},
    {"--fps 59.94", "a.sub", "{215784}{215785}x\n", {"--fps", "59.94"}, "00:59:59,996 --> 01:00:00,013"},
    // Frame 12 at 24000/1001 is at 500.5 ms: it was truncated to 500.
    {"half a millisecond up", "a.sub", "{12}{36}x\n", {"--fps", "24000/1001"}, "00:00:00,501 --> 00:00:01,502"},
    // It was 01:02:33,754.
    {"--fps-from 25 --fps-to 23.976", "a.srt", "1\n01:00:00,000 --> 01:00:01,000\nx\n",
     {"--fps-from", "25", "--fps-to", "23.976"}, "01:02:33,750 --> 01:02:34,793"},
    // They were 0:36:48.99 and 0:36:49.91.
    {"ASS centiseconds", "a.srt", "1\n00:36:48,998 --> 00:36:49,915\nx\n", {"-t", "ass"},
     "Dialogue: 0,0:36:49.00,0:36:49.92,Default,,0,0,0,,x"},
    {"SSA centiseconds", "a.srt", "1\n00:36:48,998 --> 00:36:49,915\nx\n", {"-t", "ssa"},
     "Dialogue: Marked=0,0:36:49.00,0:36:49.92,Default,,0000,0000,0000,,x"},
};

TEST(ExactTimesCli, RatesAreExactAndTimesRounded) {
  for (const auto& c : kExact) {
    TempDir dir;
    WriteFile(dir / c.file, c.content);
    std::vector<std::string> args = {"-q", "-o", "-"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    args.push_back(dir / c.file);
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 0) << c.name << ": " << r.Err;
    EXPECT_NE(r.Out.find(std::string(c.want) + "\r\n"), std::string::npos) << c.name << ":\n" << r.Out;
  }
}

}  // namespace
}  // namespace lanternix::test
