// Options spelt the ways people type them, and the paths the status lines show.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// Every test gets its own directory with one source in it. Out is only a path at first: the
// program has to create it, so its absence shows that a run stopped early.
class CliOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needed first, as copy_file does not create missing directories.
    fs::create_directory(Dir / "in");
    fs::copy_file(DataPath("driver/overlap.srt"), Source);
  }
  // Sorted because a directory is listed in no fixed order. The iterator throws if Out does not
  // exist, so call this only after a run that should have written something.
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Out)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Must stay above Source and Out, which are built from it in order of declaration.
  TempDir Dir;
  const std::string Source = Dir / "in/overlap.srt";
  const std::string Out = Dir / "out";
};

struct SpellingCase {
  Args to;
  // In sorted order, to match Written().
  std::vector<std::string> want;
};

// Repeated -t options add up, a format named twice in any case gives one output, and no -t at all
// means SubRip.
const SpellingCase kSpellings[] = {
    {{"-t", "srt, ssa"}, {"overlap.srt", "overlap.ssa"}},
    {{"-t", " srt ,ssa "}, {"overlap.srt", "overlap.ssa"}},
    {{"-t", "srt", "-t", "ssa"}, {"overlap.srt", "overlap.ssa"}},
    {{"--to", "rt", "-t", "lnx, srt"}, {"overlap.lnx", "overlap.rt", "overlap.srt"}},
    {{"--to=ssa"}, {"overlap.ssa"}},
    {{"-t", "srt", "-t", "SRT"}, {"overlap.srt"}},
    {{}, {"overlap.srt"}},
};

TEST_F(CliOptions, FormatListsTakeBlanksAndRepeats) {
  for (const auto& c : kSpellings) {
    // Outputs of the previous case would otherwise be listed too. Removing a path that does not
    // exist is no error, so the first pass is fine.
    fs::remove_all(Out);
    Args args = c.to;
    args.insert(args.end(), {"-q", "-o", Out, Source});
    const RunResult r = RunCli(args);
    const std::string shown = c.to.empty() ? "(no -t)" : c.to.back();
    EXPECT_EQ(r.ExitCode, 0) << shown << ": " << r.Err;
    EXPECT_EQ(Written(), c.want) << shown;
  }
}

// The shown path is also looked up under the working directory, to prove that the file is where
// the status line says.
struct JoinCase {
  const char* outputDir;  // as typed, relative to the working directory
  const char* shown;      // the output path the status line shows
};

const JoinCase kJoins[] = {
    {"out", "out/overlap.srt"},
    {"out/", "out/overlap.srt"},
    {"out//", "out/overlap.srt"},
    {".", "overlap.srt"},
    {"./", "overlap.srt"},
};

TEST_F(CliOptions, StatusLinesJoinPathsWithOneSeparator) {
  for (const auto& c : kJoins) {
    const std::string cwd = Dir / "cwd";
    // Several cases write the same out/overlap.srt, so a leftover would hide a failure.
    fs::remove_all(cwd);
    fs::create_directory(cwd);
    // The second "sh" fills $0, so the directory is $1 and the program $2. There is no -q, since
    // the status lines are what is tested.
    const RunResult r = test::Run({"sh", "-c", "cd \"$1\" && exec \"$2\" -o \"$3\" \"$4\"", "sh", cwd, LANTERNIX_CLI,
                             c.outputDir, Source});
    EXPECT_EQ(r.ExitCode, 0) << c.outputDir << ": " << r.Err;
    // The line ends on both sides force a match of the whole line, so "out//overlap.srt" or
    // "./overlap.srt" would fail.
    EXPECT_NE(r.Err.find("\nSaving..." + std::string(c.shown) + "\n"), std::string::npos) << c.outputDir << ": " << r.Err;
    EXPECT_TRUE(fs::exists(fs::path(cwd) / c.shown)) << c.outputDir;
  }
}

struct RetimingErrorCase {
  Args flags;
  const char* says;
};

// The limit is 99 h 59 min 59.999 s = 359999999 ms. 2147483647 reads as a number but lies beyond
// it, and -100:00:00 is -360000000 ms, one past the lower end.
const RetimingErrorCase kRetimingErrors[] = {
    {{"--shift", "1.5m"},
     "The time shift \"1.5m\" does not read: give milliseconds (1500, 2500ms), seconds (2.5) or [-]hh:mm:ss.mmm"},
    {{"--shift", "1:75:00"}, "The time shift \"1:75:00\" does not read"},
    {{"--shift", "2147483647"},
     "The time shift \"2147483647\" is out of range: give one from -99:59:59.999 to 99:59:59.999 (359999999 ms)"},
    {{"--shift", "-100:00:00"}, "The time shift \"-100:00:00\" is out of range"},
    {{"--fps-from", "25"}, "Rescaling the times needs both frame rates"},
    {{"--fps-to", "25"}, "Rescaling the times needs both frame rates"},
    {{"--fps-from", "0", "--fps-to", "25"}, "The frame rate \"0\" does not read"},
    {{"--fps-from", "25", "--fps-to", "pal"}, "The frame rate \"pal\" does not read"},
};

TEST_F(CliOptions, RetimingThatDoesNotReadIsAUsageError) {
  for (const auto& c : kRetimingErrors) {
    Args args = c.flags;
    args.insert(args.end(), {"-o", Out, Source});
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 2) << c.says;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(r.Err.rfind(std::string("lanternix: ") + c.says, 0), 0u) << r.Err;
    // One line end means the message stands alone on one line.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_FALSE(fs::exists(Out)) << c.says;
  }
}

// A file too large is not converted and the others are; standard input
// that never ends (/dev/zero) is refused once the limit is read.
TEST_F(CliOptions, InputsBeyondMaxInputSizeFailAndTheOthersAreConverted) {
  const std::string big = Dir / "in/big.srt";
  // Each cue is 58 bytes, so the loop stops after 18 of them at 1044 bytes, just above the 1K
  // limit.
  std::string text;
  while (text.size() <= 1024) text += "1\r\n00:00:01,000 --> 00:00:02,000\r\nA long subtitle text\r\n\r\n";
  WriteFile(big, text);
  const std::string limit = "it is larger than the input size limit of 1024 bytes";
  // The large file goes first, so the output of Source shows that the run carried on after the
  // failure.
  const RunResult files = RunCli({"-q", "--max-input-size", "1K", "-o", Out, big, Source});
  EXPECT_EQ(files.ExitCode, 1) << files.Err;
  EXPECT_NE(files.Err.find("Cannot read \"" + big + "\": " + limit), std::string::npos) << files.Err;
  EXPECT_EQ(Written(), std::vector<std::string>{"overlap.srt"});

  // /dev/zero has no end and no useful size to ask for, so only counting the bytes as they are
  // read can stop this run.
  const RunResult zeros =
      test::Run({"sh", "-c", "exec \"$0\" \"$@\" < /dev/zero", LANTERNIX_CLI, "-q", "--max-input-size", "1K", "-o", Out, "-"});
  EXPECT_EQ(zeros.ExitCode, 1) << zeros.Err;
  EXPECT_NE(zeros.Err.find("Cannot read \"standard input\": " + limit), std::string::npos) << zeros.Err;
}

}  // namespace
}  // namespace lanternix::test
