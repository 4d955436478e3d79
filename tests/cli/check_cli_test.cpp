// lanternix check: a line or a JSON object a finding, the exit status by
// severity; and a conversion's --fix and --check in its log and count line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

// Two entries that each break one rule of netflix-en: entry 1 lasts 500 ms where 833 is the least,
// and entry 2 is one line of 66 characters where 42 is the most. The tests below count findings
// and name entries by number, so a text or time changed here changes what they expect.
const std::string kFaults =
    "1\r\n00:00:01,000 --> 00:00:01,500\r\nShort\r\n\r\n"
    "2\r\n00:00:12,000 --> 00:00:16,000\r\nThis line is much too long for the profile, it has many characters\r\n\r\n";

TEST(CheckCli, PrintsEachFindingAtItsEntryAndFailsOnAnError) {
  TempDir dir;
  WriteFile(dir / "movie.srt", kFaults);
  const RunResult run = RunCli({"check", "--profile", "netflix-en", dir / "movie.srt"});
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Out.find("movie.srt: entry 2 (00:00:12,000): line 1 has 66 characters (most 42)\n"), std::string::npos)
      << run.Out;
  // The summary goes to standard error and the findings to standard output, which keeps the output
  // fit for another program to read.
  EXPECT_NE(run.Err.find("Checked 1 file: 2 errors"), std::string::npos) << run.Err;
  // The same file under rules it keeps.
  const RunResult lenient = RunCli({"check", "--rule", "min-duration=off", "--rule", "line-length=70", dir / "movie.srt"});
  // With the duration rule off and 66 characters within the limit of 70, neither entry gives a
  // finding, and the status falls from 1 to 0.
  EXPECT_EQ(lenient.ExitCode, 0) << lenient.Out << lenient.Err;
}

TEST(CheckCli, WritesJsonLinesThatParseBack) {
  TempDir dir;
  WriteFile(dir / "movie.srt", kFaults);
  const RunResult run = RunCli({"check", "--profile", "netflix-en", "--format", "json", dir / "movie.srt"});
  std::istringstream lines(run.Out);
  std::vector<nlohmann::json> findings;
  // Each line is parsed by itself; parse throws on a line that is not one whole JSON value, and
  // that fails the test.
  for (std::string line; std::getline(lines, line);) findings.push_back(nlohmann::json::parse(line));
  // An assertion that stops the test, since the indexing below needs both findings to be there.
  ASSERT_EQ(findings.size(), 2u) << run.Out;
  EXPECT_EQ(findings[1]["rule"], "line-length");
  EXPECT_EQ(findings[1]["entry"], 2);
  EXPECT_EQ(findings[1]["start"], 12000);
  EXPECT_EQ(findings[1]["end"], 16000);
  EXPECT_EQ(findings[1]["severity"], "error");
  EXPECT_EQ(findings[1]["measured"], 66);
  EXPECT_EQ(findings[1]["limit"], 42);
  EXPECT_EQ(findings[0]["rule"], "min-duration");
}

TEST(CheckCli, ReadsAProfileFileAndRefusesABadOne) {
  TempDir dir;
  WriteFile(dir / "movie.srt", kFaults);
  // The file starts from a named profile and changes two of its rules, one by the word "off" and
  // one by an object with a new limit.
  WriteFile(dir / "mine.json", R"({"base": "netflix-en", "rules": {"min-duration": "off", "line-length": {"limit": 70}}})");
  EXPECT_EQ(RunCli({"check", "--profile", dir / "mine.json", dir / "movie.srt"}).ExitCode, 0);
  WriteFile(dir / "bad.json", R"({"rules": {"speed": 3}})");
  const RunResult bad = RunCli({"check", "--profile", dir / "bad.json", dir / "movie.srt"});
  EXPECT_EQ(bad.ExitCode, 2);
  EXPECT_NE(bad.Err.find("unknown rule \"speed\""), std::string::npos) << bad.Err;
  // A profile that cannot be found ends with 2, as a bad profile file does, so a caller can tell
  // it from the 1 that findings give.
  EXPECT_EQ(RunCli({"check", "--profile", "nope", dir / "movie.srt"}).ExitCode, 2);
}

TEST(CheckCli, AConversionFixesAndChecksWhatItWrites) {
  TempDir dir;
  WriteFile(dir / "movie.srt", kFaults);
  const RunResult run = RunCli({"--fix", "lines", "--check", "--profile", "netflix-en", "-o", dir / "out", dir / "movie.srt"});
  // Unlike the check command, a conversion still exits 0 when the check reports an error: the file
  // was converted.
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("Info: entry 2 (00:00:12,000): wrapped from 1 line into 2 lines"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Error: \"" + (dir / "out") + "/movie.srt\": entry 1 (00:00:01,000): lasts 500 ms (least 833)"),
            std::string::npos)
      << run.Err;
  // The check sees the entries after the fix: the 66 characters are two lines by then, and only
  // the short duration of entry 1 is left to report.
  EXPECT_EQ(run.Err.find("line-length"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("(1 output), 1 error, 1 fix"), std::string::npos) << run.Err;
  EXPECT_EQ(RunCli({"--fix", "speed", dir / "movie.srt"}).ExitCode, 2);
}

}  // namespace
}  // namespace lanternix::test
