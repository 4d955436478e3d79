// The RealText files we write, read back by ffmpeg: the same texts at the
// same start times. ffmpeg reads the fraction of a RealText time as
// hundredths (00:00:01.500 becomes 6 s), so the starts here fall on whole
// seconds, where both readings agree.
#include <gtest/gtest.h>

#include "formats/timed_text_util.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::AddText;
using test::TShownText;

TEST(RealTextFfmpeg, ReadsOurFile) {
  if (!test::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not on the PATH";
  test::TempDir dir;
  TScript s;
  s.AddClass("RT0");
  AddText(s, 0, 2000, "At the very start");
  AddText(s, 3000, 2000, "Two<br>lines");
  AddText(s, 4000, 1000, "<b>Overlapping</b>");
  AddText(s, 6000, 1000, "&nbsp;");
  AddText(s, 62000, 1000, "A minute on");
  s.NormalizeItems();
  test::Save(s, "rt", dir / "ours.rt", -1);
  const std::vector<TShownText> want = {{0, "At the very start"},
                                        {3000, "Two\nlines"},
                                        {4000, "Overlapping"},
                                        {62000, "A minute on"}};
  EXPECT_EQ(test::FfmpegShownTexts(dir / "ours.rt"), want);
}

}  // namespace
}  // namespace lanternix
