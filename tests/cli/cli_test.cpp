// The command line end to end: usage errors, exit status, options reaching
// the driver, status and log output.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// Counts newline characters, so a last line without one is not counted. The usage test expects 1,
// which asks for one message that is ended by a newline.
size_t CountLines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// A command line that must be refused before any conversion, with the text its message has to
// hold.
struct UsageCase {
  Args args;
  const char* named;  // the bad value or option, as the message must name it
};

// Bad values are expected with their quotes, so that "0" is not found by chance inside another
// number. "SRT,,ssa" is refused for the empty name between its commas, hence the expected pair of
// quotes with nothing in them. "99999999999G" has valid digits and a valid suffix but comes to
// about 10 to the 20th bytes, more than 64 bits hold. An option at the end of the line without its
// value is named by its long form even when the short one was given.
const UsageCase kUsageErrors[] = {
    {{}, "no input files"},
    {{"-t", "srt,xyz", "a.srt"}, "\"xyz\""},
    {{"--to", "SRT,,ssa", "a.srt"}, "\"\""},
    {{"--video-size", "640-480", "a.srt"}, "\"640-480\""},
    {{"--video-size", "640x", "a.srt"}, "\"640x\""},
    {{"--video-size", "-640x480", "a.srt"}, "\"-640x480\""},
    {{"--rt-height", "abc", "a.srt"}, "\"abc\""},
    {{"--rt-height", "0", "a.srt"}, "\"0\""},
    {{"a.srt", "-o"}, "--output-dir"},
    {{"a.srt", "--log"}, "--log"},
    {{"a.srt", "-t"}, "--to"},
    {{"--bogus", "a.srt"}, "--bogus"},
    {{"--max-output-size", "12X", "a.srt"}, "\"12X\""},
    {{"--max-output-size", "0", "a.srt"}, "\"0\""},
    {{"--max-output-size", "99999999999G", "a.srt"}, "\"99999999999G\""},
    {{"--max-input-size", "1T", "a.srt"}, "--max-input-size \"1T\""},
    {{"--input-encoding", "cp9999", "a.srt"}, "\"cp9999\""},
    {{"--output-encoding", "klingon", "a.srt"}, "\"klingon\""},
};

TEST(Cli, UsageErrorsExit2WithOneLineNamingTheValue) {
  for (const auto& c : kUsageErrors) {
    const RunResult r = RunCli(c.args);
    // The first argument labels a failure; front() on an empty vector is undefined, and the first
    // case has no arguments.
    const std::string shown = c.args.empty() ? "(none)" : c.args.front() + " ...";
    EXPECT_EQ(r.ExitCode, 2) << shown;
    EXPECT_NE(r.Err.find(c.named), std::string::npos) << shown << ": " << r.Err;
    EXPECT_EQ(CountLines(r.Err), 1u) << shown << ": " << r.Err;
    // Searching backwards from position 0 can match only at 0, so this asks whether the text
    // begins with the prefix.
    EXPECT_EQ(r.Err.rfind("lanternix: ", 0), 0u) << r.Err;
  }
}

TEST(Cli, HelpListsEveryOption) {
  // Help that is asked for is a result, not an error: it exits 0 and is looked for on standard
  // output.
  const RunResult r = RunCli({"--help"});
  EXPECT_EQ(r.ExitCode, 0);
  for (const char* option : {"-t,--to", "-o,--output-dir", "--keep-ext", "--no-split", "--reverse-merge",
                             "--no-merge", "--srt-tags", "--video-size", "--rt-height", "--input-encoding",
                             "--output-encoding", "--bom", "--log", "-q,--quiet", "--help",
                             "--version", "FILE"})
    EXPECT_NE(r.Out.find(option), std::string::npos) << option;
}

TEST(Cli, VersionNamesTheProgram) {
  const RunResult r = RunCli({"--version"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out.rfind("Lanternix ", 0), 0u) << r.Out;
}

// Gives each test a temporary directory of its own, a way to put sources into it, and the path of
// an output directory that the fixture itself does not create, so the runs have to make it.
class CliRun : public ::testing::Test {
 protected:
  // Copies a data file into the temporary directory and gives the copy's path, so a run cannot
  // change the original. Overwriting is allowed because the naming test asks for the same file in
  // several rounds, and copy_file would otherwise throw on the second.
  std::string Source(const std::string& name) {
    const std::string path = Dir / name;
    fs::copy_file(DataPath("driver/" + name), path, fs::copy_options::overwrite_existing);
    return path;
  }
  // Must stay declared before the output path: members are initialized in the order of
  // declaration, and that path is built from this one.
  TempDir Dir;
  const std::string Out = Dir / "out";
};

TEST_F(CliRun, ConvertsWithStatusLinesAndExits0) {
  const std::string source = Source("overlap.srt");
  const RunResult r = RunCli({"-t", "ssa,lnx", "-o", Out, source});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // The whole of standard error is compared, so an extra line fails too. The outputs are saved as
  // lnx, then ssa, although the command line names them the other way round.
  EXPECT_TRUE(SameText(std::string("Loading...") + source + "\n" + "Saving..." + Out + "/overlap.lnx\n" +
                           "Saving..." + Out + "/overlap.ssa\n" + "Converted 1 of 1 file (2 outputs)\n",
                       r.Err));
  EXPECT_TRUE(fs::exists(Out + "/overlap.lnx"));
  EXPECT_TRUE(fs::exists(Out + "/overlap.ssa"));
  EXPECT_EQ(r.Out, "");
}

TEST_F(CliRun, QuietPrintsNothingOnSuccess) {
  const RunResult r = RunCli({"-q", "-o", Out, Source("overlap.srt")});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(fs::exists(Out + "/overlap.srt"));
}

// The missing file is given first, so the good one is converted only if the run carries on after a
// failure. Quiet mode leaves out the statuses but not the reason or the list of failed files.
TEST_F(CliRun, FailedFileExits1AndTheLogSaysWhy) {
  const std::string missing = Dir / "gone.srt";
  const std::string good = Source("overlap.srt");
  const std::string logFile = Dir / "run.log";
  const RunResult r = RunCli({"-q", "-o", Out, "--log", logFile, missing, good});
  EXPECT_EQ(r.ExitCode, 1);
  const std::string why = "Error: Cannot read \"" + missing + "\": No such file or directory";
  EXPECT_NE(r.Err.find(why), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("lanternix: failed: " + missing), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("failed: " + good), std::string::npos) << r.Err;
  EXPECT_TRUE(fs::exists(Out + "/overlap.srt"));  // the batch goes on
  const std::string log = ReadFile(logFile);
  // The log opens with the section of the first file: an empty line, then the source's path and a
  // colon, with CR LF line ends.
  EXPECT_EQ(log.rfind("\r\n" + missing + ":\r\n", 0), 0u) << log;
  EXPECT_NE(log.find(why), std::string::npos) << log;
}

TEST_F(CliRun, LogFileIsWrittenEvenWhenEmpty) {
  const std::string logFile = Dir / "run.log";
  // Old content shows that the file is emptied at each run: a log opened only at its first message
  // would still hold this text here.
  WriteFile(logFile, "stale");
  EXPECT_EQ(RunCli({"-q", "-o", Out, "--log", logFile, Source("overlap.srt")}).ExitCode, 0);
  EXPECT_EQ(ReadFile(logFile), "");
}

TEST_F(CliRun, DefaultsNeverOverwriteTheSource) {
  const std::string source = Source("overlap.srt");
  const std::string before = ReadFile(source);
  // The output directory is the source's own and the default format is srt, so the output's path
  // would be the source itself.
  const RunResult r = RunCli({"-q", "-o", Dir.Path().string(), source});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(ReadFile(source), before);
  EXPECT_NE(r.Err.find("it is the file being converted"), std::string::npos) << r.Err;
}

TEST_F(CliRun, OutputDirectoryIsMadeWithItsParents) {
  const RunResult r = RunCli({"-q", "-o", Dir / "deep/er/dir", Source("overlap.srt")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(fs::exists(Dir / "deep/er/dir/overlap.srt"));
}

TEST_F(CliRun, OutputDirectoryThatCannotBeMadeExits2WithTheReason) {
  const std::string source = Source("overlap.srt");
  // A directory below a regular file cannot be made by any user, so the failure does not depend on
  // the permissions the test runs with.
  const std::string dir = source + "/sub";
  const RunResult r = RunCli({"-o", dir, source});
  // No file can be converted without the directory, so this ends like a usage error with 2, not
  // with the 1 of a failed file.
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Err, "lanternix: Failed to create output directory! (" + dir + ": Not a directory)\n");
}

// One set of flags and the complete list of file names it must leave in the output directory. The
// names in want have to be in sorted order, because the test sorts what it finds before comparing.
struct NamingCase {
  Args flags;
  const char* source;
  std::vector<std::string> want;
};

// A format equal to the source's replaces the extension unless --keep-ext adds a second one. A
// source with two classes gives a file for each, with the class before the extension, unless
// --no-split keeps them together. Format names are taken in either case, and the extensions come
// out in lower case.
const NamingCase kNaming[] = {
    {{"-t", "srt"}, "overlap.srt", {"overlap.srt"}},
    {{"-t", "srt", "--keep-ext"}, "overlap.srt", {"overlap.srt.srt"}},
    {{"-t", "smi"}, "two_classes.smi", {"two_classes.ENCC.smi", "two_classes.RUCC.smi"}},
    {{"-t", "smi", "--no-split"}, "two_classes.smi", {"two_classes.smi"}},
    {{"--to", "LNX,rt"}, "overlap.srt", {"overlap.lnx", "overlap.rt"}},
};

TEST_F(CliRun, OptionsChooseTheOutputFiles) {
  for (const auto& c : kNaming) {
    // All cases share one output directory, so the files of the case before would otherwise appear
    // in this listing.
    fs::remove_all(Out);
    Args args = c.flags;
    args.insert(args.end(), {"-q", "-o", Out, Source(c.source)});
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 0) << c.flags.back() << r.Err;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(Out)) written.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no specified order.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.want) << c.flags.back();
  }
}

struct SettingCase {
  Args flags;
  const char* format;  // the output the setting must change
};

// Each setting must reach the document: the output differs from the default one.
const SettingCase kSettings[] = {
    {{"--no-merge"}, "srt"},
    {{"--reverse-merge"}, "srt"},
    {{"--video-size", "640x480"}, "s2k"},
    {{"--rt-height", "77"}, "rt"},
};

TEST_F(CliRun, SettingsReachTheWriters) {
  const std::string source = Source("overlap.srt");
  for (const auto& c : kSettings) {
    // Two directories keep the default output and the changed one apart under the same file name.
    // Later cases write into them again and rely on outputs being replaced.
    const std::string plain = Dir / "plain", set = Dir / "set";
    // The same source and format without the flags, so that a difference in the files can come
    // only from the setting.
    ASSERT_EQ(RunCli({"-q", "-t", c.format, "-o", plain, source}).ExitCode, 0);
    Args args = c.flags;
    args.insert(args.end(), {"-q", "-t", c.format, "-o", set, source});
    ASSERT_EQ(RunCli(args).ExitCode, 0) << c.flags.front();
    const std::string name = std::string("/overlap.") + c.format;
    EXPECT_NE(ReadFile(plain + name), ReadFile(set + name)) << c.flags.front();
  }
}

}  // namespace
}  // namespace lanternix::test
