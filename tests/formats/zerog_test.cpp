// ZeroG reader: event line forms, styles into groups, speakers, skipped lines.
#include <gtest/gtest.h>

#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// A quarter of a day is exact in binary, so LastChanged can be compared with plain equality.
const TDateTime kFileDate = 45000.25;

struct ZegLineCase {
  const char* line;
  int32_t time;
  int32_t length;
  const char* text;
  const char* actor;
  const char* group;
};

// Times are in milliseconds, and length is end minus start: 1:00 to 2.50 seconds gives 1500.
// Default in any letter case, with or without a leading star, lands in MAIN; another style such as
// Signs names its own group. The word after the style is taken as the speaker even without braces,
// so "Default Ann Hi" leaves just "Hi".
const ZegLineCase kZegLines[] = {
    {"E 1 0:00:01.00 0:00:02.50 Default {Ann} Hello\\nthere", 1000, 1500, "Hello<BR>there", "Ann", "MAIN"},
    {"E 1 0:00:01.00 0:00:02.00 *default {Ann} Hi", 1000, 1000, "Hi", "Ann", "MAIN"},
    {"E 1 0:00:01.00 0:00:02.00 DEFAULT {Ann} Hi", 1000, 1000, "Hi", "Ann", "MAIN"},
    {"E 1 0:00:01.00 0:00:02.00 *DEFAULT {Ann} Hi", 1000, 1000, "Hi", "Ann", "MAIN"},
    {"E 1 0:00:01.00 0:00:02.00 Signs {} Exit", 1000, 1000, "Exit", "N/A", "Signs"},
    {"E 1 0:00:01.00 0:00:02.00 Default { Ann } Hi", 1000, 1000, "Ann } Hi", "N/A", "MAIN"},
    // A blank inside the braces splits the speaker: no actor, the rest goes to the text.
    {"E 1 0:00:01.00 0:00:02.00 Default {Ann Lee} Hi  ", 1000, 1000, "Lee} Hi", "N/A", "MAIN"},
    {"E 1 0:00:01.00 0:00:02.00 Default Ann Hi", 1000, 1000, "Hi", "N/A", "MAIN"},
    {"E 1 0:00:01.00 0:00:02.00 Default {Ann}", 1000, 1000, "", "Ann", "MAIN"},
    {"E1   0:00:01.00   0:00:02.00   Default   {Ann}   a  b ", 1000, 1000, "a  b", "Ann", "MAIN"},
};

// A new script for each line keeps groups, actors and the error log of one form out of the next.
TEST(LoadZeroG, ReadsEachLineForm) {
  for (const auto& c : kZegLines) {
    TScript s;
    test::ReadLines(s, "zeg", {c.line}, {"ZEG0", kFileDate});
    ASSERT_EQ(s.Count(), 1) << c.line;
    const TScriptItem& item = s.Item(0);
    EXPECT_EQ(item.Time, c.time) << c.line;
    EXPECT_EQ(item.Length, c.length) << c.line;
    EXPECT_EQ(item.Text, c.text) << c.line;
    EXPECT_EQ(s.ActorNameOf(item.Actor), c.actor) << c.line;
    EXPECT_EQ(s.Groups[static_cast<size_t>(item.Group)].Name, c.group) << c.line;
    EXPECT_EQ(item.Status, kStatusText) << c.line;
    EXPECT_TRUE(s.ErrorLog.empty()) << c.line;
  }
}

// Seven lines go in with indexes 0 to 6; a small e, a leading blank, another letter or a section
// heading drops a line silently.
TEST(LoadZeroG, ReadsOnlyLinesThatBeginWithACapitalE) {
  TScript s;
  test::ReadLines(s, "zeg", {"", "e 1 0:00:01.00 0:00:02.00 Default {} lower", " E 1 0:00:01.00 0:00:02.00 Default {} blank",
               "D 1 0:00:01.00 0:00:02.00 Default {} other", "[Events]",
               "E 1 0:00:03.00 0:00:04.00 Signs {Bo} Kept", "E 1 0:00:05.00 0:00:06.00 Signs {Bo} Again"}, {"ZEG3", kFileDate});
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.GroupCount, 1);  // the style makes its group once
  EXPECT_EQ(s.ActorCount, 1);
  // Classes are numbered from 1, so the count is asserted before Classes[1] is read.
  ASSERT_EQ(s.ClassCount, 1);
  EXPECT_EQ(s.Classes[1].Name, "ZEG3");
  EXPECT_EQ(s.Item(0).Text, "Kept");
  EXPECT_EQ(s.Item(0).ElementNumber, 5);  // the line index, skipped lines counted
  EXPECT_EQ(s.Item(1).ElementNumber, 6);
  for (int32_t i = 0; i < s.Count(); ++i) {
    EXPECT_EQ(s.Item(i).Class, 1);
    EXPECT_EQ(s.Item(i).LastChanged, kFileDate);
    EXPECT_EQ(s.Item(i).Comment, "");
  }
  EXPECT_LT(s.Item(0).UID, s.Item(1).UID);
}

// The item is still added; group 0 stands for no group, and GroupCount stays 0.
TEST(LoadZeroG, LineCutShortBeforeItsStyleNamesNoGroup) {
  TScript s;
  test::ReadLines(s, "zeg", {"E 1 0:00:01.00 0:00:02.00"}, {"ZEG0", kFileDate});
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Group, 0);
  EXPECT_EQ(s.GroupCount, 0);
  EXPECT_EQ(s.Item(0).Text, "");
}

// The unread "x" has index 0, so the bad line is reported as 1. The error does not drop the item,
// which keeps -1 as its time.
TEST(LoadZeroG, BadTimeLogsTheLineIndex) {
  TScript s;
  test::ReadLines(s, "zeg", {"x", "E 1 1:2x 0:00:02.00 Default {} Hi"}, {"ZEG0", kFileDate});
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Time, -1);
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find("Line 1: Cannot convert \"1:2x\" to Time Value: Assigning -1"), std::string::npos)
      << s.ErrorLog[0].Text();
}

// The second line's length would be 2147483647 - (-5) = 2147483652, five above the int32_t
// maximum. The exception leaves the first item in the script and the third line unread.
TEST(LoadZeroG, OverflowStopsAtThatLineAndReportsIt) {
  TScript s;
  EXPECT_TRUE(test::Raises<EOverflowError>(
      [&] {
        test::ReadLines(s, "zeg", {"E 1 0:00:02.00 x Default {} First", "E 1 -5 2147483647 Default {} Bad",
                                   "E 1 0:00:05.00 0:00:06.00 Default {} Never"},
                        {"ZEG0", kFileDate});
      },
      "Line 1: "));
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Text, "First");
  // NormalizeItems still ran: the last item's missing duration was filled.
  EXPECT_EQ(s.Item(0).Length, 500);
}

}  // namespace
}  // namespace lanternix
