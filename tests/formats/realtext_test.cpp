// RealText reader and writer.
#include <gtest/gtest.h>

#include "formats/timed_text_util.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::AddText;
using test::CrLf;
using test::SameText;

// Reader tests pass text in memory through LoadText and examine the items it leaves in the script;
// writer tests fill a script with AddText and compare the built text, in full through Window or by
// fragment. Most writer tests call NormalizeItems first, since it settles order and missing
// lengths before anything is written. The last test joins both halves by reading back what was
// written. This date is a marker that must turn up unchanged in the items' change date.
constexpr TDateTime kFileDate = 45000.25;

void LoadText(TScript& s, const std::string& text) {
  test::ReadLines(s, "rt", SplitLines(text), {"RT0", kFileDate});
}

// ---- Reader ---------------------------------------------------------------

struct TimeTagCase {
  const char* tag;
  int32_t time;
  int32_t length;
};
// The form of a value decides its unit: a bare whole number is milliseconds, so begin 1 and end 3
// give start 1 and length 2, while 1.5 is seconds and gives 1500. Length is end minus begin, as in
// 4000 - 1500 = 2500. Attribute order, letter case and quoting make no difference.
const TimeTagCase kTimeTags[] = {
    {"<time begin=0:00:01.5 end=0:00:03>", 1500, 1500},
    {"<TIME BEGIN=\"00:00:01.00\" END=\"00:00:02.25\"/>", 1000, 1250},
    {"<time begin='1.5' end='4.0'>", 1500, 2500},
    {"<time end=\"3\" begin=\"1\">", 1, 2},
    // Without an end, NormalizeItems gives the last item its fallback length.
    {"<time begin=\"00:00:01.00\"/>", 1000, 500},
    {"<time end=\"3\">", NoTimeValue, 500},
};

TEST(LoadRealText, ReadsBeginAndEnd) {
  for (const auto& c : kTimeTags) {
    TScript s;
    LoadText(s, std::string(c.tag) + "<clear/>Hi");
    ASSERT_EQ(s.Count(), 1) << c.tag;
    EXPECT_EQ(s.Item(0).Time, c.time) << c.tag;
    EXPECT_EQ(s.Item(0).Length, c.length) << c.tag;
  }
}

struct ContentCase {
  const char* content;
  const char* want;
};
const ContentCase kContents[] = {
    {"<clear/>Hello", "Hello"},
    {"<CLEAR/>  Hello <clear/>", "Hello"},
    {"<clear/>  ", "&nbsp;"},
    {"<clear/><font color=red></font>", "&nbsp;"},
    {"<clear/>One<br>two", "One<br>two"},
    {"\r\n<clear/>Wrapped\r\ntext\r\n", "Wrapped text"},
    {"<b>Bold</b>", "<b>Bold</b>"},
};

// The second time tag keeps the tested content from being the last text of the file, which is
// treated differently because the window's closing tags are cut from it.
TEST(LoadRealText, TurnsContentIntoText) {
  for (const auto& c : kContents) {
    TScript s;
    LoadText(s, std::string("<time begin=1>") + c.content + "\r\n<time begin=2>last");
    ASSERT_EQ(s.Count(), 2) << c.content;
    EXPECT_EQ(s.Item(0).Text, c.want) << c.content;
  }
}

// Neither tag has an end, so the first item's length comes from the next start: 2000 - 1000 =
// 1000. Element numbers count from 0 in file order.
TEST(LoadRealText, FillsItemFields) {
  TScript s;
  LoadText(s, "<time begin=1000><clear/>A\r\n<time begin=2000><clear/>B");
  ASSERT_EQ(s.Count(), 2);
  const TScriptItem& a = s.Item(0);
  EXPECT_EQ(s.ClassNameOf(a.Class), "RT0");
  EXPECT_EQ(a.Comment, "[SMIL/RT]");
  EXPECT_EQ(a.LastChanged, kFileDate);
  EXPECT_EQ(a.ElementNumber, 0);
  EXPECT_EQ(a.Status, kStatusText);
  EXPECT_EQ(a.Length, 1000);
  EXPECT_EQ(s.Item(1).ElementNumber, 1);
}

// The last text runs to the end of the file; the window's closing tags are
// not part of it, a closer of its own is.
TEST(LoadRealText, LastTextLosesTheWindowClosers) {
  TScript s;
  LoadText(s,
           "<window duration=\"00:00:30.00\">\r\n<font size=3><center>\r\n"
           "<time begin=\"1\"/><clear/>Last line\r\n</center>\r\n</font>\r\n</window>\r\n");
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Text, "Last line");

  // Here the text has a font element of its own. The window closer goes, but the font closer after
  // the line break stays, and the break itself turns into a single blank.
  TScript own;
  LoadText(own, "<time begin=\"1\"/><clear/><font color=red>Red</font>\r\n</font></window>");
  EXPECT_EQ(own.Item(0).Text, "<font color=red>Red</font> </font>");

  // Once the closers are cut nothing is left to show, so the item becomes a clearing one with a
  // non-breaking space as its text.
  TScript onlyClosers;
  LoadText(onlyClosers, "<time begin=\"1\"/><clear/>\r\n</center>\r\n</window>");
  EXPECT_EQ(onlyClosers.Item(0).Text, "&nbsp;");
  EXPECT_EQ(onlyClosers.Item(0).Status, kStatusClear);
}

TEST(LoadRealText, FileWithoutTimeTagsAddsNothing) {
  TScript s;
  LoadText(s, "<window duration=\"00:00:30.00\">\r\nno times\r\n</window>");
  EXPECT_EQ(s.Count(), 0);
  EXPECT_TRUE(s.ErrorLog.empty());
}

// The last tag has no closing bracket. Its begin value is still used, and the item gets the text
// of an empty one instead of being dropped.
TEST(LoadRealText, UnterminatedTimeTagEndsTheWalk) {
  TScript s;
  LoadText(s, "<time begin=1000><clear/>A\r\n<time begin=2000");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(1).Time, 2000);
  EXPECT_EQ(s.Item(1).Text, "&nbsp;");
}

// An unreadable begin costs neither the item nor those after it: the start becomes -1, which also
// sorts it first, and one log entry quotes the value as it stood in the file.
TEST(LoadRealText, BadBeginIsLoggedAndReadingGoesOn) {
  TScript s;
  LoadText(s, "<time begin=\"1:2x\" end=\"3\">A\r\n<time begin=\"5\">B");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Time, -1);
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find("Cannot convert \"1:2x\" to Time Value: Assigning -1"),
            std::string::npos);
}

// ---- Writer ---------------------------------------------------------------

std::string Saved(const TScript& s, int32_t classNo, const TWriteOptions& options = {}) {
  return test::Build(s, "rt", classNo, options);
}

// The second length is written as a difference so that the end lands exactly on 3723004 ms, which
// is 1 h 2 min 3.004 s. An empty text of zero length still gets its line, and line breaks in any
// letter case come out as upper-case BR.
TEST(BuildRealTextText, FormsTimeLines) {
  TScript s;
  s.AddClass("RT0");
  AddText(s, 62500, 3723004 - 62500, "One<br>two<Br>three");
  AddText(s, 3723004, 0, "");
  const std::string out = Saved(s, -1);
  EXPECT_NE(out.find("\r\n<time begin=\"00:01:02.500\" end=\"01:02:03.004\"><clear/>One<BR>two<BR>three\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("\r\n<time begin=\"01:02:03.004\" end=\"01:02:03.004\"><clear/>\r\n"), std::string::npos);
}

std::string Window(const std::string& duration, const std::vector<std::string>& lines) {
  std::vector<std::string> all = {
      "<window type=\"generic\" duration=\"" + duration +
          "\" width=\"320\" height=\"40\" bgcolor=\"#000000\" wordwrap=\"true\" />",
      "<font face=\"Arial Cyr\" color=\"#FFFF00\" size=\"3\">", "<center>"};
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back("</center>");
  all.push_back("</window>");
  return CrLf(all);
}

// Every chosen item is its own line, overlaps included; a text at 0 ms is
// written like any other.
TEST(SaveRealText, WritesEveryChosenItem) {
  // The window lasts 2001 ms because the text starting at 1 runs for 2000. The items with DText or
  // action status and the one at -1 leave no line, while the clearing item is written like a text.
  TScript s;
  s.AddClass("RT0");
  AddText(s, 0, 1000, "Opening");
  AddText(s, 1, 2000, "A<br>a");
  AddText(s, 500, 100, "dtext", 1, kStatusDText);
  AddText(s, 700, 100, "act", 1, kStatusAction);
  AddText(s, 1000, 500, "&nbsp;", 1, kStatusClear);
  AddText(s, -1, 500, "untimed");
  s.NormalizeItems();
  EXPECT_TRUE(SameText(Window("00:00:02.001",
                              {"<time begin=\"00:00:00.000\" end=\"00:00:01.000\"><clear/>Opening",
                               "<time begin=\"00:00:00.001\" end=\"00:00:02.001\"><clear/>A<BR>a",
                               "<time begin=\"00:00:01.000\" end=\"00:00:01.500\"><clear/>&nbsp;"}),
                       Saved(s, -1)));
}

TEST(SaveRealText, WritesSettingsAndTextColour) {
  TScript s;
  s.AddClass("RT0");
  TWriteOptions options;
  options.RTWindowWidth = 640;
  options.RTSubtitleHeight = 60;
  // Colours hold red in the lowest byte, so 0x0000FF must come out as FF0000 in the file's
  // red-first notation.
  s.ProjectDefaults().Colors[0] = 0x0000FF;
  const std::string out = Saved(s, -1, options);
  EXPECT_NE(out.find("duration=\"00:00:00.000\" width=\"640\" height=\"60\""), std::string::npos);
  EXPECT_NE(out.find("<font face=\"Arial Cyr\" color=\"#FF0000\" size=\"3\">"), std::string::npos);
}

// The window stays open until the last text has been shown, whatever class
// is written, so that the last text is not cut off as it appears.
TEST(SaveRealText, WindowLastsUntilTheLastTextEnds) {
  // Only class 2 is written, and its text ends at 4500, but the window takes its length from class
  // 1: 1000 + 10000 = 11000.
  TScript s;
  s.AddClass("RT0");
  s.AddClass("RT1");
  AddText(s, 1000, 10000, "long", 1);
  AddText(s, 3000, 1500, "last", 2);
  s.NormalizeItems();
  EXPECT_NE(Saved(s, 2).find("duration=\"00:00:11.000\""), std::string::npos);
  EXPECT_TRUE(SameText(Window("00:00:11.000",
                              {"<time begin=\"00:00:03.000\" end=\"00:00:04.500\"><clear/>last"}),
                       Saved(s, 2)));
}

// A class's last item has no duration after NormalizeItems unless it is the
// last of the whole list: its end must not be half a billion ms before it.
TEST(SaveRealText, EndsItemWithoutDurationAfterItsStart) {
  TScript s;
  s.AddClass("RT0");
  s.AddClass("RT1");
  AddText(s, 1000, NoTimeValue, "0123456789ABCDEFGHIJ", 1);
  AddText(s, 5000, NoTimeValue, "K", 2);
  s.NormalizeItems();
  EXPECT_NE(Saved(s, 1).find("<time begin=\"00:00:01.000\" end=\"00:00:02.000\"><clear/>0123"),
            std::string::npos);
}

TEST(SaveRealText, FailuresReachTheCaller) {
  TScript s;
  s.AddClass("RT0");
  test::TempDir dir;
  EXPECT_THROW(test::Save(s, "rt", dir / "missing/movie.rt", -1), EFileError);
  // Start plus length would be 4000000000, beyond the 2147483647 that a 32-bit signed time can
  // hold, so saving must throw instead of writing a wrapped time.
  AddText(s, 2000000000, 2000000000, "overflow");
  EXPECT_THROW(test::Save(s, "rt", dir / "movie.rt", -1), EOverflowError);
}

// What the reader gets back from the writer is what was written.
TEST(SaveRealText, RoundTripsThroughTheReader) {
  // The gap from 1000 to 1500 must not come back as an item of its own, and the first length must
  // be the written 1000, not the 1500 up to the next start. The break is given in upper case
  // because that is how the writer spells it.
  TScript s;
  s.AddClass("RT0");
  AddText(s, 0, 1000, "First<BR>line");
  AddText(s, 1500, 1000, "<i>Second</i>");
  s.NormalizeItems();
  TScript back;
  LoadText(back, Saved(s, -1));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Item(0).Time, 0);
  EXPECT_EQ(back.Item(0).Length, 1000);
  EXPECT_EQ(back.Item(0).Text, "First<BR>line");
  EXPECT_EQ(back.Item(1).Time, 1500);
  EXPECT_EQ(back.Item(1).Text, "<i>Second</i>");
}

}  // namespace
}  // namespace lanternix
