// The SAMI files we write, read back by ffmpeg: the same texts at the same
// start times.
#include <gtest/gtest.h>

#include "formats/timed_text_util.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::AddText;
using test::TShownText;

// Saves scripts as SAMI, lets ffmpeg read the files and compares the shown texts with their starts
// in milliseconds. Each test normalizes its items before saving and is skipped when ffmpeg is not
// installed.
TEST(SAMIFfmpeg, ReadsOurSingleClassFile) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  test::TempDir dir;
  TScript s;
  s.AddClass("ENCC");
  AddText(s, 1000, 2000, "Hello", 1);
  AddText(s, 2000, 2000, "World<br>two", 1);
  AddText(s, 6500, 1250, "<i>Last</i> one", 1);
  s.NormalizeItems();
  test::Save(s, "smi", dir / "ours.smi", 1);
  // The first two texts overlap from 2000 to 3000, so the merged text is an entry of its own.
  // Clearing lines give no entry.
  const std::vector<TShownText> want = {
      {1000, "Hello"}, {2000, "Hello\nWorld\ntwo"}, {3000, "World\ntwo"}, {6500, "Last one"}};
  EXPECT_EQ(test::FfmpegShownTexts(dir / "ours.smi"), want);
}

TEST(SAMIFfmpeg, ReadsOurMultiClassFile) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  test::TempDir dir;
  TScript s;
  s.AddClass("ENCC");
  s.AddClass("FRCC");
  AddText(s, 0, 1500, "Good morning", 1);
  AddText(s, 250, 1250, "Bonjour", 2);
  AddText(s, 1500, 1000, "&nbsp;", 1);
  AddText(s, 4000, 1000, "Bye<BR>now", 1);
  s.NormalizeItems();
  test::SaveAllClasses(s, "smi", dir / "ours.smi");
  // Classes are not merged here: "Bonjour" stands alone at 250 although "Good morning" lasts until
  // 1500.
  const std::vector<TShownText> want = {{0, "Good morning"}, {250, "Bonjour"}, {4000, "Bye\nnow"}};
  EXPECT_EQ(test::FfmpegShownTexts(dir / "ours.smi"), want);
}

}  // namespace
}  // namespace lanternix
