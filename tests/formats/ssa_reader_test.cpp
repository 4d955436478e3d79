// SubStation Alpha reader: style lines, event lines, the two sections, and
// the real samples of the corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/file_io.h"
#include "formats/ssa_reader.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// The log line's text after its time of day, or empty.
std::string LogText(const TScript& s, size_t i) {
  // An index past the end gives an empty string, so a test can compare with "" to say that nothing
  // was logged.
  if (i >= s.ErrorLog.size()) return {};
  const std::string& line = s.ErrorLog[i].Text();
  const size_t at = line.find(": ");
  return at == std::string::npos ? line : line.substr(at + 2);
}

// A style line read as the only line of a styles section.
void ReadStyle(TScript& s, const std::string& line) { LoadSSA(s, {"[V4 Styles]", line, "[Events]"}, {}); }

// The item an event line gives when it stands at line lineNo of a file.
TScriptItem ReadEvent(TScript& s, const std::string& line, size_t lineNo = 7) {
  TStringList lines = {"[V4 Styles]", "[Events]"};
  lines.resize(lineNo);
  lines.push_back(line);
  LoadSSA(s, lines, {});
  // The last item is the one this call added, even when the script already holds items from
  // earlier reads. It is returned by value, so a test can keep it while it reads more lines into
  // the same script.
  return s.Item(s.Count() - 1);
}

// The rendering fields of a style line: BorderStyle, Outline, Shadow, Encoding.
struct Render {
  // These defaults are also what the reader gives for fields a style line leaves out. The "Style:
  // Bare" row passes no Render and so checks for border 1, outline 2, shadow 2 and encoding 1.
  int32_t border = 1;
  float outline = 2, shadow = 2;
  int32_t encoding = 1;
};

// Builds an expected style. vAlign counts 0 bottom, 1 middle, 2 top, and hAlign counts 0 left, 1
// centre, 2 right. Scale, spacing and angle keep the type's own defaults, so a case that expects
// other values sets them on the result, as Reordered does.
TSubTextFormatting Style(const std::string& font, float size, std::vector<uint32_t> colors, uint32_t back,
                         uint8_t fontStyle, uint8_t vAlign, uint8_t hAlign, int32_t left, int32_t right,
                         int32_t vertical, Render render = {}) {
  TSubTextFormatting f;
  f.FontName = font;
  f.FontSize = size;
  f.Colors = std::move(colors);
  f.BackColor = back;
  f.FontStyle = fontStyle;
  f.VAlign = vAlign;
  f.HAlign = hAlign;
  f.MarginLeft = left;
  f.MarginRight = right;
  // The format has a single vertical margin, which the reader is expected to store as both top and
  // bottom.
  f.MarginTop = f.MarginBottom = vertical;
  f.BorderStyle = render.border;
  f.Outline = render.outline;
  f.Shadow = render.shadow;
  f.Encoding = render.encoding;
  return f;
}

// ---- Style lines -----------------------------------------------------------

struct StyleCase {
  // Read by ReadStyle as the one line of a "[V4 Styles]" section, so the fields follow the v4
  // order and the v4 alignment codes.
  const char* line;
  const char* group;  // nullptr: the project defaults take the style
  TSubTextFormatting want;
};

// Colours may be written as signed decimals: -2147483640 plus 2^32 is 2147483656, which is
// 0x80000008. In the v4 order the field before the last, 0 or 0.3 here, has no counterpart in the
// expected style, so the encoding is what follows it. A field left empty takes a default without a
// log line, while a colour or size with unreadable text fails the whole line, as
// BadNumbersStoreNothingAndLog shows.
const StyleCase kStyles[] = {
    // Bold -1 is the format's own "true".
    {"Style: Default,Arial,20,65535,255,0,0,-1,0,1,2,3,2,10,10,15,0,204", nullptr,
     Style("Arial", 20, {65535, 255, 0}, 0, kFontBold, 0, 1, 10, 10, 15, {1, 2, 3, 204})},
    {"Style: Sign,Times,18,255,0,0,0,1,1,1,2,3,6,5,5,30,0,204", "Sign",
     Style("Times", 18, {255, 0, 0}, 0, kFontBold | kFontItalic, 2, 1, 5, 5, 30, {1, 2, 3, 204})},
    {"Style: *Default,Arial Narrow,26,65535,65535,65535,-2147483640,-1,0,1,3,0,2,30,30,30,0,0", nullptr,
     Style("Arial Narrow", 26, {65535, 65535, 65535}, 0x80000008u, kFontBold, 0, 1, 30, 30, 30, {1, 3, 0, 0})},
    // Only the style named Default is the project's.
    {"Style: Default2,Arial,20,1,2,3,4,0,0,0,0,0,2,1,1,1,0,0", "Default2",
     Style("Arial", 20, {1, 2, 3}, 4, 0, 0, 1, 1, 1, 1, {0, 0, 0, 0})},
    // Blanks: the name is trimmed, the fields are taken as written.
    {" Style:  Sign , Arial,28,11861244,11861244,11861244,-2147483640,-1,0,1,1,2,2,30,30,30,0,0", "Sign",
     Style(" Arial", 28, {11861244, 11861244, 11861244}, 0x80000008u, kFontBold, 0, 1, 30, 30, 30, {1, 1, 2, 0})},
    // &H colours, as many writers put them, and decimals beyond the signed range.
    {"Style: Hex,f3,6,&H00B4FCFC,&H00b4fcfc&,&H8,4294967295,0,0,9,3,6,9,3,6,9,0.3,2", "Hex",
     Style("f3", 6, {0x00B4FCFC, 0x00B4FCFC, 8}, 0xFFFFFFFFu, 0, 1, 0, 3, 6, 9, {9, 3, 6, 2})},
    // Empty and unreadable fields take their defaults.
    {"Style: Bare", "Bare", Style("", 0, {0, 0, 0}, 0, 0, 0, 1, 5, 5, 5)},
    {"Style: Loose,Arial,,,,,,yes,no,,,,top,l,r,v,,", "Loose", Style("Arial", 0, {0, 0, 0}, 0, 0, 0, 1, 5, 5, 5)},
    // The last field runs to the end of the line.
    {"Style: Short,Arial,20,1,2,3,0,0,1,1,2,3,3,7,8,9", "Short",
     Style("Arial", 20, {1, 2, 3}, 0, kFontItalic, 0, 2, 7, 8, 9, {1, 2, 3, 1})},
    // A size with decimals stays as written: a renderer draws 20.5 and 21 apart.
    {"Style: Half,Arial,20.5,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0", "Half",
     Style("Arial", 20.5f, {1, 2, 3}, 0, 0, 0, 1, 10, 10, 10, {1, 2, 3, 0})},
};

TEST(SSAStyle, FillsDefaultsOrGroup) {
  for (const auto& c : kStyles) {
    // A fresh script for each row, so that the group count, the defaults and the log reflect this
    // line alone.
    TScript s;
    ReadStyle(s, c.line);
    EXPECT_TRUE(s.ErrorLog.empty()) << c.line << "\n" << LogText(s, 0);
    if (c.group) {
      const int32_t g = s.GroupIndexOf(c.group);
      // GroupIndexOf gives 0 for an unknown name, and index 0 is the MAIN group. The assertion
      // therefore stops the test before the wrong group is examined.
      ASSERT_GT(g, 0) << c.line;
      ASSERT_TRUE(s.Groups[g].Formatting.has_value()) << c.line;
      EXPECT_EQ(*s.Groups[g].Formatting, c.want) << c.line;
      // A named style must leave the project defaults as a new script has them. The other branch
      // checks the reverse: a Default style changes the defaults and adds no group.
      EXPECT_EQ(s.ProjectDefaults(), TScript().ProjectDefaults()) << c.line;
    } else {
      EXPECT_EQ(s.ProjectDefaults(), c.want) << c.line;
      EXPECT_EQ(s.GroupCount, 0) << c.line;
    }
  }
}

TEST(SSAStyle, AlignmentCodes) {
  struct Case { const char* code; uint8_t vAlign, hAlign; };
  // In v4 codes 1 to 3 are left, centre and right at the bottom; adding 4 moves them to the top
  // and adding 8 to the middle. So 6 = 4 + 2 is top centre, {2, 1}. Numbers that name no position,
  // such as 4, 8 or -1, give bottom left, whereas text that is not a number falls back to code 2.
  const Case cases[] = {
      {"1", 0, 0}, {"2", 0, 1}, {"3", 0, 2}, {"5", 2, 0}, {"6", 2, 1},  {"7", 2, 2},  {"9", 1, 0},
      {"10", 1, 1}, {"11", 1, 2}, {"4", 0, 0}, {"8", 0, 0}, {"12", 0, 0}, {"0", 0, 0}, {"-1", 0, 0},
      {"x", 0, 1},  // does not read: 2, bottom centre
  };
  for (const auto& c : cases) {
    TScript s;
    ReadStyle(s, std::string("Style: A,Arial,20,1,2,3,0,0,0,1,2,3,") + c.code + ",10,10,10,0,0");
    // Style A is the first group added to a fresh script, so it sits at index 1, after MAIN at 0.
    ASSERT_TRUE(s.Groups[1].Formatting.has_value()) << c.code;
    EXPECT_EQ(s.Groups[1].Formatting->VAlign, c.vAlign) << c.code;
    EXPECT_EQ(s.Groups[1].Formatting->HAlign, c.hAlign) << c.code;
  }
}

// The standard order of the 23 fields. The reader must assume the same order when the section has
// no Format line, so the first two cases below expect the same style with and without it.
const char kV4PlusFormat[] =
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding";

// A real v4+ style: alpha in every colour, decimal widths, a scale.
TSubTextFormatting RailgunDefault() {
  // Alignment 2 on the keypad is bottom centre, hence {0, 1}. The top byte of a colour is kept:
  // &HC00E0E2E must arrive as 0xC00E0E2E.
  TSubTextFormatting f = Style("Source Sans Pro Semibold", 56, {0x00FFFFFF, 0x000000FF, 0x001D1D37}, 0xC00E0E2E,
                               kFontBold, 0, 1, 120, 120, 42, {1, 3.4f, 1.8f, 1});
  // ScaleX is the one field beyond Style's arguments that differs from the type's defaults. The
  // line's other values, ScaleY 100, spacing 0 and angle 0, must equal those defaults for the
  // comparison to hold.
  f.ScaleX = 97;
  return f;
}

// The style expected from a Format line that shuffles the fields and leaves some out. Colours,
// bold, left and right margins, border, outline and shadow are not listed there, so they take the
// reader's defaults, such as 5 for the side margins. Underline is written 1 and StrikeOut -1, and
// both count as set.
TSubTextFormatting Reordered() {
  TSubTextFormatting f = Style("Times", 30, {0, 0, 0}, 0, kFontUnderline | kFontStrikeOut, 2, 1, 5, 5, 25, {1, 2, 2, 128});
  f.Angle = 12.5f;
  f.Spacing = 2;
  f.ScaleY = 90;
  f.ScaleX = 110;
  return f;
}

// v4+ styles: the 23 fields, by the section's Format line in whatever order
// it lists them, by the standard order without one; alignment as on a keypad.
TEST(SSAStyle, V4PlusFieldsByTheFormatLine) {
  const std::string railgun =
      "Style: Default,Source Sans Pro Semibold,56,&H00FFFFFF,&H000000FF,&H001D1D37,&HC00E0E2E,-1,0,0,0,97,100,0,0,1,"
      "3.4,1.8,2,120,120,42,1";
  struct Case { TStringList lines; TSubTextFormatting want; };
  // With n on the keypad, the row is (n - 1) / 3 from the bottom and the column is (n - 1) % 3
  // from the left. So 7 gives {2, 0}, top left, and 6 gives {1, 2}, middle right. 10 is off the
  // keypad and falls back to bottom left. In the shuffled case the "Unknown" column uses up the
  // "?" so that MarginV still gets 25.
  const Case cases[] = {
      {{"[V4+ Styles]", kV4PlusFormat, railgun}, RailgunDefault()},
      {{"[v4+ styles]", railgun}, RailgunDefault()},
      {{"[V4++ Styles]", railgun}, RailgunDefault()},
      // The first styles header decides the kind; the section ends at the next header.
      {{"[V4+ Styles]", railgun, "[V4 Styles]", "Style: Default,Arial,20,1,2,3,4,0,0,1,2,3,2,10,10,15,0,0"},
       RailgunDefault()},
      {{"[V4+ Styles]", "Format: Name, Alignment, Fontsize, Underline, StrikeOut, Angle, Spacing, ScaleY, ScaleX, "
                        "Fontname, Unknown, MarginV, Encoding",
        "Style: Default,8,30,1,-1,12.5,2,90,110,Times,?,25,128"},
       Reordered()},
      {{"[V4+ Styles]", "Style: Default,A,1,0,0,0,0,0,0,0,0,100,100,0,0,1,2,2,7,0,0,0,1"},
       Style("A", 1, {0, 0, 0}, 0, 0, 2, 0, 0, 0, 0)},
      {{"[V4+ Styles]", "Style: Default,A,1,0,0,0,0,0,0,0,0,100,100,0,0,1,2,2,6,0,0,0,1"},
       Style("A", 1, {0, 0, 0}, 0, 0, 1, 2, 0, 0, 0)},
      {{"[V4+ Styles]", "Style: Default,A,1,0,0,0,0,0,0,0,0,100,100,0,0,1,2,2,10,0,0,0,1"},
       Style("A", 1, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    TScript s;
    TStringList lines = c.lines;
    // Closes the styles section. Without an "[Events]" header the reader logs an error, and the
    // check for an empty log would fail.
    lines.push_back("[Events]");
    LoadSSA(s, lines, {});
    EXPECT_TRUE(s.ErrorLog.empty()) << c.lines.back() << "\n" << LogText(s, 0);
    EXPECT_EQ(s.ProjectDefaults(), c.want) << c.lines.back();
  }
}

TEST(SSAStyle, UnreadableBackColourTakesTheProjectDefault) {
  TScript s;
  // 77 is set before the line is read, to tell a fallback to the project's colour from a fallback
  // to zero. The back colour is the lenient one: an unreadable word in another colour field, such
  // as "red" in the next test, fails the line.
  s.ProjectDefaults().BackColor = 77;
  ReadStyle(s, "Style: A,Arial,20,1,2,3,black,0,0,1,2,3,2,10,10,10,0,0");
  ASSERT_TRUE(s.Groups[1].Formatting.has_value());
  EXPECT_EQ(s.Groups[1].Formatting->BackColor, 77u);
  EXPECT_TRUE(s.ErrorLog.empty());
}

TEST(SSAStyle, BadNumbersStoreNothingAndLog) {
  // One bad field each: a size with a letter, a colour word, broken hex digits and a size with a
  // trailing blank. Numbers are not trimmed, so "20 " does not read. The first line aims at the
  // project defaults and the others at a group, so both targets are checked for partial writes.
  const char* const lines[] = {
      "Style: Default,Arial,2x,65535,255,0,0,-1,0,1,2,3,2,10,10,15,0,204",
      "Style: Sign,Arial,20,red,255,0,0,-1,0,1,2,3,2,10,10,15,0,204",
      "Style: Sign,Arial,20,1,2,&HGG,0,-1,0,1,2,3,2,10,10,15,0,204",
      "Style: Sign,Arial,20 ,1,2,3,0,-1,0,1,2,3,2,10,10,15,0,204",
  };
  for (const char* line : lines) {
    TScript s;
    ReadStyle(s, line);
    ASSERT_EQ(s.ErrorLog.size(), 1u) << line;
    // The message repeats the line in full, so the user can find it without a line number.
    EXPECT_EQ(LogText(s, 0), std::string("Error: Error processing SSA Group Formatting: ") + line);
    EXPECT_EQ(s.ProjectDefaults(), TScript().ProjectDefaults()) << line;
    // Holds whether or not the reader entered the group before it failed: for an absent "Sign" the
    // index is 0, and MAIN has no style of its own in a new script.
    EXPECT_FALSE(s.Groups[s.GroupIndexOf("Sign")].Formatting.has_value()) << line;
  }
}

TEST(SSAStyle, IgnoresLinesWithoutStyleOrName) {
  // The keyword must be spelled "Style:" with its capital, unlike "Dialogue:", which is also read
  // in lower case. A name that is empty after trimming drops the line, and none of these cases is
  // worth a log entry.
  for (const char* line : {"style: A,Arial,20,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0",
                           "Style: ,Arial,20,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0", "Style:   ", "Format: Name"}) {
    TScript s;
    ReadStyle(s, line);
    EXPECT_EQ(s.GroupCount, 0) << line;
    EXPECT_EQ(s.ProjectDefaults(), TScript().ProjectDefaults()) << line;
    EXPECT_TRUE(s.ErrorLog.empty()) << line;
  }
}

TEST(SSAStyle, RereadGroupReplacesItsStyleAndFullTableLogs) {
  // The same script is read into three times. Groups outlast a read, so the second line finds A
  // and replaces its style instead of adding a group.
  TScript s;
  ReadStyle(s, "Style: A,Arial,20,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0");
  ReadStyle(s, "Style: A,Times,30,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0");
  EXPECT_EQ(s.GroupCount, 1);
  EXPECT_EQ(s.Groups[1].Formatting->FontName, "Times");

  // Takes up the remaining indices, 2 to kMaxTableEntry, since A already holds 1.
  for (int g = 2; g <= kMaxTableEntry; ++g) s.AddGroup("G" + std::to_string(g));
  const std::string line = "Style: Extra,Arial,20,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0";
  ReadStyle(s, line);
  // A full group table costs a style line its style and logs one error, but the read goes on. A
  // full actor table, met in an event line, raises ETableFullError instead. The count of 1 also
  // shows that the two earlier reads logged nothing.
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_EQ(LogText(s, 0), "Error: Error processing SSA Group Formatting: " + line);
  EXPECT_EQ(s.GroupCount, kMaxTableEntry);
}

// ---- Event lines -----------------------------------------------------------

struct EventCase {
  const char* line;
  // Milliseconds. The length is the end minus the start, so it can be negative; NoTimeValue marks
  // a time that is missing.
  int32_t time, length;
  uint8_t status;
  const char* comment;
  const char* text;  // nullptr: the whole line
  // Set by "marked=1" in either case. The reader finds it even inside the text, as the row that
  // quotes "Comment: marked=1" shows, and also on a line that fails to parse.
  bool selected;
  const char* group;  // "MAIN" for group 0
  const char* actor;  // "N/A" for actor 0
  // The first entry is the leading field when it is a bare number, such as the layer 3; "Marked=1"
  // leaves it 0. The left, right and vertical margins follow.
  std::array<int32_t, 4> numbers;
  const char* log;  // the first log line's text, or nullptr for none
};

// The text of an item whose event has no usable start. Such an item keeps this placeholder, an
// empty comment and kStatusOther.
const char kTemplate[] = "No Script Loaded or Script Error";

// Times worked out: 12:34:56.78 is 45296780 ms and 99:59:59.99 is 359999990 ms, so the length is
// 314703210. The end 596:31:23.64 is 2147483640 ms, just under the 32-bit limit of 2147483647. A
// start that cannot be converted becomes -1, so an end at 2000 gives a length of 2001. In the
// parse errors the number after "," counts fields from one: Marked is 1 and the first margin is 6.
const EventCase kEvents[] = {
    {"Dialogue: Marked=1,0:00:01.00,0:00:03.50,Sign,Anna,0000,0000,0000,,{\\i1}Hi{\\i0}\\NThere", 1000, 2500,
     kStatusText, "SSA: Dialogue", "<I>Hi</I><BR>There", true, "Sign", "Anna", {0, 0, 0, 0}, nullptr},
    {"Dialogue: Marked=1,0:00:01.00,0:00:03.50,Default,Default,0000,0000,0000,,Hi", 1000, 2500, kStatusText,
     "SSA: Dialogue", "Hi", true, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"dialogue: marked=0,0:00:01.00,0:00:02.00,*DEFAULT,a default voice,1,-2,30,,Hi", 1000, 1000, kStatusText,
     "SSA: Dialogue", "Hi", false, "MAIN", "N/A", {0, 1, -2, 30}, nullptr},
    // Commas in the text stay.
    {"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,Karaoke,Hello, you", 1000, 1000,
     kStatusText, "SSA: Dialogue", "Hello, you", false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"Dialogue: Marked=0,0:01:22.76,0:01:26.24,Default,NTP,0000,0000,0000,!Effect,Son, will you", 82760, 3480,
     kStatusText, "SSA: Dialogue", "Son, will you", false, "MAIN", "NTP", {0, 0, 0, 0}, nullptr},
    // No Effect field at all: the text follows the eighth comma.
    {"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,0,Hello", 1000, 1000, kStatusText,
     "SSA: Dialogue", "Hello", false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"Comment: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,,note", 1000, 1000, kStatusOther,
     "SSA: Comment", "note", false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    // A Dialogue that quotes the other keyword in its text stays a Dialogue.
    {"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Comment: marked=1", 1000, 1000, kStatusText,
     "SSA: Dialogue", "Comment: marked=1", true, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    // And a Comment that quotes a Dialogue stays a Comment; the times in two-digit hours read the same.
    {"Comment: Marked=0,10:00:01.00,10:00:02.5,Default,,0,0,0,,dialogue: no", 36001000, 1500, kStatusOther,
     "SSA: Comment", "dialogue: no", false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"Dialogue: Marked=0,12:34:56.78,99:59:59.99,Default,,0,0,0,,Long", 45296780, 314703210, kStatusText,
     "SSA: Dialogue", "Long", false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"Dialogue: Marked=0,100:00:00.00,596:31:23.64,Default,,0,0,0,,Longer", 360000000, 1787483640, kStatusText,
     "SSA: Dialogue", "Longer", false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    // The end before the start: NormalizeItems settles the negative length.
    {"Dialogue: Marked=0,0:00:05.00,0:00:02.00,Default,,0,0,0,,Back", 5000, -3000, kStatusText, "SSA: Dialogue",
     "Back", false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    // The Marked field as a bare number, as v4+ writes its Layer.
    {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi", 1000, 1000, kStatusText, "SSA: Dialogue", "Hi",
     false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"Dialogue: 3,0:00:11.00,0:00:15.00,Default,Alice,10,20,30,,With margins", 11000, 4000, kStatusText,
     "SSA: Dialogue", "With margins", false, "MAIN", "Alice", {3, 10, 20, 30}, nullptr},
    // Fields that do not read.
    {"Dialogue: x,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi", NoTimeValue, NoTimeValue, kStatusOther,
     "SSA: Non-Parsed Line", nullptr, false, "MAIN", "N/A", {0, 0, 0, 0},
     "Error: Failed to parse SSA string \"Dialogue: x,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi\" (error on \",\" 1)"
     " - adding as \"Other\""},
    {"Dialogue: Marked=1,0:00:01.00,0:00:02.00,Sign,Anna,00a0,0,0,,Hi", NoTimeValue, NoTimeValue, kStatusOther,
     "SSA: Non-Parsed Line", nullptr, true, "MAIN", "N/A", {0, 0, 0, 0},
     "Error: Failed to parse SSA string \"Dialogue: Marked=1,0:00:01.00,0:00:02.00,Sign,Anna,00a0,0,0,,Hi\" "
     "(error on \",\" 6) - adding as \"Other\""},
    {"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,v,,Hi", NoTimeValue, NoTimeValue, kStatusOther,
     "SSA: Non-Parsed Line", nullptr, false, "MAIN", "N/A", {0, 0, 0, 0},
     "Error: Failed to parse SSA string \"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,v,,Hi\" "
     "(error on \",\" 8) - adding as \"Other\""},
    // Too few commas: not parsed, without a report.
    {"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,Hi", NoTimeValue, NoTimeValue, kStatusOther,
     "SSA: Non-Parsed Line", nullptr, false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    // No start: the template's text and status, no times.
    {"Dialogue: Marked=0,,0:00:02.00,Default,,0000,0000,0000,,Hi", NoTimeValue, NoTimeValue, kStatusOther, "",
     kTemplate, false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"Dialogue: Marked=0,soon,0:00:02.00,Default,,0000,0000,0000,,Hi", NoTimeValue, NoTimeValue, kStatusOther,
     "", kTemplate, false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    {"Dialogue: Hi", NoTimeValue, NoTimeValue, kStatusOther, "", kTemplate, false, "MAIN", "N/A", {0, 0, 0, 0},
     nullptr},
    // No end: the length stays missing.
    {"Dialogue: Marked=0,0:00:01.00,,Default,,0,0,0,,Hi", 1000, NoTimeValue, kStatusText, "SSA: Dialogue", "Hi",
     false, "MAIN", "N/A", {0, 0, 0, 0}, nullptr},
    // A start that does not read strictly: -1, with the line number.
    {"Dialogue: Marked=0,1:2x,0:00:02.00,Default,,0,0,0,,Hi", -1, 2001, kStatusText, "SSA: Dialogue", "Hi", false,
     "MAIN", "N/A", {0, 0, 0, 0}, "Error: Line 7: Cannot convert \"1:2x\" to Time Value: Assigning -1"},
};

TEST(SSAEvent, FillsItem) {
  for (const auto& c : kEvents) {
    // Groups, actors and the log start empty for each row, so names and messages cannot leak from
    // one row into the next.
    TScript s;
    const TScriptItem item = ReadEvent(s, c.line);
    EXPECT_EQ(item.Time, c.time) << c.line;
    EXPECT_EQ(item.Length, c.length) << c.line;
    EXPECT_EQ(item.Status, c.status) << c.line;
    EXPECT_EQ(item.Comment, c.comment) << c.line;
    EXPECT_EQ(item.Text, c.text ? c.text : c.line) << c.line;
    EXPECT_EQ(item.Selected, c.selected) << c.line;
    EXPECT_EQ(s.Groups[item.Group].Name, c.group) << c.line;
    EXPECT_EQ(s.ActorNameOf(item.Actor), c.actor) << c.line;
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(item.NumericData[k], c.numbers[k]) << c.line << " entry " << k;
    // An empty result stands for no log entry, so rows without an expected message also prove that
    // the reader stayed silent.
    EXPECT_EQ(LogText(s, 0), c.log ? c.log : "") << c.line;
  }
}

// v4+ events: the layer, the Effect and the text as written are kept; the
// fields go by the section's Format line.
TEST(SSAEvent, KeepsLayerEffectAndTheTextAsWritten) {
  struct Case {
    // Goes between the "[Events]" header and the event line, where it sets the field order for
    // that line.
    const char* format;  // nullptr: none
    const char* line;
    int32_t layer, time, length;
    const char* group;
    const char* actor;
    const char* effect;
    // The text with its override tags untouched, kept beside the converted one. For "{\\k20}Hi,
    // {\\i1}there" the converted text drops the karaoke tag and turns the italic tag into <I>.
    const char* ssaText;
    const char* text;
  };
  // "DefaultVCD" becomes a group of its own, so a style that merely begins with Default does not
  // count as MAIN. The blank in " NTP" stays part of the actor's name. Text comes last and takes
  // the rest of the line, commas included. "Format: Layer, Text" lists no Start, so it is ignored
  // and the line is read in the standard order.
  const Case cases[] = {
      {"Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
       "Dialogue: 7,0:00:00.00,0:01:29.93,Sign,,0,0,0,fx,{ED}", 7, 0, 89930, "Sign", "N/A", "fx", "{ED}", ""},
      {nullptr, "Dialogue: 1,0:00:01.18,0:00:06.85,DefaultVCD, NTP,0000,0000,0000,,{\\pos(400,570)}Like\\NAn Angel",
       1, 1180, 5670, "DefaultVCD", " NTP", "", "{\\pos(400,570)}Like\\NAn Angel", "Like<BR>An Angel"},
      {"Format: Layer, Style, Start, End, Name, Effect, Text",
       "Dialogue: 3,Sign,0:00:01.00,0:00:02.00,Anna,Banner;5,{\\k20}Hi, {\\i1}there", 3, 1000, 1000, "Sign",
       "Anna", "Banner;5", "{\\k20}Hi, {\\i1}there", "Hi, <I>there"},
      // Fields the Format line adds are skipped; a line without Start is no events format.
      {"Format: Start, End, Extra, Text", "Dialogue: 0:00:01.00,0:00:02.00,?,Hi", 0, 1000, 1000, "MAIN", "N/A", "",
       "Hi", "Hi"},
      {"Format: Layer, Text", "Dialogue: 2,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi", 2, 1000, 1000, "MAIN", "N/A",
       "", "Hi", "Hi"},
  };
  for (const auto& c : cases) {
    TScript s;
    TStringList lines = {"[V4+ Styles]", "[Events]"};
    if (c.format) lines.push_back(c.format);
    lines.push_back(c.line);
    LoadSSA(s, lines, {});
    ASSERT_EQ(s.Count(), 1) << c.line;
    const TScriptItem& item = s.Item(0);
    EXPECT_TRUE(s.ErrorLog.empty()) << c.line << "\n" << LogText(s, 0);
    EXPECT_EQ(item.Status, kStatusText) << c.line;
    EXPECT_EQ(item.NumericData[0], c.layer) << c.line;
    EXPECT_EQ(item.Time, c.time) << c.line;
    EXPECT_EQ(item.Length, c.length) << c.line;
    EXPECT_EQ(s.Groups[item.Group].Name, c.group) << c.line;
    EXPECT_EQ(s.ActorNameOf(item.Actor), c.actor) << c.line;
    // Must hold before the next two lines dereference item.SSA.
    ASSERT_TRUE(item.SSA) << c.line;
    EXPECT_EQ(item.SSA->Effect, c.effect) << c.line;
    EXPECT_EQ(item.SSA->Text, c.ssaText) << c.line;
    EXPECT_EQ(item.Text, c.text) << c.line;
  }
}

TEST(SSAEvent, FailedLineKeepsGroupAndActorAlreadyAdded) {
  TScript s;
  // The second margin fails after style and name have been handled. The item itself falls back to
  // group 0, but "Sign" and "Anna" stay in the tables, so a failed line can still use up table
  // entries.
  const TScriptItem item = ReadEvent(s, "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Sign,Anna,0,bad,0,,Hi");
  EXPECT_EQ(item.Status, kStatusOther);
  EXPECT_EQ(item.Group, 0);
  EXPECT_EQ(s.GroupIndexOf("Sign"), 1);
  EXPECT_EQ(s.ActorNameOf(1), "Anna");
}

TEST(SSAEvent, ExistingGroupsAndActorsAreReused) {
  TScript s;
  const TScriptItem a = ReadEvent(s, "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Sign,Anna,0,0,0,,A");
  // Read into the same script as the first event, so the names must be found again. GroupCount and
  // ActorCount stay at 1 because they leave out the built-in entries at index 0.
  const TScriptItem b = ReadEvent(s, "Dialogue: Marked=0,0:00:03.00,0:00:04.00,Sign,Anna,0,0,0,,B");
  EXPECT_EQ(a.Group, b.Group);
  EXPECT_EQ(a.Actor, b.Actor);
  EXPECT_EQ(s.GroupCount, 1);
  EXPECT_EQ(s.ActorCount, 1);
}

TEST(SSAEvent, TimesAndTheirOverflow) {
  TScript s;
  // A single decimal is tenths of a second: 2.5 is 2500 ms, which leaves a length of 1500.
  TScriptItem item = ReadEvent(s, "Dialogue: Marked=0,0:00:01.00,0:00:02.5,Default,,0,0,0,,x");
  EXPECT_EQ(item.Time, 1000);
  EXPECT_EQ(item.Length, 1500);
  // An end that does not read strictly is reported without a line number.
  item = ReadEvent(s, "Dialogue: Marked=0,0:00:01.00,1:2x,Default,,0,0,0,,x");
  // The unreadable end becomes -1, and -1 - 1000 is -1001. The message is at log index 0 because
  // the first read logged nothing.
  EXPECT_EQ(item.Length, -1001);
  EXPECT_EQ(LogText(s, 0), "Error: Cannot convert \"1:2x\" to Time Value: Assigning -1");
  // Times beyond the 32-bit range fail the line and the file, naming the line.
  EXPECT_TRUE(test::Raises<EOverflowError>(
      [&] { ReadEvent(s, "Dialogue: 0,999:00:00.00,0:00:01.00,Default,,0,0,0,,x"); }, "Line 7: "));
  // Here both times fit: 596 hours is 2145600000 ms. Their difference, 4291200000, does not, so
  // the subtraction has to be checked as well as the conversion. In the case before, 999 hours is
  // too large by itself.
  EXPECT_TRUE(test::Raises<EOverflowError>(
      [&] { ReadEvent(s, "Dialogue: 0,-596:00:00.00,596:00:00.00,Default,,0,0,0,,x"); }, "Line 7: "));
}

TEST(SSAEvent, A201stActorEndsTheFile) {
  TScript s;
  TStringList lines = {"[Events]"};
  // One actor more than the table holds. The style is Default on all lines, so no groups are added
  // and the actor table is the one that overflows.
  for (int a = 1; a <= kMaxTableEntry + 1; ++a)
    lines.push_back("Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,A" + std::to_string(a) + ",0,0,0,,Hi");
  EXPECT_TRUE(test::Raises<ETableFullError>([&] { test::ReadLines(s, "ssa", lines, {"SSA0", 0}); }, "A201"));
  // The events before the failing line stay in the script, one for each actor that fitted.
  EXPECT_EQ(s.Count(), kMaxTableEntry);
}

// ---- Files -----------------------------------------------------------------

TStringList FixtureLines(const std::string& name) {
  return SplitLines(ReadFileBytes(test::DataPath("ssa/" + name)));
}

TEST(LoadSSA, ReadsSectionsOfAFile) {
  TScript s;
  // The two values in braces are the class name and the change time that the read items are
  // expected to carry, checked below through Classes[1].Name and LastChanged.
  test::ReadLines(s, "ssa", FixtureLines("sections.ssa"), {"SSA3", 44000.5});
  EXPECT_TRUE(s.ErrorLog.empty()) << LogText(s, 0);
  // Styles: only the lines of the styles section count.
  EXPECT_EQ(s.ProjectDefaults().FontName, "Arial");
  EXPECT_EQ(s.GroupIndexOf("Sign"), 1);
  ASSERT_TRUE(s.Groups[1].Formatting.has_value());
  EXPECT_EQ(s.Groups[1].Formatting->FontName, "Times");
  // 0 means that no group of that name exists.
  EXPECT_EQ(s.GroupIndexOf("Ghost"), 0);
  // Events: the Dialogue before the events section is not an event.
  ASSERT_EQ(s.ClassCount, 1);
  EXPECT_EQ(s.Classes[1].Name, "SSA3");
  ASSERT_EQ(s.Count(), 3);
  struct Want { int32_t time, length; const char* text; uint8_t status; int32_t line; };
  const Want want[] = {{1000, 2000, "First", kStatusText, 15},
                       {2000, 1000, "<I>Second</I>", kStatusText, 14},
                       {4000, 500, "note", kStatusOther, 16}};
  for (int i = 0; i < 3; ++i) {
    const TScriptItem& item = s.Item(i);
    EXPECT_EQ(item.Time, want[i].time) << i;
    EXPECT_EQ(item.Length, want[i].length) << i;
    EXPECT_EQ(item.Text, want[i].text) << i;
    EXPECT_EQ(item.Status, want[i].status) << i;
    EXPECT_EQ(item.ElementNumber, want[i].line) << i;
    EXPECT_EQ(item.Class, 1) << i;
    EXPECT_EQ(item.LastChanged, 44000.5) << i;
    EXPECT_GT(item.UID, 0) << i;
  }
  EXPECT_EQ(s.Groups[s.Item(0).Group].Name, "Sign");
}

TEST(LoadSSA, MissingSections) {
  {
    // Neither styles section.
    TScript s;
    // "[V5 Styles]" is not a known header, so its style line is skipped and the defaults keep
    // their font. The lack of styles is a warning and the events are still read.
    test::ReadLines(s, "ssa", {"[V5 Styles]", "Style: Default,Times,30,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0", "[Events]",
               "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi"}, {"SSA0", 0});
    ASSERT_EQ(s.ErrorLog.size(), 1u);
    EXPECT_EQ(LogText(s, 0), "Warning: SSA File does not have [v4 Styles] Section: SSA v3 Assumed");
    EXPECT_EQ(s.ProjectDefaults().FontName, "MS Sans serif");
    EXPECT_EQ(s.Count(), 1);
  }
  {
    // Without "[Events]" (exact case) the whole file is scanned.
    TScript s;
    // "[events]" in lower case does not count as the header, although the styles header is
    // accepted in any case. The Dialogue that stands before the styles is then read too, which
    // gives two items.
    test::ReadLines(s, "ssa", {"Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,0,,One", "[V4 Styles]",
               "Style: Default,Times,30,1,2,3,0,0,0,1,2,3,2,10,10,10,0,0", "[events]",
               "Dialogue: Marked=0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Two"}, {"SSA0", 0});
    ASSERT_EQ(s.ErrorLog.size(), 1u);
    EXPECT_EQ(LogText(s, 0), "Error: SSA file does not have [Events] section");
    EXPECT_EQ(s.ProjectDefaults().FontName, "Times");
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Item(0).Text, "One");
    EXPECT_EQ(s.Item(1).Text, "Two");
  }
  {
    TScript s;
    test::ReadLines(s, "ssa", {}, {"SSA0", 0});
    // One message for each missing section. With no events there is no class either.
    EXPECT_EQ(s.ErrorLog.size(), 2u);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.ClassCount, 0);
  }
}

TEST(LoadSSA, Utf16FileDoesNotCrash) {
  const std::string ascii = "[Script Info]\r\n[V4 Styles]\r\n[Events]\r\n"
                            "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi\r\n";
  std::string utf16 = "\xFF\xFE";
  // The braces build a two-character string of the letter and a zero byte, which is the
  // little-endian UTF-16 form of an ASCII character. A "\0" literal appended as a C string would
  // add nothing.
  for (char ch : ascii) utf16 += std::string{ch, '\0'};
  TScript s;
  test::ReadLines(s, "ssa", SplitLines(utf16), {"SSA0", 0});
  // The zero bytes between the letters keep both headers and the Dialogue keyword from matching,
  // so the file reads like an empty one: two messages about sections and no items.
  EXPECT_EQ(s.ErrorLog.size(), 2u);
  EXPECT_EQ(s.Count(), 0);
}

// Every Dialogue line of every real sample becomes a timed Text item.
TEST(LoadSSA, CorpusSamplesKeepEveryDialogue) {
  const std::string dir = test::CorpusDir("ssa");
  if (dir.empty()) GTEST_SKIP() << "corpus not present";
  for (const auto& entry : test::CorpusFiles("ssa")) {
    const TStringList lines = SplitLines(ReadFileBytes(entry.path().string()));
    int dialogues = 0;
    // PosFromCI gives a position above 0 when the keyword is found, so a line adds at most one,
    // wherever in the line the keyword stands.
    for (const auto& line : lines) dialogues += PosFromCI("dialogue:", line) > 0;
    TScript s;
    test::ReadLines(s, "ssa", lines, {"SSA0", 0});
    int texts = 0;
    for (int32_t i = 0; i < s.Count(); ++i) {
      const TScriptItem& item = s.Item(i);
      // A Dialogue that fails to parse becomes kStatusOther and is skipped here, so it shows up as
      // a shortfall in the final comparison.
      if (item.Status != kStatusText) continue;
      ++texts;
      EXPECT_GE(item.Time, 0) << entry.path() << " line " << item.ElementNumber;
      EXPECT_GE(item.Length, 0) << entry.path() << " line " << item.ElementNumber;
      // Finding "Effect" in a text would mean that the split came one comma too early and an
      // effect field such as "!Effect" slipped into the text.
      EXPECT_EQ(item.Text.find("Effect"), std::string::npos) << entry.path() << ": " << item.Text;
    }
    EXPECT_EQ(texts, dialogues) << entry.path();
  }
}

}  // namespace
}  // namespace lanternix
