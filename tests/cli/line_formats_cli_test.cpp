// MicroDVD, SubViewer 2 and MPL2 through the command line: the extensions
// that pick them, and the frame rate option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

// Converts small frame-based and tenth-based files with the program and compares the SubRip it
// writes. The tests check that the extension picks the reader, that --fps counts only where a file
// states no rate, and that a bad rate ends the run with exit code 2. Each conversion has its own
// temporary directory, so no output carries over.
struct TRouteCase {
  const char* name;     // the input's file name
  const char* content;
  const char* written;  // the SubRip output
};

// With no rate given, frames are timed at 23.976 a second: 25 / 23.976 = 1.043 s. The {1}{1}25
// line sets 25 instead, so frame 25 falls at 1.000 s, and that line makes no cue. MPL2 counts
// tenths: [25] is 2.5 s.
const TRouteCase kRoutes[] = {
    {"film.sub", "{25}{50}Frames|two\n{75}{100}more\n",
     "1\r\n00:00:01,043 --> 00:00:02,085\r\nFrames\r\ntwo\r\n\r\n2\r\n00:00:03,128 --> 00:00:04,171\r\nmore\r\n\r\n"},
    {"film.SUB", "{1}{1}25\n{25}{50}At 25\n", "1\r\n00:00:01,000 --> 00:00:02,000\r\nAt 25\r\n\r\n"},
    {"film.mpl2", "[10][25]/Tenths\n", "1\r\n00:00:01,000 --> 00:00:02,500\r\nTenths\r\n\r\n"},
};

TEST(LineFormatsCli, ExtensionsPickTheReaders) {
  for (const auto& c : kRoutes) {
    TempDir dir;
    WriteFile(dir / c.name, c.content);
    const RunResult r = RunCli({"-q", "-o", dir / "out", dir / c.name});
    EXPECT_EQ(r.ExitCode, 0) << c.name << ": " << r.Err;
    EXPECT_TRUE(SameText(c.written, ReadFile(dir / "out/film.srt"))) << c.name;
  }
}

// One run covers both files: a.sub takes the option, 25 / 25 = 1 s, while b.sub keeps its own 50,
// 25 / 50 = 0.5 s.
TEST(LineFormatsCli, FpsSetsTheRateOfFilesThatStateNone) {
  TempDir dir;
  WriteFile(dir / "a.sub", "{25}{50}No rate\n");
  WriteFile(dir / "b.sub", "{1}{1}50\n{25}{50}Own rate\n");
  const RunResult r = RunCli({"-q", "--fps", "25", "-o", dir / "out", dir / "a.sub", dir / "b.sub"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(ReadFile(dir / "out/a.srt").find("00:00:01,000 --> 00:00:02,000"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "out/b.srt").find("00:00:00,500 --> 00:00:01,000"), std::string::npos);
}

// 2997 / 29.97 = 100 s, or 1:40. Cut at the comma, the rate would be 29 and the start 103.345 s.
TEST(LineFormatsCli, FpsAcceptsADecimalComma) {
  TempDir dir;
  WriteFile(dir / "a.sub", "{2997}{5994}x\n");
  const RunResult r = RunCli({"-q", "--fps", "29,97", "-o", dir / "out", dir / "a.sub"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(ReadFile(dir / "out/a.srt").find("00:01:40,000 --> 00:03:20,000"), std::string::npos);
}

TEST(LineFormatsCli, BadFpsIsAUsageError) {
  for (const char* fps : {"abc", "0", "-25", "25fps", "1001", ""}) {
    const RunResult r = RunCli({"--fps", fps, "a.sub"});
    EXPECT_EQ(r.ExitCode, 2) << fps;
    // Exit code 2 alone could come from another usage error; the quoted value ties it to this
    // option.
    EXPECT_NE(r.Err.find("--fps \"" + std::string(fps) + "\""), std::string::npos) << r.Err;
  }
}

TEST(LineFormatsCli, HelpNamesFpsAndTheExtensions) {
  const RunResult r = RunCli({"--help"});
  EXPECT_NE(r.Out.find("--fps"), std::string::npos);
  EXPECT_NE(r.Out.find(".sub"), std::string::npos);
  EXPECT_NE(r.Out.find(".mpl2"), std::string::npos);
}

}  // namespace
}  // namespace lanternix::test
