// --shift and --fps-from/--fps-to through the command line, in every output
// format: a retimed conversion must be byte for byte the conversion of a
// source timed that way to begin with.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/registry.h"
#include "script/time_value.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;
using Times = std::vector<std::pair<int32_t, int32_t>>;  // start, end

// The words of an entry depend on its place alone, so two lists of equal length give sources that
// differ only in their clock lines.
std::string SrtOf(const Times& times) {
  std::string text;
  int n = 0;
  for (const auto& [start, end] : times) {
    const std::string number = std::to_string(++n);
    text += number + "\n" + ClockText(start, kCommaClock) + " --> " + ClockText(end, kCommaClock) + "\nLine " +
            number + "\n\n";
  }
  return text;
}

// Formats without a Build cannot be written and are left out. Both the -t list and the expected
// number of files come from here, so a new writer is tested without a change to the cases.
std::vector<std::string> OutputFormats() {
  std::vector<std::string> ids;
  for (const TFormat& format : Formats())
    if (format.Build) ids.push_back(format.Id);
  return ids;
}

std::string EveryOutputFormat() {
  std::string list;
  for (const std::string& id : OutputFormats()) list += (list.empty() ? "" : ",") + id;
  return list;
}

// Keyed by the bare file name, so that the outputs of two directories can be paired.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

// The search resumes one character after a match, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The flags are applied to in, while want is converted without flags; clamps tells whether the
// warning for one clamped subtitle must appear.
struct TimingCase {
  const char* name;
  Args flags;
  Times in, want;
  bool clamps;
};

// Results round to the nearest millisecond, and 23.976 counts as 24000/1001: 3600000 * 25 * 1001 /
// 24000 is exactly 3753750, where a plain 23.976 would give 3753754. Rescaling comes before the
// shift: 25 to 50 turns 1000 into 500, which -600 takes below zero and so to 0; shifting first
// would give 200.
const TimingCase kTimings[] = {
    {"later", {"--shift", "1500"}, {{1000, 2000}, {3000, 4000}}, {{2500, 3500}, {4500, 5500}}, false},
    {"earlier", {"--shift", "-500"}, {{1000, 2000}, {3000, 4000}}, {{500, 1500}, {2500, 3500}}, false},
    {"earlier, as a clock time", {"--shift=-0:00:00.5"}, {{1000, 2000}}, {{500, 1500}}, false},
    {"clamped at zero", {"--shift", "-1500"}, {{1000, 2000}, {3000, 4000}}, {{0, 500}, {1500, 2500}}, true},
    {"by hours", {"--shift", "+2:00:00.250"}, {{1000, 2000}}, {{7201250, 7202250}}, false},
    {"back by hours", {"--shift", "-1:00:00"}, {{3601000, 3602000}}, {{1000, 2000}}, false},
    {"25 to 23.976", {"--fps-from", "25", "--fps-to", "23.976"}, {{1000, 2000}, {3000, 4000}, {3600000, 3601000}},
     {{1043, 2085}, {3128, 4171}, {3753750, 3754793}}, false},
    {"23.976 to 25", {"--fps-from", "23.976", "--fps-to", "25"}, {{1000, 2000}, {3600000, 3601000}},
     {{959, 1918}, {3452547, 3453506}}, false},
    {"rescaled, then shifted", {"--fps-from", "25", "--fps-to", "50", "--shift", "-600"},
     {{1000, 2000}, {3000, 4000}}, {{0, 400}, {900, 1400}}, true},
};

class CliTiming : public ::testing::Test {
 protected:
  // Converts times into every format under dir; gives the run.
  RunResult Convert(const std::string& dir, const Times& times, const Args& flags) {
    fs::create_directories(Dir / (dir + "/in"));
    // The source has the same base name in every run, so outputs named after it can be matched
    // between directories.
    const std::string source = Dir / (dir + "/in/clip.srt");
    WriteFile(source, SrtOf(times));
    fs::last_write_time(source, kWhen);  // a Lanternix output names the source's date
    Args args = flags;
    args.insert(args.end(), {"-q", "-t", EveryOutputFormat(), "-o", Dir / (dir + "/out"), source});
    return RunCli(args);
  }
  TempDir Dir;
  // Set once per fixture, so both conversions of a case see the same source date.
  const fs::file_time_type kWhen = fs::file_time_type::clock::now();
};

TEST_F(CliTiming, RetimedOutputsEqualOutputsOfARetimedSource) {
  for (const auto& c : kTimings) {
    const std::string name = c.name;
    // The case name becomes a directory under the shared Dir, so it must be unique in the table.
    const RunResult retimed = Convert(name + "/retimed", c.in, c.flags);
    const RunResult plain = Convert(name + "/plain", c.want, {});
    EXPECT_EQ(retimed.ExitCode, 0) << c.name << ": " << retimed.Err;
    ASSERT_EQ(plain.ExitCode, 0) << c.name << ": " << plain.Err;
    const auto want = FilesIn(Dir / (name + "/plain/out"));
    const auto got = FilesIn(Dir / (name + "/retimed/out"));
    EXPECT_EQ(want.size(), OutputFormats().size()) << c.name;  // one file per format
    ASSERT_EQ(got.size(), want.size()) << c.name;
    for (const auto& [file, text] : want) EXPECT_TRUE(SameText(text, got.at(file))) << c.name << ": " << file;
    // The count is checked for unclamped cases as well, where the warning must be absent.
    EXPECT_EQ(Occurrences(retimed.Err, "Warning: 1 subtitle moved before zero: clamped at 0:00:00.000"),
              c.clamps ? 1u : 0u)
        << c.name << ": " << retimed.Err;
  }
}

// A time moved past the largest an output can hold is clamped there, and
// each entry so moved is named; a whole film moved there names the first
// twenty and counts the rest.
TEST_F(CliTiming, TimesMovedPastTheLatestAreNamedEntryByEntry) {
  constexpr int32_t kHour = 3600000;
  // Entry 2 lands on 592 hours, still below the int32_t maximum of 2147483647 ms, which is
  // 596:31:23,647.
  Times times = {{1000, 2000}, {590 * kHour, 590 * kHour + 1000}};
  // These are entries 3 to 26. Two hours later the first starts at 2149200000 ms, past the
  // maximum, while unshifted even the last end, 2142023500, fits.
  for (int i = 0; i < 24; ++i) times.emplace_back(595 * kHour + i * 1000, 595 * kHour + i * 1000 + 500);
  const RunResult r = Convert("late", times, {"--shift", "+2:00:00"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Occurrences(r.Err, "Warning: entry 1 "), 0u) << r.Err;
  EXPECT_EQ(Occurrences(r.Err, "Warning: entry 2 at 590:00:00,000 is moved past"), 0u) << r.Err;
  EXPECT_EQ(Occurrences(r.Err, "Warning: entry 3 at 595:00:00,000 is moved past 596:31:23,647, the latest time an "
                               "output can hold: clamped there"),
            1u)
      << r.Err;
  EXPECT_EQ(Occurrences(r.Err, "is moved past"), 20u) << r.Err;
  const size_t lastNamed = r.Err.find('\n', r.Err.rfind("is moved past"));
  // The length is counted from lastNamed, one before the start, so the line keeps its closing LF
  // for the check below.
  const std::string countLine = r.Err.substr(lastNamed + 1, r.Err.find('\n', lastNamed + 1) - lastNamed);
  EXPECT_TRUE(countLine.ends_with(": Warning: ... and 4 more entries likewise\r\n")) << r.Err;
  // Clamped there, they last no time: the timeline outputs cannot show them.
  EXPECT_EQ(Occurrences(r.Err, "Warning: entry 3 at 596:31:23,647 lasts 0 ms and was dropped from"), 4u) << r.Err;
}

}  // namespace
}  // namespace lanternix::test
