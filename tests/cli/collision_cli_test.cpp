// No output of a run takes the place of another of the same run; across runs
// outputs are replaced unless --no-clobber says to leave them.
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// The log's report lines without their time of day: "Error: ...".
Lines Reports(const std::string& err) {
  // Cuts the text at its line feeds and keeps the part of a line from the kind of report on;
  // statuses and section headings hold none of the three marks and drop out.
  Lines reports;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(start, end - start);
    // Log lines end in CR LF, so the carriage return is still there after the cut at the line
    // feed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The mark begins with the ": " that ends the time of day, and the two characters are skipped:
    // "12:34:56: Error: x" gives "Error: x".
    for (const char* kind : {": Error: ", ": Warning: ", ": Info: "})
      if (const size_t at = line.find(kind); at != std::string::npos) reports.push_back(line.substr(at + 2));
    // For a last line without a line feed this passes the end of the text, which ends the loop.
    start = end + 1;
  }
  return reports;
}

// One valid entry whose text tells which source an output was made from.
std::string Srt(const std::string& text) { return "1\n00:00:01,000 --> 00:00:02,000\n" + text + "\n"; }

// Two sources of the same name in different directories, so that both lead to the same path in the
// output directory.
class CliCollision : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir / "a");
    fs::create_directories(Dir / "b");
    WriteFile(A, Srt("From a"));
    WriteFile(B, Srt("From b"));
  }
  TempDir Dir;
  const std::string A = Dir / "a/ep1.srt";
  const std::string B = Dir / "b/ep1.srt";
  const std::string Out = Dir / "out";
};

TEST_F(CliCollision, SecondSourceOfOneNameFailsAndTheFirstOutputStays) {
  const RunResult r = RunCli({"-q", "-t", "ssa,srt", "-o", Out, A, B});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  // The expected message names both sources, the one whose output stays and the one refused.
  const auto clash = [&](const std::string& ext) {
    return "Error: Cannot write \"" + Out + "/ep1." + ext + "\": it holds the output of \"" + A +
           "\" from this run, and \"" + B + "\" would replace it";
  };
  // Equality with the whole list shows that each format clashes once and nothing else is reported.
  // The order is srt, then ssa, whatever order -t gives.
  EXPECT_EQ(Reports(r.Err), (Lines{clash("srt"), clash("ssa")})) << r.Err;
  EXPECT_NE(r.Err.find("lanternix: failed: " + B + "\n"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("lanternix: failed: " + A + "\n"), std::string::npos) << r.Err;
  EXPECT_NE(ReadFile(Out + "/ep1.srt").find("From a"), std::string::npos);
  EXPECT_NE(ReadFile(Out + "/ep1.ssa").find("From a"), std::string::npos);
}

// The backslash in a class name becomes an underscore in the file name, so "EN\CC" and "EN_CC" of
// one source meet at one path. The message then names the classes, since the source is the same on
// both sides.
TEST_F(CliCollision, ClassNamesThatCleanAlikeDoNotShareAFile) {
  const std::string source = DataPath("cli/classes_cleaning_alike.smi");
  const RunResult r = RunCli({"-q", "-o", Out, source});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  const std::string path = Out + "/classes_cleaning_alike.EN_CC.srt";
  EXPECT_EQ(Reports(r.Err), Lines{"Error: Cannot write \"" + path + "\": it holds the output of \"" + source +
                                  "\" (class \"EN\\CC\") from this run, and \"" + source +
                                  "\" (class \"EN_CC\") would replace it"})
      << r.Err;
  EXPECT_NE(ReadFile(path).find("Colour"), std::string::npos);
}

TEST_F(CliCollision, LaterRunsReplaceOutputsUnlessToldNotTo) {
  // The first run puts the text of A in place, the second replaces it by that of B. The runs with
  // the flag convert A again, so finding B's text afterwards proves the file was left alone.
  ASSERT_EQ(RunCli({"-q", "-o", Out, A}).ExitCode, 0);
  const RunResult replaced = RunCli({"-q", "-o", Out, B});
  EXPECT_EQ(replaced.ExitCode, 0) << replaced.Err;
  EXPECT_NE(ReadFile(Out + "/ep1.srt").find("From b"), std::string::npos);

  for (const char* flag : {"-n", "--no-clobber"}) {
    const RunResult kept = RunCli({"-q", flag, "-t", "srt,ssa", "-o", Out, A});
    EXPECT_EQ(kept.ExitCode, 0) << flag << ": " << kept.Err;
    EXPECT_EQ(Reports(kept.Err), Lines{"Info: \"" + Out + "/ep1.srt\" exists: left as it is"}) << flag;
    EXPECT_NE(ReadFile(Out + "/ep1.srt").find("From b"), std::string::npos) << flag;
    EXPECT_NE(ReadFile(Out + "/ep1.ssa").find("From a"), std::string::npos) << flag;  // new outputs are written
    // The second flag must find this output missing again; left in place, it would add a second
    // "exists" line and the text check would prove nothing.
    fs::remove(Out + "/ep1.ssa");
  }
}

// By the time B is converted its output path exists, but because this run wrote it. That must
// count as a clash that fails B, not as an old file to leave alone with an info.
TEST_F(CliCollision, NoClobberStillFailsAClashWithinTheRun) {
  const RunResult r = RunCli({"-q", "-n", "-o", Out, A, B});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_EQ(Reports(r.Err).size(), 1u) << r.Err;
  EXPECT_NE(r.Err.find("it holds the output of \"" + A + "\""), std::string::npos) << r.Err;
  EXPECT_NE(ReadFile(Out + "/ep1.srt").find("From a"), std::string::npos);
}

}  // namespace
}  // namespace lanternix::test
