// --dry-run reads every file and says what it would write and refuse, and
// leaves the file system as it was: no directory, no output, no log.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

const std::string kSubRip = "1\r\n00:00:01,000 --> 00:00:02,000\r\nSubRip text\r\n\r\n";

// Every path under dir, with its size: a file written or replaced shows.
std::set<std::string> Tree(const fs::path& dir) {
  std::set<std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    tree.insert(entry.path().string() + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : "/"));
  return tree;
}

struct TDryCase {
  const char* what;
  std::vector<std::string> args;  // "D" is the folder of the files
  int exitCode;
  std::string out;     // the paths it would write, "D/" for the folder
  const char* logged;  // "" when nothing is asked of the log
  const char* last;
};

const TDryCase kDry[] = {
    {"new folders and a log", {"-t", "srt,vtt", "-o", "D/out/deep", "--log", "D/log.txt", "D/a.srt"}, 0,
     "D/out/deep/a.srt\nD/out/deep/a.vtt\n", "", "Would convert 1 of 1 file (2 outputs)"},
    {"over its own input", {"-t", "srt", "-o", "D", "D/a.srt"}, 1, "", "it is the file being converted",
     "Would convert 0 of 1 file (0 outputs), 1 failed"},
    {"over another output of the run", {"-t", "vtt", "-o", "D/out", "D/a.srt", "D/sub/a.srt"}, 1, "D/out/a.vtt\n",
     "it holds the output of", "Would convert 1 of 2 files (1 output), 1 failed"},
    {"over an existing output, which stays", {"-t", "vtt", "-o", "D", "D/a.srt"}, 0, "D/a.vtt\n", "",
     "Would convert 1 of 1 file (1 output)"},
    {"to standard output", {"-t", "vtt", "-o", "-", "D/a.srt"}, 0, "-\n", "", "Would convert 1 of 1 file (1 output)"},
};

std::string InDir(std::string text, const std::string& dir) {
  for (size_t at = text.find("D/"); at != std::string::npos; at = text.find("D/", at + dir.size()))
    text.replace(at, 1, dir);
  return text;
}

TEST(DryRunCli, SaysWhatItWouldWriteAndRefuseAndWritesNothing) {
  for (const auto& c : kDry) {
    TempDir dir;
    WriteFile(dir / "a.srt", kSubRip);
    fs::create_directory(dir / "sub");
    WriteFile(dir / "sub/a.srt", kSubRip);
    WriteFile(dir / "a.vtt", "old");
    const std::set<std::string> before = Tree(dir.Path());
    std::vector<std::string> args{"--dry-run"};
    for (const std::string& arg : c.args) args.push_back(arg == "D" ? dir.Path().string() : InDir(arg, dir.Path().string()));
    const RunResult r = RunCli(args);
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.what << ": " << r.Err;
    EXPECT_EQ(r.Out, InDir(c.out, dir.Path().string())) << c.what;
    EXPECT_NE(r.Err.find(c.logged), std::string::npos) << c.what << ": " << r.Err;
    EXPECT_TRUE(r.Err.ends_with(std::string(c.last) + "\n")) << c.what << ": " << r.Err;
    EXPECT_EQ(Tree(dir.Path()), before) << c.what;
  }
}

}  // namespace
}  // namespace lanternix::test
