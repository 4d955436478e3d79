// The files a run takes from the paths given.
#include "frontend/inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

using Paths = std::vector<std::string>;

// Real SubRip content, so that a file is told by what it holds even under the name a.txt.
const std::string kSrt = "1\n00:00:01,000 --> 00:00:02,000\nHi\n";

// subs/ holds seasons, a subtitle without a known extension, a text that is
// none, hidden files, an output folder and links.
class ListInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"subs/S02", "subs/S01", "subs/.git", "subs/out", "other"})
      fs::create_directories(Dir.Path() / dir);
    for (const char* file : {"subs/S02/ep1.srt", "subs/S01/ep2.srt", "subs/S01/ep1.srt", "subs/b.srt",
                             "subs/.hidden.srt", "subs/.git/x.srt", "subs/out/ep1.srt", "other/o.srt"})
      WriteFile(Dir / file, kSrt);
    WriteFile(Dir / "subs/a.txt", kSrt);
    WriteFile(Dir / "subs/notes.txt", "shopping list\n");
    fs::create_directory_symlink(Dir / "other", Dir / "subs/link");
    // The target is relative to the link's own folder, so S01/up leads back to subs and makes a
    // loop.
    fs::create_directory_symlink("..", Dir / "subs/S01/up");
    Settings.Recursive = true;
    // The output folder lies inside the folder walked, so its ep1.srt could be taken for an input.
    Settings.SaveDir = Dir / "subs/out";
  }

  // Paths are cut to the temporary folder by their text alone, so a file reached through a link
  // keeps the link's name. "-" is no path and passes as it is.
  Paths Listed(const Paths& given) {
    Paths listed;
    for (const TInputFile& file : ListInputs(given, Settings))
      listed.push_back(file.Path == "-" ? file.Path : fs::path(file.Path).lexically_relative(Dir.Path()).string());
    return listed;
  }

  TempDir Dir;
  // Dir must stay declared above this member, which is initialised from it.
  const std::string Subs = Dir / "subs";
  TSettings Settings;
};

// SetUp makes S02 before S01, so the order expected is not that of creation.
TEST_F(ListInputsTest, TakesTheFilesReadersTakeInNameOrder) {
  EXPECT_EQ(Listed({Subs}), (Paths{"subs/S01/ep1.srt", "subs/S01/ep2.srt", "subs/S02/ep1.srt", "subs/a.txt", "subs/b.srt"}));
}

TEST_F(ListInputsTest, EachFileNamesTheFolderGivenThatHeldIt) {
  const std::vector<TInputFile> files = ListInputs({Dir / "other/o.srt", Subs}, Settings);
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[0].Folder, "");
  EXPECT_EQ(files[0].Path, Dir / "other/o.srt");
  EXPECT_EQ(files[1].Folder, Subs);
  EXPECT_EQ(files[1].Path, Subs + "/S01/ep1.srt");
}

// S01/up leads to subs, already walked, so nothing is listed a second time beneath it.
TEST_F(ListInputsTest, FollowsLinksOnlyWhenAskedAndEachFolderOnce) {
  Settings.FollowLinks = true;
  EXPECT_EQ(Listed({Subs}), (Paths{"subs/S01/ep1.srt", "subs/S01/ep2.srt", "subs/S02/ep1.srt", "subs/a.txt",
                                   "subs/b.srt", "subs/link/o.srt"}));
}

// A walk leaves out notes.txt, but naming it keeps it. Without Recursive a folder is passed on as
// a plain path, unopened.
TEST_F(ListInputsTest, KeepsFilesGivenThemselvesAndTheirOrder) {
  const std::string notes = Dir / "subs/notes.txt";
  EXPECT_EQ(Listed({notes, Dir / "subs/S02", "-"}), (Paths{"subs/notes.txt", "subs/S02/ep1.srt", "-"}));
  Settings.Recursive = false;
  EXPECT_EQ(Listed({Subs}), Paths{"subs"});
}

// SaveDir is skipped only when a walk meets it on the way.
TEST_F(ListInputsTest, TheOutputFolderGivenItselfIsWalked) {
  EXPECT_EQ(Listed({Dir / "subs/out"}), Paths{"subs/out/ep1.srt"});
}

// One usable file elsewhere among the arguments is enough to turn the error off.
TEST_F(ListInputsTest, FoldersWithNothingToConvertAloneAreAnError) {
  fs::create_directory(Dir / "empty");
  WriteFile(Dir / "empty/notes.txt", "shopping list\n");
  EXPECT_TRUE(Raises<EInputError>([&] { ListInputs({Dir / "empty"}, Settings); }, "has a format that is read"));
  EXPECT_EQ(Listed({Dir / "empty", Dir / "other/o.srt"}), Paths{"other/o.srt"});
}

}  // namespace
}  // namespace lanternix::test
