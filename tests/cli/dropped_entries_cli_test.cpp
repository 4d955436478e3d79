// An entry the timeline outputs cannot show (it lasts 5 ms or less) is
// named in the log, for each output it is missing from, whether the file is
// built at its turn or ahead of it on a worker; the other entries are written.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

std::string WithoutTimesOfDay(const std::string& log) {
  static const std::regex kTime(R"((^|\n)\d\d:\d\d:\d\d: )");
  return std::regex_replace(log, kTime, "$1");
}

TEST(DroppedEntriesCli, EachOutputNamesTheEntryItDropped) {
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    TempDir dir;
    const std::string d = dir.Path().string();
    std::string want;
    for (const char* name : {"a", "b"}) {
      WriteFile(d + "/" + name + ".srt", CrLf({"1", "00:00:01,000 --> 00:00:01,000", "Gone", "", "2",
                                               "00:00:02,000 --> 00:00:03,000", "Kept", ""}));
      const std::string out = d + "/out/" + name;
      want += "\r\n" + d + "/" + name + ".srt:\r\n" +
              "Warning: entry 1 at 00:00:01,000 lasts 0 ms and was dropped from \"" + out + ".srt\"\r\n" +
              "Warning: entry 1 at 00:00:01,000 lasts 0 ms and was dropped from \"" + out + ".vtt\"\r\n";
    }
    const RunResult r = RunCli({"-q", "-j", jobs, "-t", "srt,vtt", "-o", d + "/out", d + "/a.srt", d + "/b.srt"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(WithoutTimesOfDay(r.Err), want);
    for (const char* name : {"a", "b"}) {
      EXPECT_TRUE(SameText(CrLf({"1", "00:00:02,000 --> 00:00:03,000", "Kept", ""}),
                           ReadFile(d + "/out/" + name + ".srt")));
      EXPECT_TRUE(SameText("WEBVTT\n\n00:00:02.000 --> 00:00:03.000\nKept\n", ReadFile(d + "/out/" + name + ".vtt")));
    }
  }
}

}  // namespace
}  // namespace lanternix::test
