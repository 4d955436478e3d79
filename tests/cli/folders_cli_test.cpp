// Folders on the command line: -r takes the files under them, --tree and
// --beside say where their outputs go, --name what they are called.
#include <filesystem>
#include <set>
#include <string>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Names = std::set<std::string>;

std::string Srt(const std::string& text) { return "1\n00:00:01,000 --> 00:00:02,000\n" + text + "\n"; }

// Every file under dir, by its path relative to dir.
Names FilesUnder(const fs::path& dir) {
  Names names;
  if (fs::is_directory(dir))
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) names.insert(fs::relative(e.path(), dir).string());
  return names;
}

// Two seasons with an episode of one name each.
class CliFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Dir / "subs/S01");
    fs::create_directories(Dir / "subs/S02");
    WriteFile(Dir / "subs/S01/ep1.srt", Srt("Season one"));
    WriteFile(Dir / "subs/S02/ep1.srt", Srt("Season two"));
  }
  TempDir Dir;
  const std::string Subs = Dir / "subs";
  const std::string Out = Dir / "out";
};

TEST_F(CliFolders, TreeKeepsSubFoldersApartWhereOneFolderCollides) {
  const RunResult tree = RunCli({"-q", "-r", "--tree", "-t", "vtt", "-o", Out, Subs});
  EXPECT_EQ(tree.ExitCode, 0) << tree.Err;
  EXPECT_EQ(FilesUnder(Out), (Names{"S01/ep1.vtt", "S02/ep1.vtt"}));
  EXPECT_NE(ReadFile(Out + "/S02/ep1.vtt").find("Season two"), std::string::npos);

  const std::string flat = Dir / "flat";
  const RunResult r = RunCli({"-q", "-r", "-t", "vtt", "-o", flat, Subs});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_NE(r.Err.find("Cannot write \"" + flat + "/ep1.vtt\": it holds the output of \"" + Subs +
                       "/S01/ep1.srt\" from this run, and \"" + Subs + "/S02/ep1.srt\" would replace it"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(ReadFile(flat + "/ep1.vtt").find("Season one"), std::string::npos);
}

// The walk is over before the first output is written: an output of the run
// taken as a source would fail, being the file its conversion writes.
TEST_F(CliFolders, BesideWritesNextToEachSourceAndTakesNoOutputOfTheRun) {
  const RunResult r = RunCli({"-q", "-r", "--beside", "-t", "ass", Subs});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(FilesUnder(Subs), (Names{"S01/ep1.ass", "S01/ep1.srt", "S02/ep1.ass", "S02/ep1.srt"}));
  EXPECT_NE(ReadFile(Subs + "/S02/ep1.ass").find("Season two"), std::string::npos);
}

TEST_F(CliFolders, NameTakesTheLanguageOfEachSamiClass) {
  fs::copy_file(DataPath("sami/two_languages.smi"), Subs + "/S01/movie.smi");
  const RunResult r = RunCli({"-q", "-r", "--tree", "--name", "{stem}.{lang}.{ext}", "-o", Out, Subs});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(FilesUnder(Out), (Names{"S01/ep1.srt", "S01/movie.en-US.srt", "S01/movie.fr-FR.srt", "S02/ep1.srt"}));
}

struct UsageCase {
  std::vector<std::string> args;
  const char* says;
};

TEST_F(CliFolders, RefusesPlacesAndNamesThatDoNotFit) {
  const UsageCase cases[] = {
      {{"--tree", "--beside", "-r", Subs}, "--tree and --beside put outputs in different places: choose one"},
      {{"--beside", "-o", Out, "-r", Subs}, "--beside writes each output next to its source: leave out -o"},
      {{"--name", "{stem}.{ext", Subs}, "The name template \"{stem}.{ext\" has a { not closed"},
      {{"-r", "-o", "-", Subs}, "-o - writes one output to standard output: give one input file, not 2"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunCli(c.args);
    EXPECT_EQ(r.ExitCode, 2) << c.says;
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
  }
  EXPECT_FALSE(fs::exists(Out));
}

}  // namespace
}  // namespace lanternix::test
