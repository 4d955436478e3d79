// "-" as an input reads standard input; "-o -" writes the one output to
// standard output, with status and log on standard error only.
#include <filesystem>
#include <string>
#include <vector>

#include "formats/registry.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// A Lanternix file dates its items by their source, and standard input is
// dated when it is read.
std::string WithoutDates(const std::string& text) {
  std::string kept;
  // Each step takes one line with its line end, or the rest of the text if the last line has none,
  // so whatever is kept stays byte for byte the same.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    // 12 is the length of "LastChanged=". Near the end of the text compare uses the shorter
    // remainder, which simply does not match. Text without such lines comes back unchanged, so the
    // test can apply this to every format.
    if (text.compare(start, 12, "LastChanged=") != 0) kept.append(text, start, end - start);
    start = end;
  }
  return kept;
}

// The expected output comes from the same program run on a file, so these comparisons show that
// piping and files agree, not that the conversion itself is right.
class CliPipe : public ::testing::Test {
 protected:
  // What converting the same text as a file named stdin.<ext> writes: the
  // name a piped source goes by.
  std::string AsFile(const std::string& text, const std::string& ext, const Args& flags,
                     const std::string& outName) {
    // A new directory for each call (file-1, file-2 and so on), because tests call this in a loop
    // and an earlier output must not be taken for the new one.
    const std::string dir = Dir / ("file-" + std::to_string(++Runs_));
    fs::create_directories(dir + "/out");
    const std::string source = dir + "/stdin." + ext;
    WriteFile(source, text);
    Args args = flags;
    // The caller's flags come first and the source last. The flags must lead to an output called
    // outName, which is the one read back.
    args.insert(args.end(), {"-q", "-o", dir + "/out", source});
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return ReadFile(dir + "/out/" + outName);
  }
  TempDir Dir;
  int Runs_ = 0;
};

TEST_F(CliPipe, StandardInputToStandardOutputInEveryFormat) {
  const std::string srt = ReadFile(DataPath("driver/overlap.srt"));
  for (const TFormat& format : Formats()) {
    // Formats without a Build are passed over; any other one added to the registry is tested here
    // without a change, and must have a WriteExtension for the file name below.
    if (!format.Build) continue;
    // The first "-" is the input, and the one after -o is the output.
    const RunResult r = RunCliWithInput({"-q", "-t", format.Id, "-", "-o", "-"}, srt);
    EXPECT_EQ(r.ExitCode, 0) << format.Id << ": " << r.Err;
    // With -q a clean run must leave standard error completely empty, so even a stray warning
    // fails here.
    EXPECT_EQ(r.Err, "") << format.Id;
    EXPECT_FALSE(r.Out.empty()) << format.Id;
    const std::string want = AsFile(srt, "srt", {"-t", format.Id}, std::string("stdin.") + format.WriteExtension);
    EXPECT_TRUE(SameText(WithoutDates(want), WithoutDates(r.Out))) << format.Id;
  }
}

struct ContentCase {
  // Path under the test data; its extension also names the file that AsFile converts for
  // comparison.
  const char* fixture;
  // Forced with --from in the comparison run, so the expected text comes from the intended reader
  // even where an extension such as .sub is shared by two formats.
  const char* reader;
  Args flags;  // --from where the content shows no mark
};

// Every reader, by its content or by --from.
const ContentCase kContents[] = {
    {"srt/overlaps.srt", "srt", {}},
    {"webvtt/cue_forms.vtt", "vtt", {}},
    {"ssa/station_overlaps.ssa", "ssa", {}},
    {"ass/signs_karaoke.ass", "ass", {}},
    {"sami/two_languages.smi", "smi", {}},
    {"realtext/start_at_zero.rt", "rt", {}},
    {"lnx/canonical.lnx", "lnx", {}},
    {"microdvd/rate_line_codes.sub", "microdvd", {}},
    {"subviewer/header_and_breaks.sub", "subviewer", {}},
    {"mpl2/marks_and_codes.mpl2", "mpl2", {}},
    {"jacosub/overlap_comments_blanks.js", "js", {"--from", "js"}},
    {"zerog/speakers_styles.zeg", "zeg", {"--from", "ZEG"}},
    {"srt/overlaps.srt", "srt", {"--from", "srt"}},
};

TEST_F(CliPipe, StandardInputIsReadByItsContentOrByFrom) {
  for (const auto& c : kContents) {
    const std::string text = ReadFile(DataPath(c.fixture));
    Args args = c.flags;
    // Unsplit SAMI keeps all classes in one file, so a fixture with two languages still gives the
    // single output that standard output can take.
    args.insert(args.end(), {"-q", "-t", "smi", "--no-split", "-o", "-", "-"});
    const RunResult r = RunCliWithInput(args, text);
    EXPECT_EQ(r.ExitCode, 0) << c.fixture << ": " << r.Err;
    // extension() includes the dot, which substr(1) drops: ".mpl2" becomes "mpl2".
    const std::string ext = fs::path(c.fixture).extension().string().substr(1);
    // The piped run gets only c.flags, often none, and has to find by itself the reader that is
    // named here.
    const std::string want = AsFile(text, ext, {"--from", c.reader, "-t", "smi", "--no-split"}, "stdin.smi");
    EXPECT_TRUE(SameText(want, r.Out)) << c.fixture;
  }
}

TEST_F(CliPipe, FromOverridesTheExtension) {
  const std::string source = Dir / "subtitles.txt";
  fs::copy_file(DataPath("driver/overlap.srt"), source);
  const RunResult r = RunCli({"-q", "--from", "srt", "-t", "ssa", "-o", "-", source});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // A "Dialogue: " line belongs to SSA, so finding one shows that the SubRip text in the .txt file
  // was read as events and converted.
  EXPECT_NE(r.Out.find("Dialogue: "), std::string::npos) << r.Out;
}

TEST_F(CliPipe, StatusAndLogGoToStandardErrorOnly) {
  // Windows-1251 "Привет": the log says how it was read.
  const std::string srt = "1\n00:00:01,000 --> 00:00:02,000\n\xcf\xf0\xe8\xe2\xe5\xf2\n";
  // Neither -q nor -t: the status lines are wanted, and the output is SubRip by default.
  const RunResult r = RunCliWithInput({"-", "-o", "-"}, srt);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // The six Windows-1251 bytes come out as UTF-8, the LF line ends as CRLF, and the blank line
  // that closes a cue is added.
  EXPECT_EQ(r.Out, "1\r\n00:00:01,000 --> 00:00:02,000\r\nПривет\r\n\r\n");
  EXPECT_EQ(r.Out.find("Loading"), std::string::npos) << r.Out;
  // The status lines come first and end in LF. The input is shown as "-", as typed, and the output
  // by a description.
  EXPECT_EQ(r.Err.rfind("Loading...-\nSaving...standard output\n", 0), 0u) << r.Err;
  // The log lines end in CRLF, so the one before the summary shows that the summary follows the
  // log.
  EXPECT_TRUE(r.Err.ends_with("\r\nConverted 1 of 1 file (1 output)\n")) << r.Err;
  EXPECT_NE(r.Err.find("\r\n-:\r\n"), std::string::npos) << r.Err;  // the log, under the input's name
  EXPECT_NE(r.Err.find("Info: Read as windows-1251"), std::string::npos) << r.Err;
}

TEST_F(CliPipe, StandardInputIntoADirectoryIsNamedStdin) {
  // Two formats are allowed here because the output is a directory; only -o - is limited to one.
  const RunResult r = RunCliWithInput({"-q", "-t", "srt,ssa", "-o", Dir / "out", "-"},
                                      ReadFile(DataPath("driver/overlap.srt")));
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(fs::exists(Dir / "out/stdin.srt"));
  EXPECT_TRUE(fs::exists(Dir / "out/stdin.ssa"));
  EXPECT_EQ(r.Out, "");
}

struct PipeUsageCase {
  Args args;
  // Any part of standard error may match, so some entries give just the telling words.
  const char* says;
};

// The limit counts formats after all -t options are added up, so two options with one format each
// are refused like one list of two. No test creates a.srt or b.srt: the complaint is about their
// number.
const PipeUsageCase kPipeUsage[] = {
    {{"-t", "srt,ssa", "-", "-o", "-"}, "lanternix: -o - writes one output to standard output: choose one format, not 2"},
    {{"-t", "srt", "-t", "rt", "-o", "-", "-"}, "choose one format, not 2"},
    {{"-o", "-", "a.srt", "b.srt"}, "lanternix: -o - writes one output to standard output: give one input file, not 2"},
    {{"-", "-"}, "lanternix: standard input (-) is given more than once"},
    {{"--from", "xyz", "-"}, "lanternix: unknown input format \"xyz\" in --from; choose from lnx,"},
    {{"--from", "s2k", "-"}, "\"s2k\" in --from is Sasami 2000, which is only written"},
};

TEST_F(CliPipe, OutputsThatCannotShareStandardOutputAreUsageErrors) {
  for (const auto& c : kPipeUsage) {
    // Empty input is enough, since the arguments alone decide the refusal.
    const RunResult r = RunCliWithInput(c.args, "");
    EXPECT_EQ(r.ExitCode, 2) << c.says;
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "") << c.says;
  }
  EXPECT_FALSE(fs::exists("-"));  // no directory of that name
}

TEST_F(CliPipe, OneOutputPerClassDoesNotFitStandardOutput) {
  const std::string source = DataPath("driver/two_classes.smi");
  const RunResult r = RunCli({"-q", "-t", "srt", "-o", "-", source});
  // The number of classes is known only from the file's content, yet this ends with 2 like a usage
  // error, and nothing may have reached standard output by then.
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("Error: Standard output takes one output, and \"" + source +
                       "\" gives 2, one per class: write them to a directory, or to SAMI or Lanternix unsplit, "
                       "which hold every class in one file"),
            std::string::npos)
      << r.Err;
  // The same source fits once it is unsplit, and both class names must appear in the one output.
  const RunResult whole = RunCli({"-q", "-t", "smi", "--no-split", "-o", "-", source});
  EXPECT_EQ(whole.ExitCode, 0) << whole.Err;
  EXPECT_NE(whole.Out.find("ENCC"), std::string::npos);
  EXPECT_NE(whole.Out.find("RUCC"), std::string::npos);
}

}  // namespace
}  // namespace lanternix::test
