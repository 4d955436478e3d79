// SubStation Alpha writer: its exact style and event lines, the whole file,
// and a file read and written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/file_io.h"
#include "script/script.h"
#include "formats/timed_text_util.h"
#include "support/format_util.h"
#include "support/test_util.h"
#include "version.h"

namespace lanternix {
namespace {

// Each margin gets a value of its own, so an expected line shows which of them went into its
// single vertical margin: 40 is the bottom one, 30 the top one. The tests vary only the alignment,
// or change single fields afterwards.
TSubTextFormatting Placed(uint8_t vAlign, uint8_t hAlign) {
  TSubTextFormatting f;
  f.FontName = "Arial";
  f.FontSize = 18;
  f.Colors = {255, 65280, 16711680};
  f.VAlign = vAlign;
  f.HAlign = hAlign;
  f.MarginLeft = 11;
  f.MarginRight = 12;
  f.MarginTop = 30;
  f.MarginBottom = 40;
  f.BorderStyle = 3;
  f.Outline = 1.5f;
  f.Shadow = 0;
  f.Encoding = 204;
  return f;
}

// The line the writer gives a style: the Default style's, or that of a
// group holding it.
std::string StyleLine(TScript& s, const std::string& name, const TSubTextFormatting& style) {
  // The style stays in the script after the call, so a later call on the same script builds on
  // what earlier ones left. Calling again with the same group name has to reach the group already
  // there, since the search below stops at the first matching line.
  if (name == "Default") {
    s.ProjectDefaults() = style;
  } else {
    s.Groups[static_cast<size_t>(s.AddGroup(name))].Formatting = style;
  }
  // The writer puts semicolons for commas in names, so the search has to do the same. The closing
  // comma keeps a name from matching a longer one that begins with it.
  const std::string start = "Style: " + ReplaceAll(name, ",", ";") + ",";
  for (const std::string& line : SplitLines(test::Build(s, "ssa", -1)))
    if (line.rfind(start, 0) == 0) return line;
  // With no matching line the result is empty, which makes a comparison with an expected line fail
  // and not crash.
  return {};
}

// The Dialogue line the writer gives an item of the document.
std::string EventLine(TScript& s, const TScriptItem& item) {
  // The script takes ownership of what it is given, so it gets a copy and the caller's constant
  // item stays untouched.
  auto copy = std::make_unique<TScriptItem>(item);
  // The first class is used again when there is one, so a run of calls on one script adds a single
  // class and not one per call.
  copy->Class = s.ClassCount > 0 ? 1 : s.AddClass("A");
  s.AddItem(std::move(copy));
  std::string line;
  // The item is taken out again even when building throws, and the exception goes on to the
  // caller. Either way the script is back to its earlier items, so the next call's first Dialogue
  // line belongs to its own item.
  try {
    const TStringList lines = SplitLines(test::Build(s, "ssa", -1));
    line = *std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("Dialogue: ", 0) == 0; });
  } catch (...) {
    s.DeleteItem(s.Count() - 1);
    throw;
  }
  s.DeleteItem(s.Count() - 1);
  return line;
}

// Without a source style the Default style is 20 from the edges; a source's own keeps its margins.
TEST(SSAStyleLine, TheDefaultStyleIs20FromTheEdgesOnlyWithoutASourceStyle) {
  TScript s;
  EXPECT_EQ(StyleLine(s, "Default", s.ProjectDefaults()),
            "Style: Default,MS Sans serif,14,65535,32896,16711680,0,0,0,0,2,3,2,0,0,20,0,1");
  // Bottom and centred gives alignment 2, and the vertical margin is the style's own bottom margin
  // of 40, not the 20 seen above.
  EXPECT_EQ(StyleLine(s, "Default", Placed(0, 1)),
            "Style: Default,Arial,18,255,65280,16711680,0,0,0,3,1.5,0,2,11,12,40,0,204");
}

// The alignment number is the column, 1 to 3 from left to right, plus 0 for the bottom, 4 for the
// top or 8 for the middle: top right is 4 + 3 = 7. A vertical value of 3 counts as bottom, and a
// horizontal one above 2 adds nothing, so {2, 4} gives a bare 4. Top and middle take the top
// margin of 30, bottom takes 40.
TEST(SSAStyleLine, AlignmentAndVerticalMargin) {
  struct Case { uint8_t vAlign, hAlign; const char* tail; };
  const Case cases[] = {
      {0, 0, "1,11,12,40"}, {0, 1, "2,11,12,40"}, {0, 2, "3,11,12,40"}, {2, 0, "5,11,12,30"},
      {2, 2, "7,11,12,30"}, {1, 0, "9,11,12,30"}, {1, 2, "11,11,12,30"}, {3, 1, "2,11,12,40"},
      {0, 3, "0,11,12,40"}, {2, 4, "4,11,12,30"},
  };
  TScript s;
  for (const auto& c : cases) {
    EXPECT_EQ(StyleLine(s, "Sign", Placed(c.vAlign, c.hAlign)),
              std::string("Style: Sign,Arial,18,255,65280,16711680,0,0,0,3,1.5,0,") + c.tail + ",0,204")
        << int(c.vAlign) << "/" << int(c.hAlign);
  }
}

TEST(SSAStyleLine, FontStyleColoursAndNames) {
  TScript s;
  TSubTextFormatting f = Placed(0, 1);
  f.FontStyle = kFontBold | kFontItalic;
  // Read as signed 32-bit numbers, 0x80000008 is 2147483656 - 4294967296 = -2147483640, and
  // 0xFFFFFFFF is -1.
  f.Colors = {0x80000008u, 0, 0xFFFFFFFFu};
  f.BackColor = 0x80000000u;
  // High colour bits go out signed, as v4 files write them.
  EXPECT_EQ(StyleLine(s, "Sign", f),
            "Style: Sign,Arial,18,-2147483640,0,-1,-2147483648,1,1,3,1.5,0,2,11,12,40,0,204");
  // With bold gone the pair of flags turns from 1,1 to 0,1, which shows that each flag has its own
  // column and that bold comes first.
  f.FontStyle = kFontItalic;
  // A comma separates the fields of a style line, so one left inside a font or style name would
  // shift every field after it.
  f.FontName = "Arial, Bold";
  EXPECT_EQ(StyleLine(s, "A,B", f),
            "Style: A;B,Arial; Bold,18,-2147483640,0,-1,-2147483648,0,1,3,1.5,0,2,11,12,40,0,204");
}

// A style line has primary, secondary and tertiary colour columns filled from this list, so a
// shorter list is an error and is not padded.
TEST(SSAStyleLine, FewerThanThreeColoursFails) {
  TScript s;
  TSubTextFormatting f = Placed(0, 1);
  f.Colors.resize(2);
  EXPECT_TRUE(test::Raises<EScriptError>([&] { StyleLine(s, "Sign", f); }, "Sign"));
}

// The status must be the text one, because the writer leaves out items of other kinds. Group,
// actor and selection keep their defaults, which come out as the Default style, an empty name and
// Marked=0.
TScriptItem TextItem(int32_t time, int32_t length, const std::string& text) {
  TScriptItem item;
  item.Time = time;
  item.Length = length;
  item.Text = text;
  item.Status = kStatusText;
  item.UID = 1;
  return item;
}

TEST(SSAEventLine, WritesEachField) {
  TScript s;
  const int32_t sign = s.AddGroup("Sign");
  const int32_t anna = s.AddActor("Anna");
  s.AddGroup("Empty,Named");
  s.AddActor("Smith, J.");
  struct Case {
    TScriptItem item;
    const char* want;
  };
  TScriptItem marked = TextItem(1000, 2500, "<I>Hi</I><BR>there");
  marked.Selected = true;
  marked.Group = sign;
  marked.Actor = anna;
  TScriptItem commas = TextItem(0, 10, "<b>Bold</b> <font color=red>x</font>");
  // Groups and actors are numbered from 1 in the order added, so 2 is the second of each, the ones
  // with a comma in their names.
  commas.Group = 2;
  commas.Actor = 2;
  TScriptItem unknown = TextItem(0, 10, "Hi");
  unknown.Group = 150;  // beyond the groups in use
  unknown.Actor = 150;
  // Start and end are rounded separately, the end from the exact sum: 1004 + 2 = 1006 gives 1.01,
  // where adding the length to the rounded start would give 1.00. Colour codes hold blue, green,
  // red in that order, so #00FF80 becomes 80FF00 and red becomes 0000FF.
  const Case cases[] = {
      {TextItem(1000, 2500, "<I>Hi</I><BR>there"),
       "Dialogue: Marked=0,0:00:01.00,0:00:03.50,Default,,0000,0000,0000,,{\\i1}Hi{\\i0}\\Nthere"},
      {marked, "Dialogue: Marked=1,0:00:01.00,0:00:03.50,Sign,Anna,0000,0000,0000,,{\\i1}Hi{\\i0}\\Nthere"},
      {TextItem(3723004, 36000000 - 3723004, " Long "),
       "Dialogue: Marked=0,1:02:03.00,10:00:00.00,Default,,0000,0000,0000,,Long"},
      // Times go to the nearest centisecond, halves up; an end never comes before its start.
      {TextItem(1999, 1, "Cut"), "Dialogue: Marked=0,0:00:02.00,0:00:02.00,Default,,0000,0000,0000,,Cut"},
      {TextItem(2208998, 917, "Near"), "Dialogue: Marked=0,0:36:49.00,0:36:49.92,Default,,0000,0000,0000,,Near"},
      {TextItem(1004, 2, "Short"), "Dialogue: Marked=0,0:00:01.00,0:00:01.01,Default,,0000,0000,0000,,Short"},
      {commas, "Dialogue: Marked=0,0:00:00.00,0:00:00.01,Empty;Named,Smith; J.,0000,0000,0000,,"
               "{\\b1}Bold{\\b0} {\\c&H0000FF&}x{\\c}"},
      // A colour ends where its tag does, giving back the one around it; faces alone change nothing.
      {TextItem(0, 10, "<font color=\"#00FF80\">a <FONT COLOR=blue>b</font> <font face=Arial>c</font></font> d</font>"),
       "Dialogue: Marked=0,0:00:00.00,0:00:00.01,Default,,0000,0000,0000,,"
       "{\\c&H80FF00&}a {\\c&HFF0000&}b{\\c&H80FF00&} c{\\c} d"},
      {unknown, "Dialogue: Marked=0,0:00:00.00,0:00:00.01,Default,N/A,0000,0000,0000,,Hi"},
      // No duration: it ends where it starts.
      {TextItem(5000, NoTimeValue, "Open"),
       "Dialogue: Marked=0,0:00:05.00,0:00:05.00,Default,,0000,0000,0000,,Open"},
      // A raw line end would cut the line in two.
      {TextItem(0, 10, "One\r\nTwo\nThree"),
       "Dialogue: Marked=0,0:00:00.00,0:00:00.01,Default,,0000,0000,0000,,One\\NTwo\\NThree"},
  };
  // All cases share one script, which works because EventLine removes its item after each build.
  for (const auto& c : cases) EXPECT_EQ(EventLine(s, c.item), c.want) << c.item.Text;
}

TEST(SSAEventLine, EndBeyondTheRangeFails) {
  TScript s;
  // 2147483000 + 1000 is 353 above the largest 32-bit signed value, so the end has to raise an
  // error and not wrap to a negative time.
  EXPECT_TRUE(test::Raises<EOverflowError>([&] { EventLine(s, TextItem(2147483000, 1000, "x")); }, ""));
}

// The lines stop after the Format line of the styles, so a test appends its style lines and the
// events section. Name, version and contact come from the program's own constants, so a new
// version needs no change here.
std::vector<std::string> Header(int32_t playResY) {
  return {"[Script Info]",
          "; This is a Sub Station Alpha v4 script.",
          "; For Sub Station Alpha info and downloads,",
          "; see the Sub Station Alpha v4 script format notes at",
          "; http://www.eswat.demon.co.uk/ (archived at web.archive.org)",
          "; ----------------------------------",
          "; This script is created or converted",
          std::string("; by ") + LANTERNIX_NAME + " " + LANTERNIX_VERSION,
          std::string("; for information write to ") + LANTERNIX_CONTACT,
          "ScriptType: v4.00",
          "Collisions: Normal",
          "PlayResY: " + std::to_string(playResY),
          "Timer: 100,0000",
          "",
          "[V4 Styles]",
          "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, BackColour, Bold, "
          "Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, Encoding"};
}

const char kEventsFormat[] = "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";
const char kDefaultStyle[] = "Style: Default,MS Sans serif,14,65535,32896,16711680,0,0,0,0,2,3,2,0,0,20,0,1";

// Every item lasts 1000 ms, so one that starts at 3000 ends at 0:00:04.00.
void Add(TScript& s, int32_t classNo, uint8_t status, int32_t time, const std::string& text) {
  test::AddText(s, time, 1000, text, classNo, status);
}

TEST(BuildSSAText, WritesOneClassTextItemsAndGroupStyles) {
  TScript s;
  TWriteOptions options;
  options.VideoHeight = 576;
  const int32_t one = s.AddClass("A");
  const int32_t two = s.AddClass("B");
  s.AddGroup("Plain");  // no formatting: no style line
  const int32_t sign = s.AddGroup("Sign");
  s.Groups[sign].Formatting = Placed(2, 2);
  // The items are out of time order and two of them overlap on purpose: the events are expected in
  // document order, neither sorted nor cut short.
  Add(s, one, kStatusText, 3000, "Later");
  Add(s, one, kStatusText, 1000, "First");
  Add(s, one, kStatusText, 1500, "Overlapping");
  // These share the class being written, so only their status can keep them out.
  for (uint8_t status : {kStatusDText, kStatusClear, kStatusAction, kStatusOther}) Add(s, one, status, 2000, "Skip");
  Add(s, two, kStatusText, 2000, "Other class");

  std::vector<std::string> want = Header(576);
  for (const char* line :
       {kDefaultStyle, "Style: Sign,Arial,18,255,65280,16711680,0,0,0,3,1.5,0,7,11,12,30,0,204", "", "[Events]",
        kEventsFormat, "Dialogue: Marked=0,0:00:03.00,0:00:04.00,Default,,0000,0000,0000,,Later",
        "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,,First",
        "Dialogue: Marked=0,0:00:01.50,0:00:02.50,Default,,0000,0000,0000,,Overlapping", ""})
    want.push_back(line);
  EXPECT_TRUE(test::SameText(test::CrLf(want), test::Build(s, "ssa", one, options)));

  // A negative class number takes every class.
  const std::string all = test::Build(s, "ssa", -1);
  EXPECT_NE(all.find(",,Other class\r\n"), std::string::npos);
  EXPECT_NE(all.find(",,First\r\n"), std::string::npos);
  // Taking every class lifts the class filter only; items that are not text still stay out.
  EXPECT_EQ(all.find("Skip"), std::string::npos);
}

// The events section and its Format line are written even with nothing to follow them. No options
// are passed here, so PlayResY is the default 240.
TEST(BuildSSAText, ClassWithoutTextItemsHasEmptyEvents) {
  TScript s;
  const int32_t one = s.AddClass("A");
  Add(s, one, kStatusOther, 0, "Comment");
  std::vector<std::string> want = Header(240);
  for (const char* line : {kDefaultStyle, "", "[Events]", kEventsFormat, ""}) want.push_back(line);
  EXPECT_TRUE(test::SameText(test::CrLf(want), test::Build(s, "ssa", one)));
}

TEST(SaveSSA, ReplacesFileAndLetsErrorsThrough) {
  test::TempDir dir;
  TScript s;
  Add(s, 0, kStatusText, 0, "Hi");
  const std::string path = dir / "out.ssa";
  test::WriteFile(path, "old contents that are longer than nothing");
  test::Save(s, "ssa", path, 1);
  EXPECT_EQ(test::ReadFile(path), test::Build(s, "ssa", 1));
  // A directory that does not exist is not created; the save fails with a file error.
  EXPECT_TRUE(test::Raises<EFileError>([&] { test::Save(s, "ssa", dir / "missing/out.ssa", 1); }, "missing"));
  // A failure while building writes nothing over the earlier file.
  s.ProjectDefaults().Colors.clear();
  EXPECT_TRUE(test::Raises<EScriptError>([&] { test::Save(s, "ssa", path, 1); }, "Default"));
  // The Hi line can only come from the first save, as the second one failed before it touched the
  // file.
  EXPECT_NE(test::ReadFile(path).find(",,Hi\r\n"), std::string::npos);
}

// A v4 file read and written back keeps its styles and its events.
TEST(SSARoundTrip, StylesAndEventsSurvive) {
  const TStringList lines = SplitLines(ReadFileBytes(test::DataPath("ssa/round_trip.ssa")));
  TScript first;
  test::ReadLines(first, "ssa", lines, {"SSA0", 0});
  // The message is evaluated only when the check fails, so reading the first log entry is fine
  // here: the log then has one.
  ASSERT_TRUE(first.ErrorLog.empty()) << first.ErrorLog[0].Text();
  // The header names this program's version; the golden file starts below it.
  const std::string written = test::Build(first, "ssa", 1);
  EXPECT_TRUE(test::SameText(test::ReadFile(test::DataPath("ssa/round_trip_styles_events.txt")),
                             written.substr(written.find("[V4 Styles]"))));

  TScript second;
  test::ReadLines(second, "ssa", SplitLines(written), {"SSA0", 0});
  EXPECT_TRUE(second.ErrorLog.empty()) << second.ErrorLog[0].Text();
  EXPECT_EQ(second.ProjectDefaults(), first.ProjectDefaults());
  // The counts must match before the loop, as it indexes both scripts by the first one's numbers.
  // It starts at 1, with the project defaults already compared above.
  ASSERT_EQ(second.GroupCount, first.GroupCount);
  for (int g = 1; g <= first.GroupCount; ++g) {
    EXPECT_EQ(second.Groups[g].Name, first.Groups[g].Name);
    EXPECT_EQ(second.Groups[g].Formatting, first.Groups[g].Formatting) << first.Groups[g].Name;
  }
  ASSERT_EQ(second.Count(), first.Count());
  for (int32_t i = 0; i < first.Count(); ++i) {
    const TScriptItem& a = first.Item(i);
    const TScriptItem& b = second.Item(i);
    // Times must match exactly, which holds only because the file format itself stores whole
    // centiseconds.
    EXPECT_EQ(b.Time, a.Time) << i;
    EXPECT_EQ(b.Length, a.Length) << i;
    EXPECT_EQ(b.Text, a.Text) << i;
    EXPECT_EQ(b.Selected, a.Selected) << i;
    // Groups and actors are compared by name, which is what the file stores; their numbers are
    // given out anew on reading.
    EXPECT_EQ(second.Groups[b.Group].Name, first.Groups[a.Group].Name) << i;
    EXPECT_EQ(second.ActorNameOf(b.Actor), first.ActorNameOf(a.Actor)) << i;
  }
}

// The corpus samples written as SSA read back with the same timed events:
// their texts go out as they were written, font codes and blanks included.
TEST(SSARoundTrip, CorpusSamples) {
  const std::string dir = test::CorpusDir("ssa");
  if (dir.empty()) GTEST_SKIP() << "corpus not present";
  for (const auto& entry : test::CorpusFiles("ssa")) {
    TScript first;
    test::ReadLines(first, "ssa", SplitLines(ReadFileBytes(entry.path().string())), {"SSA0", 0});
    TScript second;
    test::ReadLines(second, "ssa", SplitLines(test::Build(first, "ssa", 1)), {"SSA0", 0});
    // Counts the text items met so far and so gives the matching place in the second script, which
    // lacks the other items and falls behind the first one's index.
    int32_t n = 0;
    for (int32_t i = 0; i < first.Count(); ++i) {
      const TScriptItem& a = first.Item(i);
      if (a.Status != kStatusText) continue;
      ASSERT_LT(n, second.Count()) << entry.path();
      const TScriptItem& b = second.Item(n++);
      // This repeats the writer's rounding to the nearest centisecond in whole numbers: 1999
      // becomes 2004 / 10 * 10 = 2000, and 1004 becomes 1000.
      EXPECT_EQ(b.Time, (a.Time + 5) / 10 * 10) << entry.path() << " " << a.Text;
      EXPECT_EQ(b.Text, a.Text) << entry.path();
    }
    // Catches events that the second script has beyond those of the first.
    EXPECT_EQ(second.Count(), n) << entry.path();
  }
}

}  // namespace
}  // namespace lanternix
