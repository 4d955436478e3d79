// Through the command line: files whose extension lies are read by what
// their content is, and the exit status and the count line at the end say
// whether every file converted, and what was said of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

// A valid file of one entry, used both as the content behind wrong extensions and as the good file
// of a batch.
const std::string kSubRip = "1\r\n00:00:01,000 --> 00:00:02,000\r\nSubRip text\r\n\r\n";

// The count line ends the standard error output, after the statuses and the log.
std::string LastLine(const std::string& err) {
  // The line ends at the end are taken off first; otherwise the last break found would be the
  // final one and the result would be empty.
  std::string rest = err;
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
  const size_t lastBreak = rest.find_last_of('\n');
  // Without a break left, the text is a single line and is given whole.
  return rest.substr(lastBreak == std::string::npos ? 0 : lastBreak + 1);
}

// A file whose name does not fit its content, with what the log must say and what the output must
// hold.
struct TMislabelCase {
  const char* name;
  std::string content;
  const char* said;   // the log line that tells what was done
  const char* shown;  // a text the SubRip output holds
};

// Two situations are covered: an extension whose reader does not fit the content, and an extension
// with no reader at all. Only the last extension counts, so "film.ass.txt" is reported as ".TXT"
// although ".ass" would fit, and "film" is reported with an empty one. In the MPL2 case the bar in
// the text has to come out as a line break.
const TMislabelCase kMislabelled[] = {
    {"film.srt", "[10][25]/Tenths|of a second\n[30][40]more\n", "Info: read as MPL2 (the content is not SubRipper)",
     "Tenths\r\nof a second"},
    {"film.sub", kSubRip, "Info: read as SubRipper (the content is not MicroDVD)", "SubRip text"},
    {"film.ssa", kSubRip, "Info: read as SubRipper (the content is not SubStation Alpha)", "SubRip text"},
    {"film.txt",
     "[Script Info]\r\nScriptType: v4.00\r\n\r\n[Events]\r\nFormat: Marked, Start, End, Style, Name, MarginL, "
     "MarginR, MarginV, Effect, Text\r\nDialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Script text\r\n",
     "Info: read as SubStation Alpha (no reader for the extension \".TXT\")", "Script text"},
    {"film.ass.txt",
     "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, "
     "MarginR, MarginV, Effect, Text\r\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,ASS text\r\n",
     "Info: read as Advanced SSA (no reader for the extension \".TXT\")", "ASS text"},
    {"film", "{25}{50}Frames\n{75}{100}more\n", "Info: read as MicroDVD (no reader for the extension \"\")",
     "Frames"},
};

TEST(ContentCli, MislabelledFilesAreReadByTheirContentAndSaySo) {
  for (const auto& c : kMislabelled) {
    TempDir dir;
    WriteFile(dir / c.name, c.content);
    const RunResult r = RunCli({"-o", dir / "out", dir / c.name});
    EXPECT_EQ(r.ExitCode, 0) << c.name << ": " << r.Err;
    EXPECT_NE(r.Err.find(c.said), std::string::npos) << c.name << ": " << r.Err;
    // stem() takes off only the last extension, as the program does when it names an output:
    // "film.ass.txt" is looked for as "film.ass.srt", and "film" as "film.srt".
    const std::string out = ReadFile(dir / (std::string("out/") + fs::path(c.name).stem().string() + ".srt"));
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.name << ": " << out;
    // What the wrong reader complained of is gone with what it read.
    EXPECT_EQ(r.Err.find(": Error: "), std::string::npos) << c.name << ": " << r.Err;
  }
}

TEST(ContentCli, TheCorpusMPL2SavedAsSubRipIsReadAsMPL2) {
  const std::string dir = CorpusDir("srt");
  // The corpus may be absent on a machine, and the test is then skipped rather than failed.
  if (dir.empty()) GTEST_SKIP() << "the corpus is not there";
  TempDir out;
  const RunResult r = RunCli({"-q", "-o", out / "out", dir + "/subtitlesparser__GoT-mpl2-content.srt"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Err.find("read as MPL2 (the content is not SubRipper)"), std::string::npos) << r.Err;
  // The SubRip reader's complaints about this content must not reach the log once another reader
  // has taken over.
  EXPECT_EQ(r.Err.find("is not a valid SRT subtitle number"), std::string::npos);
  const std::string srt = ReadFile(out / "out/subtitlesparser__GoT-mpl2-content.srt");
  // A time mark left in the output would mean that the MPL2 lines were taken for text.
  EXPECT_EQ(srt.find("[0][6]"), std::string::npos);
  // MPL2 counts in tenths of a second, so the times fall on whole hundreds of milliseconds.
  EXPECT_NE(srt.find("00:00:02,100 --> 00:00:04,800\r\nThe Tyrells helped us\r\ndefeat Stannis Baratheon."),
            std::string::npos);
}

// One run of the program: its files, given on the command line in this order, the exit status, and
// the whole of the count line.
struct TStatusCase {
  const char* what;
  std::vector<std::pair<const char*, std::string>> files;  // name, content
  int exitCode;
  const char* lastStatus;
  const char* logged;  // "" when nothing is asked of the log
};

// Windows-1251 "Привет", which the detection finds.
const std::string kCyrillicSubRip = "1\r\n00:00:01,000 --> 00:00:02,000\r\n\xcf\xf0\xe8\xe2\xe5\xf2\r\n\r\n";

// Only a file that gives no subtitles fails and makes the status 1; a warning or a skipped line is
// counted while the status stays 0. The count line adds warnings, errors and failures only where
// there are some, and "file" or "files" follows the number given, not the number converted: "1 of
// 2 files". For a failed file, its "no subtitles found" error is counted under failed and not
// again under errors.
const TStatusCase kStatuses[] = {
    {"every file converted", {{"a.srt", kSubRip}, {"b.sub", "{25}{50}x\n"}}, 0, "Converted 2 of 2 files (2 outputs)", ""},
    {"an encoding found is an info, no warning", {{"a.srt", kCyrillicSubRip}}, 0, "Converted 1 of 1 file (1 output)",
     "Info: Read as windows-1251 (detected)"},
    {"the reader the content picks is an info", {{"film.srt", "[10][25]/Tenths\n[30][40]more\n"}}, 0,
     "Converted 1 of 1 file (1 output)", "Info: read as MPL2"},
    {"a warning is counted, not failed", {{"a.vtt", "00:01.000 --> 00:02.000\nx\n"}}, 0,
     "Converted 1 of 1 file (1 output), 1 warning", "Warning: Line 0: no \"WEBVTT\" line"},
    {"a skipped line is an error, counted", {{"a.vtt", "WEBVTT\n\n00:01.000 --> 00:02.000\nx\n\n00:03.000 --> junk\ny\n"}}, 0,
     "Converted 1 of 1 file (1 output), 1 error", "Error: Line 5: malformed cue time line"},
    {"a refused extension", {{"a.ass.bak", "nothing known\n"}}, 1, "Converted 0 of 1 file (0 outputs), 1 failed",
     "Error: no subtitles found in"},
    {"an empty file", {{"a.srt", kSubRip}, {"empty.srt", ""}}, 1, "Converted 1 of 2 files (1 output), 1 failed",
     "Error: no subtitles found in"},
    {"every line a parse error", {{"bad.sub", "not\nframes\nat all\n"}, {"a.srt", kSubRip}}, 1,
     "Converted 1 of 2 files (1 output), 1 failed", "Error: no subtitles found in"},
    {"texts without times", {{"notimes.srt", "1\r\nno time line\r\ntext\r\n"}}, 1,
     "Converted 0 of 1 file (0 outputs), 1 failed", "Error: no subtitles found in"},
    {"a web page", {{"page.srt", "<html><body><h1>403 Forbidden</h1></body></html>\n"}}, 1,
     "Converted 0 of 1 file (0 outputs), 1 failed", "Error: no subtitles found in"},
};

TEST(StatusCli, ExitStatusAndCountLineTellTheTruth) {
  for (const auto& c : kStatuses) {
    TempDir dir;
    std::vector<std::string> args = {"-o", dir / "out"};
    // Run without -q, since the count line is one of the things compared.
    for (const auto& [name, content] : c.files) {
      WriteFile(dir / name, content);
      args.push_back(dir / name);
    }
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.what << ": " << r.Err;
    EXPECT_EQ(LastLine(r.Err), c.lastStatus) << c.what << ": " << r.Err;
    // The first character is the terminating zero when the case expects nothing of the log.
    if (*c.logged) {
      EXPECT_NE(r.Err.find(c.logged), std::string::npos) << c.what << ": " << r.Err;
    }
  }
}

TEST(StatusCli, AFailedFileWritesNothing) {
  TempDir dir;
  WriteFile(dir / "page.srt", "<html><body>Not Found</body></html>\n");
  const RunResult r = RunCli({"-q", "-o", dir / "out", dir / "page.srt"});
  EXPECT_EQ(r.ExitCode, 1);
  // The slash binds tighter than the plus, so the path is joined before it is added to the
  // message.
  EXPECT_NE(r.Err.find("lanternix: failed: " + dir / "page.srt"), std::string::npos) << r.Err;
  // Not even an empty output may be left behind, since it could be taken for a converted file.
  EXPECT_FALSE(fs::exists(dir / "out/page.srt"));
}

// The same as above with a real page instead of a made one, and with the statuses shown so that
// the count line can be checked as well.
TEST(StatusCli, TheCorpusWebPageSavedAsSubRipFails) {
  const std::string dir = CorpusDir("srt");
  if (dir.empty()) GTEST_SKIP() << "the corpus is not there";
  TempDir out;
  const std::string page = dir + "/subtitlesparser__Jack_the_Giant_Slayer.srt";
  const RunResult r = RunCli({"-o", out / "out", page});
  EXPECT_EQ(r.ExitCode, 1);
  // The message must quote the full path of the source, so that the file can be found in a long
  // batch.
  EXPECT_NE(r.Err.find("Error: no subtitles found in \"" + page + "\""), std::string::npos) << r.Err;
  EXPECT_EQ(LastLine(r.Err), "Converted 0 of 1 file (0 outputs), 1 failed");
  EXPECT_FALSE(fs::exists(out / "out/subtitlesparser__Jack_the_Giant_Slayer.srt"));
}

}  // namespace
}  // namespace lanternix::test
