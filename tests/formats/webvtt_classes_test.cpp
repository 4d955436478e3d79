// WebVTT class spans and STYLE sheets: what the reader keeps of them, and
// what each writer makes of a class: WebVTT writes it back, SubRip (with its
// tags), SAMI and RealText show its looks as HTML, SubStation as override codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"
#include "support/format_util.h"

namespace lanternix {
namespace {

void ReadVTT(TScript& s, const std::string& text) { test::Read(s, "vtt", text, {"VTT0"}); }

// An empty sheet leaves out the whole STYLE block. A blank line ends a block in WebVTT, so neither
// the sheet nor the payload may hold one.
std::string VTTWith(const std::string& sheet, const std::string& payload) {
  return "WEBVTT\n\n" + (sheet.empty() ? "" : "STYLE\n" + sheet + "\n\n") + "00:01.000 --> 00:02.000\n" + payload + "\n";
}

struct TOutputs {
  TWriteOptions Options;
  std::vector<std::string> Notes;
  // Options points into this same object, so a copy would still send its notes to the original's
  // vector: pass it by reference, as Build does.
  TOutputs() { Options.Notes = &Notes; }
};

std::string Build(const TScript& s, std::string_view format, TOutputs& o) { return test::Build(s, format, 1, o.Options); }

constexpr const char* kWarn =
    "::cue(.warn) { color: red; background-color: #000080; font-family: \"Courier New\", monospace;\n"
    "  font-style: italic; font-weight: bold; text-decoration: underline }";

struct TClassCase {
  const char* name;
  const char* sheet;
  const char* payload;
  const char* vtt;     // the cue text WebVTT writes
  const char* srt;     // with --srt-tags
  const char* smi;
  // Colours here run blue, green, red: yellow, #FFFF00, becomes &H00FFFF&. A bare {\c} goes back
  // to the style's own colour.
  const char* ass;     // the event's text (SubStation writes the same)
};

// Override codes do not nest as tags do, so an inner span's end must restate the outer colour:
// after the lime b, red &H0000FF& comes again. For loud.quiet, red italic bold is overlaid with
// blue and normal weight, which leaves blue italic.
const TClassCase kClasses[] = {
    {"a standard colour", "", "Say <c.yellow>word</c> now", "Say <c.yellow>word</c> now",
     "Say <font color=\"#FFFF00\">word</font> now", "Say <font color=\"#FFFF00\">word</font> now",
     "Say {\\c&H00FFFF&}word{\\c} now"},
    {"a class of the sheet", kWarn, "<c.warn>Stop</c> here", "<c.warn>Stop</c> here",
     "<font color=\"#FF0000\"><i><b><u>Stop</u></b></i></font> here",
     "<font color=\"#FF0000\" face=\"Courier New\"><i><b><u>Stop</u></b></i></font> here",
     "{\\c&H0000FF&}{\\i1}{\\b1}{\\u1}Stop{\\u0}{\\b0}{\\i0}{\\c} here"},
    {"the sheet overrides a standard class", "::cue(.red) { color: #00ff00 }", "<c.red>go</c>", "<c.red>go</c>",
     "<font color=\"#00FF00\">go</font>", "<font color=\"#00FF00\">go</font>", "{\\c&H00FF00&}go{\\c}"},
    {"later classes of a span win",
     "::cue(.loud) { color: red; font-style: italic; font-weight: bold }\n::cue(.quiet) { font-weight: normal; color: blue }",
     "<c.loud.quiet>x</c>", "<c.loud.quiet>x</c>", "<font color=\"#0000FF\"><i>x</i></font>",
     "<font color=\"#0000FF\"><i>x</i></font>", "{\\c&HFF0000&}{\\i1}x{\\i0}{\\c}"},
    {"nested spans", "", "<c.red>a <c.lime>b</c> c</c>", "<c.red>a <c.lime>b</c> c</c>",
     "<font color=\"#FF0000\">a <font color=\"#00FF00\">b</font> c</font>",
     "<font color=\"#FF0000\">a <font color=\"#00FF00\">b</font> c</font>", "{\\c&H0000FF&}a {\\c&H00FF00&}b{\\c&H0000FF&} c{\\c}"},
    {"a span left open ends with the cue", "", "<c.cyan>open", "<c.cyan>open</c>",
     "<font color=\"#00FFFF\">open</font>", "<font color=\"#00FFFF\">open</font>", "{\\c&HFFFF00&}open{\\c}"},
    {"a bare span and its end go", "", "<c.red>a <c>b</c> c</c>", "<c.red>a b c</c>",
     "<font color=\"#FF0000\">a b c</font>", "<font color=\"#FF0000\">a b c</font>", "{\\c&H0000FF&}a b c{\\c}"},
    {"an unknown class shows nothing", "", "<c.nothing>plain</c>", "<c.nothing>plain</c>", "plain", "plain", "plain"},
    {"a background class alone", "", "<c.bg_blue>box</c>", "<c.bg_blue>box</c>", "box", "box", "box"},
};

TEST(WebVTTClasses, EachFormatShowsAClassAsItCan) {
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    TScript s;
    ReadVTT(s, VTTWith(c.sheet, c.payload));
    ASSERT_EQ(s.Count(), 1);
    TOutputs o;
    // The searches include what borders the text, so that a stray tag at either end fails: line
    // ends here, the > of a tag for SAMI, the comma before the last field for SubStation.
    EXPECT_NE(Build(s, "vtt", o).find("\n" + std::string(c.vtt) + "\n"), std::string::npos) << Build(s, "vtt", o);
    o.Options.KeepSRTTags = true;
    EXPECT_NE(Build(s, "srt", o).find("\r\n" + std::string(c.srt) + "\r\n"), std::string::npos) << Build(s, "srt", o);
    EXPECT_NE(Build(s, "smi", o).find(">" + std::string(c.smi) + "\r\n"), std::string::npos) << Build(s, "smi", o);
    for (const char* format : {"ass", "ssa"})
      EXPECT_NE(Build(s, format, o).find("," + std::string(c.ass) + "\r\n"), std::string::npos) << Build(s, format, o);
  }
}

// No format that reads no "<c…>" gets one, as a tag or as letters.
TEST(WebVTTClasses, NoClassTagReachesAnotherFormat) {
  TScript s;
  ReadVTT(s, VTTWith(kWarn, "<c.warn>a</c> <c.yellow.bg_red>b</c> <c>c</c>"));
  TOutputs o;
  for (bool tags : {false, true}) {
    o.Options.KeepSRTTags = tags;
    for (const char* format : {"srt", "smi", "ass", "ssa", "rt", "s2k"}) {
      const std::string out = Build(s, format, o);
      SCOPED_TRACE(std::string(format) + (tags ? " with tags" : ""));
      // Besides whole tags, c.warn finds one that lost its bracket, and &lt;c one that was escaped
      // into visible text.
      for (const char* leak : {"<c.", "<c>", "</c>", "c.warn", "&lt;c"}) EXPECT_EQ(out.find(leak), std::string::npos) << out;
    }
  }
  // The loop leaves the tags on, so they must be switched off again before this build.
  o.Options.KeepSRTTags = false;
  EXPECT_NE(Build(s, "srt", o).find("\r\na b c\r\n"), std::string::npos) << "SubRip without tags stays plain";
}

// What a format cannot show it says once a file, naming the classes, not once a cue.
TEST(WebVTTClasses, WhatAFormatCannotShowIsSaidOnceAFile) {
  TScript s;
  ReadVTT(s, "WEBVTT\n\nSTYLE\n" + std::string(kWarn) +
                 "\n\n00:01.000 --> 00:02.000\n<c.warn>a</c>\n\n00:03.000 --> 00:04.000\n<c.warn>b</c> <c.bg_red>c</c>\n"
                 "\n00:05.000 --> 00:06.000\n<c.warn>d</c>\n");
  struct TNoteCase {
    const char* format;
    bool tags;
    const char* note;  // empty: none
  };
  // One note joins what the classes lose between them: bg_red sets only a background, yet is named
  // beside the font family that only warn sets. SAMI's note omits the family, since its font tag
  // carries a face.
  const TNoteCase kNotes[] = {
      {"srt", true, "SubRip cannot show the background colour and font family of the classes \"warn\", \"bg_red\": left out"},
      {"srt", false, ""},
      {"smi", false, "SAMI cannot show the background colour of the classes \"warn\", \"bg_red\": left out"},
      {"ass", false,
       "Advanced SubStation Alpha cannot show the background colour and font family of the classes \"warn\", \"bg_red\": "
       "left out"},
      {"vtt", false, ""},
  };
  for (const auto& c : kNotes) {
    SCOPED_TRACE(c.format);
    // Made afresh for each case, so that notes of an earlier format cannot count in this one's
    // comparison.
    TOutputs o;
    o.Options.KeepSRTTags = c.tags;
    Build(s, c.format, o);
    EXPECT_EQ(o.Notes, std::string(c.note).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

struct TSheetCase {
  const char* sheet;
  TTextStyle want;  // the style of class "k"
};

// Color holds transparency, blue, green, red from the high byte down. CSS gives opacity, so it is
// turned round: #ff000080 has alpha 0x80, and 0xFF - 0x80 = 0x7F gives 0x7F0000FF; an opacity of
// 0.25 is about 0x40, leaving 0xBF.
TTextStyle Colored(uint32_t color) {
  TTextStyle s;
  s.Color = color;
  return s;
}

// The size stays text with its percent sign, weight 700 counts as bold, and yellow is 0x00FFFF in
// blue, green, red order.
TTextStyle BoxedBoldUpright() {
  TTextStyle s;
  s.BackColor = 0x00FFFF;
  s.FontSize = "120%";
  s.Italic = false;
  s.Bold = true;
  return s;
}

// Weight 400 reads as not bold, and of the two decorations in that row only underline leaves a
// mark; overline is passed over.
TTextStyle UnderlinedLight() {
  TTextStyle s;
  s.Bold = false;
  s.Underline = true;
  return s;
}

// An empty style means that nothing in the sheet applied to k: the value is no colour, or the
// selector asks for more than the class, as v.k, .k:past and .j.k do. In a list, each selector
// stands alone.
const TSheetCase kSheets[] = {
    {"::cue(.k) { color: #F00 }", Colored(0x0000FF)},
    {"::cue(.k) { color: #ff000080 }", Colored(0x7F0000FF)},
    {"::cue(.k) { color: rgb(0, 128, 255) }", Colored(0xFF8000)},
    {"::cue(.k) { color: rgba(255, 0, 0, 0.25) }", Colored(0xBF0000FF)},
    {"::cue(.k) { color: lime !important; }", Colored(0x00FF00)},
    {"::cue(.k) { color: nonsense }", {}},
    {"/* ::cue(.k) { color: red } */ ::cue(.k) { color: blue }", Colored(0xFF0000)},
    {"::cue(.j), ::cue(.k) { color: red }", Colored(0x0000FF)},
    {"::cue(.k) { color: red }\n::cue(.k) { color: blue }", Colored(0xFF0000)},
    {"::cue(.k) {\n  color: red;\n}", Colored(0x0000FF)},
    {"::cue(v.k) { color: red } ::cue(.k:past) { color: red } ::cue(.j.k) { color: red }", {}},
    {"::cue(.k) { background: yellow; font-size: 120%; font-weight: 700; font-style: normal }",
     BoxedBoldUpright()},
    {"::cue(.k) { font-weight: 400; text-decoration: underline overline }", UnderlinedLight()},
};

TEST(LoadWebVTT, ReadsTheClassRulesOfItsStyleSheets) {
  for (const auto& c : kSheets) {
    SCOPED_TRACE(c.sheet);
    TScript s;
    ReadVTT(s, VTTWith(c.sheet, "<c.k>x</c>"));
    const auto found = s.TextStyles.find("k");
    // A class missing from the map compares as an empty style, so the {} rows pass whether or not
    // an entry was made.
    EXPECT_EQ(found == s.TextStyles.end() ? TTextStyle{} : found->second, c.want);
    EXPECT_TRUE(s.ErrorLog.empty());
  }
}

// Browsers take a sheet only before the first cue.
TEST(LoadWebVTT, SkipsAStyleBlockAfterACue) {
  TScript s;
  ReadVTT(s, "WEBVTT\n\n00:01.000 --> 00:02.000\n<c.k>x</c>\n\nSTYLE\n::cue(.k) { color: red }\n");
  EXPECT_TRUE(s.TextStyles.empty());
  EXPECT_TRUE(s.StyleSheets.empty());
  EXPECT_TRUE(s.ErrorLog.empty());
}

// The sheets come back whole, rules the document cannot hold included,
// and the classes with the cues: the second reading is the first.
TEST(WebVTT, AClassedFileReadsBackAsItWasRead) {
  // Three things change on the way through, so the text expected below is not the source itself:
  // the NOTE is dropped, the times gain their hours, and the open v span gets its end tag.
  const std::string source =
      "WEBVTT\n\nSTYLE\n" + std::string(kWarn) + "\n::cue(v[voice=\"Bob\"]) { color: lime }\n\nNOTE x\n\n"
      "STYLE\n::cue { background-image: linear-gradient(to bottom, dimgray, lightgray) }\n\n"
      "00:01.000 --> 00:02.000\n<c.warn>Stop</c> <c.yellow.bg_blue>now</c>\n\n"
      "00:03.000 --> 00:04.000\n<v Bob><i><c.lime>Hi</c></i>\n";
  TScript first;
  ReadVTT(first, source);
  const std::string written = test::Build(first, "vtt", 1);
  EXPECT_EQ(written,
            "WEBVTT\n\nSTYLE\n" + std::string(kWarn) + "\n::cue(v[voice=\"Bob\"]) { color: lime }\n\n"
            "STYLE\n::cue { background-image: linear-gradient(to bottom, dimgray, lightgray) }\n\n"
            "00:00:01.000 --> 00:00:02.000\n<c.warn>Stop</c> <c.yellow.bg_blue>now</c>\n\n"
            "00:00:03.000 --> 00:00:04.000\n<v Bob><i><c.lime>Hi</c></i></v>\n");
  TScript second;
  ReadVTT(second, written);
  // TextStyles alone would miss the voice and gradient rules, which name no class; StyleSheets
  // covers them.
  EXPECT_EQ(second.StyleSheets, first.StyleSheets);
  EXPECT_EQ(second.TextStyles, first.TextStyles);
  // Stops here on a mismatch, since the loop takes its bound from first and would ask second for
  // cues it lacks.
  ASSERT_EQ(second.Count(), first.Count());
  for (int32_t k = 0; k < first.Count(); ++k) EXPECT_EQ(second.Item(k).Text, first.Item(k).Text);
}

}  // namespace
}  // namespace lanternix
