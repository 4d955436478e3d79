// Sasami 2000 writer: header from the video size and project defaults,
// one block per visible Text item, positions by vertical placement.
#include <gtest/gtest.h>

#include <filesystem>

#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::CrLf;
using test::ReadFile;
using test::SameText;
using test::TempDir;

using Lines = std::vector<std::string>;

// Compares the text that the "s2k" writer gives for small scripts with whole expected files. Those
// are lists of lines: Header first, then for a subtitle a BlockHead and one AtY per text line,
// joined with operator+ and made into one string by CrLf. A test fills a fresh TScript with Add,
// takes a group from StyledGroup where style matters, and calls Write, with VideoSize for other
// dimensions. The last test saves to disk instead and expects an exception.
Lines Header(const std::string& width = "320", const std::string& height = "240",
             const std::string& bold = "0", const std::string& color = "FFFF00",
             const std::string& size = "14", const std::string& face = "MS Sans serif") {
  return {";Env.Movie.Width=" + width, ";Env.Movie.Height=" + height, ";Set.Slot=1", ";Set.Time.Delay=500",
          ";Set.Alpha.End=256", ";Set.Alpha.Start=256", ";Set.Alpha.Step=-30", ";Set.Font.Bold=" + bold,
          ";Set.Font.Color=#" + color, ";Set.Font.Outline.Color=#00101010",
          ";Set.Font.Outline2.Color=#01101010", ";Set.Font.Size=" + size, ";Set.Font.Face=" + face,
          ";Buffer.Push=1"};
}

// The left operand is a copy, so a chain of + extends its own list, and the order of the operands
// is the order of the lines in the file.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines every block starts with, x at the default width's centre.
Lines BlockHead(const std::string& start, const std::string& delay, const Lines& styleLines = {}) {
  // Style lines belong between the delay and the positions, since the comparison covers line
  // order. The x of 160 is half of 320, so a test with another width has to write out its own
  // lines.
  return Lines{"", ";Buffer.Pop=1", ";Set.Time.Start=" + start, ";Set.Time.Delay=" + delay} + styleLines +
         Lines{";Set.Start.Position.x=160", ";Set.End.Position.x=160"};
}

Lines AtY(const std::string& y, const std::string& text) {
  return {";Set.Start.Position.y=" + y, ";Set.End.Position.y=" + y, text};
}

// Hands back the item just added, taken from the end of the list, so that a test can still set its
// Group or Invisible in the same statement.
TScriptItem& Add(TScript& s, int32_t time, int32_t length, const std::string& text, uint8_t status = kStatusText) {
  auto item = s.NewItem();
  item->Time = time;
  item->Length = length;
  item->Text = text;
  item->Status = status;
  s.AddItem(std::move(item));
  return s.Item(s.Count() - 1);
}

// A group whose style differs from the project defaults as change says.
int32_t StyledGroup(TScript& s, const std::string& name, const std::function<void(TSubTextFormatting&)>& change) {
  // The group starts from a copy of the project defaults, so only what the callback touches can
  // count as a difference when the file is written.
  const int32_t g = s.AddGroup(name);
  TSubTextFormatting f = s.ProjectDefaults();
  change(f);
  s.Groups[static_cast<size_t>(g)].Formatting = f;
  return g;
}

std::string Write(const TScript& s, int32_t classNo = -1, const TWriteOptions& options = {}) {
  return test::Build(s, "s2k", classNo, options);
}

TWriteOptions VideoSize(int32_t width, int32_t height) {
  TWriteOptions options;
  options.VideoWidth = width;
  options.VideoHeight = height;
  return options;
}

TEST(SaveS2K, HeaderFollowsVideoSizeAndProjectDefaults) {
  TScript s;
  EXPECT_TRUE(SameText(CrLf(Header()), Write(s)));

  s.ProjectDefaults().FontStyle = kFontBold | kFontItalic;
  // The red part is the lowest byte here, while the file has red first: 0x0000FF comes out as
  // FF0000.
  s.ProjectDefaults().Colors[0] = 0x0000FF;
  s.ProjectDefaults().FontSize = 20;
  s.ProjectDefaults().FontName = "Arial";
  EXPECT_TRUE(SameText(CrLf(Header("640", "480", "1", "FF0000", "20", "Arial")), Write(s, -1, VideoSize(640, 480))));
}

TEST(SaveS2K, WritesTextLinesBottomFirstAndEmptyTextWithoutLines) {
  TScript s;
  Add(s, 1000, 2000, "A<BR><i>B</i>");
  Add(s, 4000, 500, "");
  Add(s, 4000, 600, "Same time");
  // A delay is the length less 5 ms, so 2000 gives 1995. The last text line comes first, and the i
  // tags are dropped. The empty text keeps its block head without y positions, and two items
  // starting at 4000 get a block each instead of being merged.
  const Lines want = Header() + BlockHead("1000", "1995") + AtY("240", "B") + AtY("240", "A") +
                     BlockHead("4000", "495") + BlockHead("4000", "595") + AtY("240", "Same time");
  EXPECT_TRUE(SameText(CrLf(want), Write(s)));
}

TEST(SaveS2K, SkipsOtherStatusesInvisibleAndUntimedItems) {
  TScript s;
  // These items have a valid time and text, so their status alone keeps them out.
  for (uint8_t status : {kStatusDText, kStatusClear, kStatusAction, kStatusOther}) Add(s, 1000, 1000, "no", status);
  Add(s, 1000, 1000, "hidden").Invisible = true;
  Add(s, NoTimeValue, 0, "untimed");
  Add(s, 2000, 1000, "yes");
  EXPECT_TRUE(SameText(CrLf(Header() + BlockHead("2000", "995") + AtY("240", "yes")), Write(s)));
}

TEST(SaveS2K, WritesOnlyColourAndFaceThatDiffer) {
  TScript s;
  const int32_t red = StyledGroup(s, "Red", [](TSubTextFormatting& f) { f.Colors[0] = 0x0000FF; });
  // Differs from the default face in letter case only, and that is enough to get a Face line.
  const int32_t face = StyledGroup(s, "Face", [](TSubTextFormatting& f) { f.FontName = "ms sans serif"; });
  // Size and bold differ from the defaults as well, but the expected block has no line for either.
  const int32_t sized = StyledGroup(s, "Sized", [](TSubTextFormatting& f) {
    f.FontSize = 30;
    f.FontStyle = kFontBold;
  });
  Add(s, 1000, 1000, "r").Group = red;
  Add(s, 2000, 1000, "f").Group = face;
  Add(s, 3000, 1000, "s").Group = sized;
  const Lines want = Header() + BlockHead("1000", "995", {";Set.Font.Color=#FF0000"}) + AtY("240", "r") +
                     BlockHead("2000", "995", {";Set.Font.Face=ms sans serif"}) + AtY("240", "f") +
                     BlockHead("3000", "995") + AtY("240", "s");
  EXPECT_TRUE(SameText(CrLf(want), Write(s)));
}

// The bottom line's y stands first because the writer puts that line first.
struct PlacementCase {
  uint8_t vAlign;
  int32_t lineHeight;
  const char* yBottomLine;
  const char* yTopLine;
};

// Two lines, margins top 20 and bottom 30, video height 240.
const PlacementCase kPlacements[] = {
    {0, 0, "210", "210"}, {3, 0, "210", "210"}, {1, 0, "120", "120"}, {2, 0, "20", "20"},
    {0, 20, "200", "180"}, {1, 20, "130", "110"}, {2, 20, "50", "30"},
    {9, 20, "0", "0"},  // an unknown placement keeps the last y, 0 before any
};

TEST(SaveS2K, PlacesLinesByVerticalAlignment) {
  // With line height 0 both lines share one y: 240 - 30 = 210 at the bottom, 240 / 2 = 120 in the
  // middle whatever the margins, 20 at the top. With height 20 the y is the middle of a line: at
  // the bottom 210 - 10 = 200, then 180 for the line above.
  for (const auto& c : kPlacements) {
    TScript s;
    const int32_t g = StyledGroup(s, "G", [&c](TSubTextFormatting& f) {
      f.VAlign = c.vAlign;
      f.LineHeight = c.lineHeight;
      f.MarginTop = 20;
      f.MarginBottom = 30;
    });
    Add(s, 0, 1000, "top<br>bottom").Group = g;
    const Lines want = Header() + BlockHead("0", "995") + AtY(c.yBottomLine, "bottom") + AtY(c.yTopLine, "top");
    EXPECT_TRUE(SameText(CrLf(want), Write(s))) << "VAlign " << int(c.vAlign) << " LineHeight " << c.lineHeight;
  }
}

TEST(SaveS2K, UnknownPlacementKeepsTheYOfTheSubtitleBefore) {
  TScript s;
  const int32_t odd = StyledGroup(s, "Odd", [](TSubTextFormatting& f) { f.VAlign = 7; });
  // This subtitle has to come first: it sets the y of 240 that the odd one then repeats.
  Add(s, 0, 1000, "bottom");
  Add(s, 2000, 1000, "odd").Group = odd;
  const Lines want = Header() + BlockHead("0", "995") + AtY("240", "bottom") + BlockHead("2000", "995") +
                     AtY("240", "odd");
  EXPECT_TRUE(SameText(CrLf(want), Write(s)));
}

TEST(SaveS2K, LeavesOutPositionsOfMinusThousand) {
  TScript s;
  Add(s, 0, 1000, "x");
  // Half of -2000 and the bottom edge at -1000 both give -1000, so all four position lines are
  // missing, while the header still shows the sizes as passed.
  const Lines want = Header("-2000", "-1000") +
                     Lines{"", ";Buffer.Pop=1", ";Set.Time.Start=0", ";Set.Time.Delay=995", "x"};
  EXPECT_TRUE(SameText(CrLf(want), Write(s, -1, VideoSize(-2000, -1000))));
}

TEST(SaveS2K, WritesTheChosenClassOrAll) {
  TScript s;
  s.AddClass("One");
  // Add names no class. The expected files show that the item belongs to the class added just
  // before it.
  Add(s, 1000, 1000, "one");
  s.AddClass("Two");
  Add(s, 2000, 1000, "two");
  const Lines one = BlockHead("1000", "995") + AtY("240", "one");
  const Lines two = BlockHead("2000", "995") + AtY("240", "two");
  EXPECT_TRUE(SameText(CrLf(Header() + two), Write(s, 2)));
  EXPECT_TRUE(SameText(CrLf(Header() + one + two), Write(s, -1)));
  // Class 0 selects no item, which leaves the header alone.
  EXPECT_TRUE(SameText(CrLf(Header()), Write(s, 0)));
}

TEST(SaveS2K, FailedWriteRaisesAndLeavesNoFile) {
  TScript s;
  Add(s, 0, 1000, "x");
  TempDir dir;
  // The directory "missing" is not created, so the file cannot be opened.
  const std::string path = dir / "missing/out.s2k";
  EXPECT_THROW(test::Save(s, "s2k", path, -1), EFileError);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace lanternix
