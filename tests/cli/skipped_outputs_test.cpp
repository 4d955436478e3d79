// Each output of a run stands alone: one that cannot be written, or must not
// be, is logged with its reason and the others are still written; a name too
// long for the file system is shortened and said so; a file without a
// timed item writes nothing, so no earlier output is replaced.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

const std::string kSrt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n";
const std::string kEarlier = "an earlier output\r\n";
const std::string kLong(300, 'L');

std::string SamiOfClasses(const std::vector<std::string>& classes) {
  std::string text = "<SAMI><BODY>\r\n<SYNC Start=1000>";
  for (const auto& c : classes) text += "<P Class=" + c + ">Text of " + c.substr(c.size() - 1);
  text += "\r\n<SYNC Start=2000>";
  for (const auto& c : classes) text += "<P Class=" + c + ">&nbsp;";
  return text + "\r\n</BODY></SAMI>\r\n";
}

// Entries that all overlap: the SubRip output grows with their square.
std::string OverlappingSrt(int entries) {
  std::string text;
  for (int i = 0; i < entries; ++i)
    text += std::to_string(i + 1) + "\r\n00:00:" + std::to_string(10 + i % 50) + ",000 --> 00:09:00,000\r\nLine " +
            std::to_string(i) + "\r\n\r\n";
  return text;
}

struct TSkipCase {
  const char* Name;
  std::map<std::string, std::string> Files;  // under the case's directory, made before the run
  std::vector<std::string> Args;             // "{d}" stands for the directory
  int WantExit;
  std::vector<std::string> WantLog;
  std::map<std::string, std::string> WantFiles;  // afterwards; "*" for any content
  size_t WantOutputs;                            // files in out/ afterwards
};

std::string Expand(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find("{d}")) != std::string::npos;) text.replace(at, 3, dir);
  return text;
}

const TSkipCase kCases[] = {
    {"class names too long for a file name are shortened apart",
     {{"film.smi", SamiOfClasses({kLong + "1", kLong + "2", "ENCC"})}},
     {"-t", "srt", "-o", "{d}/out", "{d}/film.smi"},
     0,
     {"is longer than the file system allows: written as \"{d}/out/film.LLLL"},
     {{"out/film.ENCC.srt", "*"}},
     3},
    {"a timeless document keeps the earlier output",
     {{"film.srt", "1\r\nnot a time line\r\nHello\r\n\r\n"}, {"out/film.ssa", kEarlier}},
     {"-t", "ssa", "-o", "{d}/out", "{d}/film.srt"},
     1,
     {"Error: no subtitles found in \"{d}/film.srt\""},
     {{"out/film.ssa", kEarlier}},
     1},
    {"a file whose only entry is skipped keeps the earlier output",
     {{"film.srt", "1\r\n99999999:00:00,000 --> 99999999:00:01,000\r\nHello\r\n\r\n"}, {"out/film.srt", kEarlier}},
     {"-o", "{d}/out", "{d}/film.srt"},
     1,
     {"entry 1 was skipped", "Error: no subtitles found in \"{d}/film.srt\""},
     {{"out/film.srt", kEarlier}},
     1},
    {"an output beyond --max-output-size",
     {{"film.srt", OverlappingSrt(60)}, {"out/film.srt", kEarlier}},
     {"-t", "srt,ssa", "--max-output-size", "6K", "-o", "{d}/out", "{d}/film.srt"},
     1,
     {"Cannot write \"{d}/out/film.srt\": the output would be larger than the limit of 6144 bytes"},
     {{"out/film.srt", kEarlier}, {"out/film.ssa", "*"}},
     2},
    {"one output that cannot be written leaves the others",
     {{"film.srt", kSrt}, {"out/film.lnx/x", ""}},
     {"-t", "lnx,ssa,srt", "-o", "{d}/out", "{d}/film.srt"},
     1,
     {"Cannot write \"{d}/out/film.lnx\": Is a directory"},
     {{"out/film.ssa", "*"}, {"out/film.srt", "*"}},
     3},
};

TEST(CliSkippedOutputs, EachOutputStandsAloneAndSaysWhy) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    TempDir root;
    const std::string d = root.Path().string();
    for (const auto& [name, bytes] : c.Files) {
      fs::create_directories(fs::path(d + "/" + name).parent_path());
      WriteFile(d + "/" + name, bytes);
    }
    std::vector<std::string> args = {"-q"};
    for (const auto& a : c.Args) args.push_back(Expand(a, d));
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, c.WantExit) << r.Err;
    for (const auto& line : c.WantLog) EXPECT_NE(r.Err.find(Expand(line, d)), std::string::npos) << r.Err;
    for (const auto& [name, bytes] : c.WantFiles) {
      ASSERT_TRUE(fs::exists(d + "/" + name)) << name;
      if (bytes != "*") {
        EXPECT_EQ(ReadFile(d + "/" + name), bytes) << name;
      }
    }
    std::set<std::string> outputs;
    for (const auto& entry : fs::directory_iterator(d + "/out")) {
      const std::string name = entry.path().filename().string();
      EXPECT_LE(name.size(), 255u) << name;
      outputs.insert(name);
    }
    EXPECT_EQ(outputs.size(), c.WantOutputs) << r.Err;
  }
}

}  // namespace
}  // namespace lanternix::test
