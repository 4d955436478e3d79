// What a SubStation style and its override codes become in each target:
// placement, italics, colours and their resets survive; nothing of them
// shows as text.
#include <gtest/gtest.h>

#include <string>

#include "support/format_util.h"

namespace lanternix {
namespace {

// Turns small ASS files into SubRip, WebVTT, SAMI and ASS text and searches each result for a
// fragment that must be there and, where a row gives one, for a fragment that must not. The head
// breaks off inside a Dialogue line, so Event completes the file by adding a style name, the
// remaining fields and the text. The test reads each row into a new script, so nothing carries
// over between rows; they share just the write options.
const std::string kAssHead =
    "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n"
    "Style: Thoughts,Arial,3.75,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,-1,0,0,100,100,0,0,1,2,2,8,10,10,10,1\n"
    "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:02.00,";

// After the style come an empty Name, three margins of 0 and an empty Effect, in the order of the
// Format line above; Text is the last field.
std::string Event(const std::string& style, const std::string& text) { return kAssHead + style + ",,0,0,0,," + text + "\n"; }

struct TStyleCase {
  const char* name;
  std::string input;  // an ASS file
  const char* to;
  std::string want;      // a part of the output
  std::string unwanted;  // not in the output; empty: no check
};

// Event reads kAssHead while this table is being initialised, so kAssHead has to stay defined
// above it: objects of one file are initialised in the order of their definitions.
const TStyleCase kCases[] = {
    {"an italic style is italics in SubRip", Event("Thoughts", "I wonder"), "srt", "\r\n{\\an8}<i>I wonder</i>\r\n", ""},
    {"in WebVTT", Event("Thoughts", "I wonder"), "vtt", " line:0\n<i>I wonder</i>\n", ""},
    {"and in SAMI", Event("Thoughts", "I wonder"), "smi", "><I>I wonder</I>\r\n", ""},
    {"a colour reset ends the colour", Event("Default", "{\\c&H00FF00&}green{\\c} word"), "srt",
     "<font color=\"#00FF00\">green</font> word\r\n", ""},
    {"in SAMI too", Event("Default", "{\\c&H00FF00&}green{\\c} word"), "smi", ">green</FONT> word\r\n", ""},
    {"the primary colour's own code colours", Event("Default", "{\\1c&H0000FF&}red"), "srt",
     "<font color=\"#FF0000\">red</font>", ""},
    {"a reset closes only what is open", Event("Default", "{\\r}plain {\\i1}it{\\r} after"), "smi",
     ">plain <I>it</I> after\r\n", "</B>"},
    {"an event's \\an8 is a SubRip top entry", Event("Default", "{\\an8}top"), "srt", "\r\n{\\an8}top\r\n", ""},
    {"and a WebVTT top cue", Event("Default", "{\\an8}top"), "vtt", " line:0\ntop\n", "{\\"},
    {"an event placed where its style is gets no code of its own", Event("Thoughts", "{\\an8}up"), "srt",
     "\r\n{\\an8}<i>up</i>\r\n", ""},
    {"a style's size keeps its decimals", Event("Default", "x"), "ass", "Style: Thoughts,Arial,3.75,", ""},
};

TEST(StylesAcrossFormats, PlacementStylesAndResetsSurvive) {
  TWriteOptions options;
  // By default the SubRip writer drops tags such as italics, and the SubRip rows look for them.
  options.KeepSRTTags = true;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "ass", c.input);
    const std::string out = test::Build(s, c.to, 1, options);
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
    // Finding an empty string succeeds at position 0, so rows without an unwanted part must skip
    // this check.
    if (!c.unwanted.empty()) {
      EXPECT_EQ(out.find(c.unwanted), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace lanternix
