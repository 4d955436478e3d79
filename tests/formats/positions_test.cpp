// A position a WebVTT cue gives in per cent of the frame: WebVTT writes it
// back, SubStation places the event there in its own frame. A SubStation
// "\pos" counts in its script's frame and reaches WebVTT in per cent.
#include <gtest/gtest.h>

#include <string>

#include "support/format_util.h"

namespace lanternix {
namespace {

// Each case sends a small subtitle text through one format's reader into a script, builds another
// format from class 1, and searches the result for a fragment, so the rest of the output may
// change freely. The WebVTT cases append their settings to this cue head, which is why it ends
// right after the end time with no line break. The SubStation cases wrap one event in a complete
// file and vary its frame, style and codes.
const std::string kCue = "WEBVTT\n\n00:00:01.000 --> 00:00:02.000";

struct TCase {
  const char* name;
  std::string settings;
  const char* to;
  std::string want;  // a part of the output
};

// The SubStation rows expect a frame of 320 by 240: 50% of 320 is 160 and 10% of 240 is 24, and
// 30% and 50% give 96 and 120. The cue's align setting chooses the column of the code, so centre
// gives 8 and right gives 9, both in the top row.
const TCase kCases[] = {
    {"position and line percentages", " position:30% line:10% align:left", "vtt",
     " --> 00:00:02.000 line:10% position:30% align:left\nx\n"},
    {"decimals, an edge after a comma", " position:12.5%,line-left line:85%,end", "vtt",
     " --> 00:00:02.000 line:85% position:12.5%\nx\n"},
    {"vertical text", " vertical:rl", "vtt", " --> 00:00:02.000 vertical:rl\nx\n"},
    {"a position in SubStation's frame", " position:50% line:10%", "ass", ",{\\an8\\pos(160,24)}x\r\n"},
    {"an alignment picks the anchor's side", " position:30% line:50% align:right", "ssa", ",{\\an9\\pos(96,120)}x\r\n"},
};

TEST(Positions, AWebVTTPositionReachesWebVTTAndSubStation) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "vtt", kCue + c.settings + "\nx\n");
    const std::string out = test::Build(s, c.to, 1);
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
  }
}


// An ASS file of one event; resolution the [Script Info] lines that fix its frame.
std::string AssEvent(const std::string& resolution, const std::string& style, const std::string& text) {
  // The two styles differ in what the cases need: Default is anchored at the bottom centre
  // (alignment 2), while Thoughts is italic and anchored at the top left (alignment 7). An event
  // without an alignment code of its own takes its anchor from the style.
  return "[Script Info]\nScriptType: v4.00+\n" + resolution + "\n[V4+ Styles]\n"
         "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
         "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
         "MarginR, MarginV, Encoding\n"
         "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n"
         "Style: Thoughts,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,-1,0,0,100,100,0,0,1,2,2,7,10,10,10,1\n"
         "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
         "Dialogue: 0,0:00:01.00,0:00:02.00," + style + ",,0,0,0,," + text + "\n";
}

const std::string kHD = "PlayResX: 1280\nPlayResY: 720\n";

struct TSubStationCase {
  const char* name;
  std::string ass;
  const char* to;
  std::string want;      // a part of the output
  std::string unwanted;  // not in the output; empty: no check
};

// Percentages are the point divided by the frame: in 1280 by 720, x 640 is 50% and y 648 is 90%,
// while 540.5 / 720 is rounded to 75.07%. With only a height of 600 the width becomes 800, so 400
// is 50%. A bottom anchor adds the end edge to the line setting, a middle one adds center, and a
// top one adds nothing.
const TSubStationCase kSubStationCases[] = {
    {"the style's bottom anchor holds the line's end", AssEvent(kHD, "Default", "{\\pos(640,648)}x"), "vtt",
     " --> 00:00:02.000 line:90%,end position:50%\nx\n", ""},
    {"an \\an code picks the edges", AssEvent(kHD, "Default", "{\\an7\\pos(128,72)}x"), "vtt",
     " line:10% position:10% align:left\n", ""},
    {"the middle", AssEvent(kHD, "Default", "{\\an6\\pos(1280,360)}x"), "vtt",
     " line:50%,center position:100% align:right\n", ""},
    {"the older \\a codes", AssEvent(kHD, "Default", "{\\a6\\pos(320,180)}x"), "vtt",
     " line:25% position:25%\n", ""},
    {"a code after the text's start", AssEvent(kHD, "Default", "x {\\b1}y{\\pos( 320 , 540.5 )}"), "vtt",
     " line:75.07%,end position:25%\n", ""},
    {"the first point of several", AssEvent(kHD, "Default", "{\\pos(640,72)}x{\\pos(0,0)}"), "vtt",
     " line:10%,end position:50%\n", ""},
    {"a frame without PlayRes is 384x288", AssEvent("", "Default", "{\\pos(96,216)}x"), "vtt",
     " line:75%,end position:25%\n", ""},
    {"a missing width is the height's at 4:3", AssEvent("PlayResY: 600\n", "Default", "{\\pos(400,570)}x"), "vtt",
     " line:95%,end position:50%\n", ""},
    {"a point off the frame stands at its edge", AssEvent(kHD, "Default", "{\\pos(-40,900)}x"), "vtt",
     " line:100%,end position:0%\n", ""},
    {"the style's looks stay", AssEvent(kHD, "Thoughts", "{\\pos(640,360)}x"), "vtt",
     " line:50% position:50% align:left\n<i>x</i>\n", ""},
    {"a \\pos without two numbers places nothing", AssEvent(kHD, "Default", "{\\pos(640)}x"), "vtt",
     " --> 00:00:02.000\nx\n", ""},
    {"\\move is no point", AssEvent(kHD, "Default", "{\\move(0,0,640,360)}x"), "vtt", " --> 00:00:02.000\nx\n", ""},
    {"ASS keeps the event's own codes", AssEvent(kHD, "Default", "{\\pos(640,648)}x"), "ass",
     ",,{\\pos(640,648)}x\r\n", "\\an"},
};

TEST(Positions, ASubStationPointReachesWebVTTInPerCent) {
  for (const auto& c : kSubStationCases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "ass", c.ass);
    const std::string out = test::Build(s, c.to, 1);
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
    // The guard is needed because searching for an empty string succeeds at position 0, which
    // would fail the check for each case that forbids nothing.
    if (!c.unwanted.empty()) {
      EXPECT_EQ(out.find(c.unwanted), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace lanternix
