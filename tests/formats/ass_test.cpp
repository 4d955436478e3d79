// Advanced SubStation Alpha writer: its style and event lines, the header's
// resolution, and real v4+ files read and written back with every style
// field and every override block.
#include <gtest/gtest.h>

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

// The lines of the output that start with prefix.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  // rfind with position 0 can match only at the start of the line, so a prefix further in does not
  // count. The lines keep their order in the output.
  std::vector<std::string> found;
  for (const std::string& line : SplitLines(text))
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// A style with hardly a default in it, so that a field dropped or swapped shows in the output. The
// comma in the font name would split the style line and is expected back as a semicolon. The two
// vertical margins differ, 42 and 7, to show which one is written.
TSubTextFormatting Full() {
  TSubTextFormatting f;
  f.FontName = "Cabin, Condensed";
  f.FontSize = 46;
  // Written in this order as the primary, secondary and outline colours; BackColor fills the
  // fourth colour field.
  f.Colors = {0x00FFFFFF, 0x000000FF, 0x801D1D37};
  f.BackColor = 0xC00E0E2E;
  f.FontStyle = kFontBold | kFontUnderline;
  f.ScaleX = 97;
  f.ScaleY = 100.5f;
  f.Spacing = 2;
  f.Angle = -12.25f;
  f.BorderStyle = 3;
  f.Outline = 3.4f;
  f.Shadow = 1.8f;
  f.VAlign = 2;
  f.HAlign = 0;
  f.MarginLeft = 120;
  f.MarginRight = 110;
  f.MarginTop = 42;
  f.MarginBottom = 7;
  f.Encoding = 128;
  return f;
}

TEST(ASSStyleLine, WritesEveryField) {
  TScript s;
  s.ProjectDefaults() = Full();
  TSubTextFormatting italic = Full();
  // The complement of the flags in Full: set flags are written as -1, so the two styles read
  // -1,0,-1,0 and 0,-1,0,-1.
  italic.FontStyle = kFontItalic | kFontStrikeOut;
  // Middle right: 1 * 3 + 2 + 1 gives alignment 6. Both this style and the top one take MarginTop,
  // 42, as their vertical margin.
  italic.VAlign = 1;
  italic.HAlign = 2;
  s.Groups[static_cast<size_t>(s.AddGroup("Sign, top"))].Formatting = italic;
  // A group without formatting of its own gets no style line, so only two lines are expected.
  s.AddGroup("Unstyled");
  EXPECT_EQ(LinesStarting(test::Build(s, "ass", -1), "Style: "),
            (std::vector<std::string>{
                "Style: Default,Cabin; Condensed,46,&H00FFFFFF,&H000000FF,&H801D1D37,&HC00E0E2E,-1,0,-1,0,97,100.5,2,"
                "-12.25,3,3.4,1.8,7,120,110,42,128",
                "Style: Sign; top,Cabin; Condensed,46,&H00FFFFFF,&H000000FF,&H801D1D37,&HC00E0E2E,0,-1,0,-1,97,100.5,2,"
                "-12.25,3,3.4,1.8,6,120,110,42,128"}));
}

// In range the code is vAlign * 3 + hAlign + 1. A vAlign out of range counts as bottom and an
// hAlign out of range as centre: 3/3 gives 0 + 1 + 1 = 2, and 2/4 gives 6 + 1 + 1 = 8.
TEST(ASSStyleLine, AlignmentOnTheKeypad) {
  struct Case { uint8_t vAlign, hAlign; int32_t code; };
  const Case cases[] = {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {1, 0, 4}, {1, 1, 5}, {1, 2, 6},
                        {2, 0, 7}, {2, 1, 8}, {2, 2, 9}, {3, 3, 2}, {2, 4, 8}};
  for (const auto& c : cases) {
    TScript s;
    s.ProjectDefaults().VAlign = c.vAlign;
    s.ProjectDefaults().HAlign = c.hAlign;
    const std::vector<std::string> styles = LinesStarting(test::Build(s, "ass", -1), "Style: ");
    ASSERT_EQ(styles.size(), 1u);
    const std::string& line = styles[0];
    // Alignment is the fifth field from the end.
    size_t at = line.size();
    // Each round steps to the comma before the current one. After five, at stands on the comma in
    // front of Alignment, with the three margins and Encoding behind it.
    for (int k = 0; k < 5; ++k) at = line.rfind(',', at - 1);
    // The fallback of -1 is no keypad code, so a field that is not a number fails the case.
    EXPECT_EQ(StrToIntDef(line.substr(at + 1, line.find(',', at + 1) - at - 1), -1), c.code)
        << int(c.vAlign) << "/" << int(c.hAlign);
  }
}

// The style line needs three entries of Colors, so two cannot fill it: Build must raise an error
// rather than write a short line.
TEST(ASSStyleLine, FewerThanThreeColoursFails) {
  TScript s;
  s.ProjectDefaults().Colors.resize(2);
  EXPECT_TRUE(test::Raises<EScriptError>([&] { test::Build(s, "ass", -1); }, "Default"));
}

// Without a source the picture is the options' size and the Default style
// stands 20 from the edges; events carry their layer, margins and Effect.
TEST(BuildASSText, WholeFileFromADocumentWithoutASource) {
  TScript s;
  TWriteOptions options;
  options.VideoWidth = 640;
  options.VideoHeight = 480;
  const int32_t sign = s.AddGroup("Sign");
  s.Groups[static_cast<size_t>(sign)].Formatting = Full();
  const int32_t classNo = s.AddClass("A");
  // Start and length, not start and end: 1000 and 1500 become 0:00:01.00 to 0:00:02.50. Tags turn
  // into override blocks, and the literal braces are escaped so that they are not read as one.
  test::AddText(s, 1000, 1500, "<i>Hi</i><BR>{there}", classNo);
  test::AddText(s, 2000, 1500, "Top", classNo);
  s.Item(1).Group = sign;
  // Layer, then left, right and vertical margin, written to the first field and to the three after
  // Name.
  s.Item(1).NumericData = {3, 10, 20, 30};
  // The stored source text is empty, so the item's own "Top" goes out. The comma in the Effect
  // becomes a semicolon, since it would otherwise push part of the Effect into Text.
  s.Item(1).SSA = TShared<TSubStationEvent>::Make(TSubStationEvent{"", "Banner;5,x"});
  const std::vector<std::string> want = {
      "[Script Info]",
      std::string("; Script converted by ") + LANTERNIX_NAME + " " + LANTERNIX_VERSION,
      "ScriptType: v4.00+",
      "PlayResX: 640",
      "PlayResY: 480",
      "",
      "[V4+ Styles]",
      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
      "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
      "MarginR, MarginV, Encoding",
      "Style: Default,MS Sans serif,14,&H0000FFFF,&H00008080,&H00FF0000,&H00000000,0,0,0,0,100,100,0,0,0,2,3,2,0,0,20,1",
      "Style: Sign,Cabin; Condensed,46,&H00FFFFFF,&H000000FF,&H801D1D37,&HC00E0E2E,-1,0,-1,0,97,100.5,2,-12.25,3,3.4,"
      "1.8,7,120,110,42,128",
      "",
      "[Events]",
      "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text",
      "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,{\\i1}Hi{\\i0}\\N\\{there\\}",
      "Dialogue: 3,0:00:02.00,0:00:03.50,Sign,,10,20,30,Banner;5;x,Top",
      "",
  };
  EXPECT_TRUE(test::SameText(test::CrLf(want), test::Build(s, "ass", 1, options)));
}

// A SubStation source's own resolution and render settings stay, whatever
// the options say, and so does its lack of them; its other entries follow.
TEST(BuildASSText, KeepsTheSourceResolution) {
  // The empty string that ends each want is the blank line after the section, so an added PlayResX
  // or PlayResY would fail the comparison.
  struct Case { const char* info; std::vector<std::string> want; };
  const Case cases[] = {
      {"PlayResY: 600\r\n", {"ScriptType: v4.00+", "PlayResY: 600", ""}},
      {"Title: [Group] Episode 1\r\nWrapStyle: 0\r\nPlayResX: 1280\r\nScriptType: v4.00+\r\nPlayResY: 720\r\n",
       {"ScriptType: v4.00+", "WrapStyle: 0", "PlayResX: 1280", "PlayResY: 720", "Title: [Group] Episode 1", ""}},
      {"ScaledBorderAndShadow: yes\r\n", {"ScriptType: v4.00+", "ScaledBorderAndShadow: yes", ""}},
  };
  for (const auto& c : cases) {
    TScript s;
    TWriteOptions options;
    // No sample has this height, so a value taken from the options would stand out.
    options.VideoHeight = 1080;
    test::Read(s, "ass", std::string("[Script Info]\r\n") + c.info + "\r\n[V4+ Styles]\r\n[Events]\r\n");
    const TStringList lines = SplitLines(test::Build(s, "ass", -1, options));
    // Skips the section heading and the comment naming the converter.
    const std::vector<std::string> got(lines.begin() + 2, lines.begin() + 2 + static_cast<long>(c.want.size()));
    EXPECT_EQ(got, c.want) << c.info;
  }
}

// An event read from a SubStation file goes out as it was written while its
// text reads the same; once the text is another, the document's text goes out.
TEST(BuildASSText, TheSourceTextWhileTheDocumentStillReadsIt) {
  TScript s;
  test::Read(s, "ass",
             "[V4+ Styles]\r\n[Events]\r\n"
             "Dialogue: 1,0:00:01.00,0:00:02.00,Default,,0,0,0,fx,{\\an8\\pos(1,2)}{\\k20}Sign\\n{\\i1}x\r\n"
             "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,{\\move(1,2,3,4)}Old\r\n");
  ASSERT_EQ(s.Count(), 2);
  // The text no longer agrees with the stored source event, so the \move block goes with the old
  // words.
  s.Item(1).Text = "New";
  EXPECT_EQ(LinesStarting(test::Build(s, "ass", -1), "Dialogue: "),
            (std::vector<std::string>{"Dialogue: 1,0:00:01.00,0:00:02.00,Default,,0,0,0,fx,{\\an8\\pos(1,2)}{\\k20}Sign\\n{\\i1}x",
                                      "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,New"}));
  // The same document in the older version: Marked=0 stands where the layer was, so layer 1 is not
  // carried over, and margins have four digits.
  EXPECT_EQ(LinesStarting(test::Build(s, "ssa", -1), "Dialogue: "),
            (std::vector<std::string>{
                "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,fx,{\\an8\\pos(1,2)}{\\k20}Sign\\n{\\i1}x",
                "Dialogue: Marked=0,0:00:03.00,0:00:04.00,Default,,0000,0000,0000,,New"}));
}

// Every real v4+ file read, written as ASS and read again has the same styles,
// field for field, and the same events, override blocks and all.
TEST(ASSRoundTrip, CorpusKeepsEveryStyleFieldAndOverride) {
  const std::string dir = test::CorpusDir("ass");
  if (dir.empty()) GTEST_SKIP() << "corpus not present";
  for (const auto& entry : test::CorpusFiles("ass")) {
    TScript first;
    test::ReadLines(first, "ass", SplitLines(ReadFileBytes(entry.path().string())), {"ASS0", 0});
    TScript second;
    test::ReadLines(second, "ass", SplitLines(test::Build(first, "ass", 1)), {"ASS0", 0});
    // The message is built only on failure, when the log has a first entry to show.
    EXPECT_TRUE(second.ErrorLog.empty()) << entry.path() << ": " << second.ErrorLog[0].Text();
    EXPECT_EQ(second.SSAInfo, first.SSAInfo) << entry.path();
    EXPECT_EQ(second.ProjectDefaults(), first.ProjectDefaults()) << entry.path();
    ASSERT_EQ(second.GroupCount, first.GroupCount) << entry.path();
    // Groups count from 1 up to and including GroupCount; the Default style is compared through
    // ProjectDefaults above.
    for (size_t g = 1; g <= first.GroupCount; ++g) {
      EXPECT_EQ(second.Groups[g].Name, first.Groups[g].Name) << entry.path();
      EXPECT_EQ(second.Groups[g].Formatting, first.Groups[g].Formatting) << entry.path() << " " << first.Groups[g].Name;
    }
    // Comment lines are items too, in both, at the same places.
    ASSERT_EQ(second.Count(), first.Count()) << entry.path();
    for (int32_t i = 0; i < first.Count(); ++i) {
      const TScriptItem& a = first.Item(i);
      const TScriptItem& b = second.Item(i);
      EXPECT_EQ(b.Status, a.Status) << entry.path() << " item " << i;
      if (a.Status != kStatusText) continue;
      // Both must be present before they are dereferenced below. Until then the message uses the
      // item's text, as the source event may be missing.
      ASSERT_TRUE(a.SSA && b.SSA) << entry.path() << " " << a.Text;
      EXPECT_EQ(b.Time, a.Time) << entry.path() << " " << a.SSA->Text;
      EXPECT_EQ(b.Length, a.Length) << entry.path() << " " << a.SSA->Text;
      // Compares the events themselves, not the handles to them.
      EXPECT_EQ(*b.SSA, *a.SSA) << entry.path();
      EXPECT_EQ(b.NumericData, a.NumericData) << entry.path() << " " << a.SSA->Text;
      // Compared by name, each looked up in its own document, because an index has meaning only
      // there.
      EXPECT_EQ(second.Groups[b.Group].Name, first.Groups[a.Group].Name) << entry.path();
      EXPECT_EQ(second.ActorNameOf(b.Actor), first.ActorNameOf(a.Actor)) << entry.path();
    }
  }
}

// What no reader takes stays: an episode's embedded fonts and pictures, an
// editor's own sections, the title and the source's own Collisions and Timer,
// each once, in both versions.
TEST(SubStationWriters, KeepTheSourcesOtherSectionsAndEntries) {
  // One data line opens with a bracket, as a section heading does, and must still stay within the
  // fonts.
  const std::string fonts = "[Fonts]\r\nfontname: a.ttf\r\n[1%Q#M-F\r\n!0\r\n";
  const std::string source = "[Script Info]\r\n; Script generated by an editor\r\nTitle: Ep 1\r\nCollisions: Reverse\r\n"
                             "Timer: 90.0000\r\nScriptType: v4.00+\r\n\r\n[Aegisub Project Garbage]\r\nVideo File: e.mkv\r\n\r\n"
                             "[V4+ Styles]\r\n\r\n" + fonts + "\r\n[Events]\r\n"
                             "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi\r\n\r\n[Graphics]\r\nfilename: p.png\r\n!0\r\n";
  TScript s;
  test::Read(s, "ass", source);
  for (const char* format : {"ass", "ssa"}) {
    const std::string out = test::Build(s, format, -1);
    for (const std::string& kept : {std::string("Title: Ep 1\r\n"), std::string("Collisions: Reverse\r\n"),
                                    std::string("Timer: 90.0000\r\n"), fonts,
                                    std::string("[Graphics]\r\nfilename: p.png\r\n!0\r\n"),
                                    std::string("[Aegisub Project Garbage]\r\nVideo File: e.mkv\r\n")}) {
      // A second search starts one past the first match. If nothing was found, npos + 1 wraps to 0
      // and the search fails again, so only the first check reports it.
      const size_t at = out.find(kept);
      EXPECT_NE(at, std::string::npos) << format << " lacks " << kept << "\n" << out;
      EXPECT_EQ(out.find(kept, at + 1), std::string::npos) << format << " repeats " << kept;
    }
    // The source's own comment is dropped, and the default Collisions entry must not join the one
    // kept from the source.
    EXPECT_EQ(out.find("generated by an editor"), std::string::npos) << format;
    EXPECT_EQ(out.find("Collisions: Normal"), std::string::npos) << format;
    // First and last match coincide, so keeping the other sections has not repeated the event.
    EXPECT_EQ(out.find("Dialogue:"), out.rfind("Dialogue:")) << format;
  }
}

}  // namespace
}  // namespace lanternix
