// Strike-through and a font's face and size, from the formats that write
// them to the formats that show them; a format that cannot show
// strike-through shows the words plain and says so once for its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/format_util.h"

namespace lanternix {
namespace {

// One cue from 1 to 2 seconds, left open so that a case only has to add its text.
const std::string kSrtHead = "1\r\n00:00:01,000 --> 00:00:02,000\r\n";
// The text breaks off inside a Dialogue line, just after the end time, so a case goes on with the
// style name, the remaining fields and the words. The two styles differ only in StrikeOut, which
// is -1 for Struck.
const std::string kAssHead =
    "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\n"
    "Style: Struck,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,-1,100,100,0,0,1,2,2,2,10,10,10,1\n"
    "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:02.00,";

struct TCase {
  const char* name;
  const char* from;
  std::string input;
  const char* to;
  std::string want;      // a part of the output
  std::string unwanted;  // not in the output; empty: no check
};

// In the struck style's case the words carry no code, so the tags can come only from the style.
// MicroDVD's lower-case y holds for one line, so the words after the bar stay plain. Colour names
// come out as hex, red as #FF0000.
const TCase kCases[] = {
    {"SubRip keeps its strike-through", "srt", kSrtHead + "<s>gone</s> now\r\n", "srt", "\r\n<s>gone</s> now\r\n", ""},
    {"SubStation shows it as codes", "srt", kSrtHead + "<s>gone</s> now\r\n", "ass", ",{\\s1}gone{\\s0} now\r\n", ""},
    {"SubStation's codes reach SubRip", "ass", kAssHead + "Default,,0,0,0,,{\\s1}gone{\\s0} now\n", "srt",
     "\r\n<s>gone</s> now\r\n", ""},
    {"and a struck style", "ass", kAssHead + "Struck,,0,0,0,,gone\n", "srt", "\r\n<s>gone</s>\r\n", ""},
    {"a reset ends it", "ass", kAssHead + "Default,,0,0,0,,{\\s1}gone{\\r} now\n", "srt", "\r\n<s>gone</s> now\r\n", ""},
    {"MicroDVD's struck line", "microdvd", "{25}{50}{y:s}gone|now\n", "srt", "\r\n<s>gone</s>\r\nnow\r\n", ""},
    {"a SubRip font keeps face and size", "srt", kSrtHead + "<font face=\"Arial\" size=\"20\" color=\"red\">big</font>\r\n",
     "srt", "\r\n<font face=\"Arial\" size=\"20\" color=\"#FF0000\">big</font>\r\n", ""},
    {"a MicroDVD font reaches SubRip", "microdvd", "{25}{50}{f:Arial}{s:20}Font\n", "srt",
     "\r\n<font face=\"Arial\" size=\"20\">Font</font>\r\n", ""},
};

TEST(StrikeAndFonts, ReachEveryFormatThatShowsThem) {
  TWriteOptions options;
  // Without this the SubRip writer drops every tag, and the cases that end in SubRip would find
  // only plain words.
  options.KeepSRTTags = true;
  TReadContext context;
  // MicroDVD counts in frames, so it needs a rate: at 25 per second, {25}{50} runs from 1 to 2
  // seconds.
  context.Fps = {25, 1};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, c.from, c.input, context);
    const std::string out = test::Build(s, c.to, 1, options);
    // Only a part is looked for, so headers, numbers and times are not checked here.
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
    if (!c.unwanted.empty()) {
      EXPECT_EQ(out.find(c.unwanted), std::string::npos) << out;
    }
  }
}

struct TNoteCase {
  const char* name;
  std::string input;  // a SubRip file
  const char* to;
  std::vector<std::string> notes;
};

const std::string kTwoStruck = kSrtHead + "<s>one</s>\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nplain <s>two</s>\r\n";

// The note counts cues, not struck stretches, and comes as a single entry. A strike around a blank
// hides nothing from the reader, so it is not counted.
const TNoteCase kNotes[] = {
    {"once for the file, counting its cues", kTwoStruck, "vtt",
     {"WebVTT cannot show strike-through: the struck words of 2 cues are shown plain"}},
    {"a strike around nothing loses nothing", kSrtHead + "<s> </s>x\r\n", "vtt", {}},
    {"a format that shows it says nothing", kTwoStruck, "ass", {}},
    {"nor does plain SubRip, which drops every tag by choice", kTwoStruck, "srt", {}},
};

TEST(StrikeAndFonts, WebVTTSaysOnceWhatItShowsPlain) {
  for (const auto& c : kNotes) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "srt", c.input);
    // A fresh list for each case, declared before the build because the options hold only a
    // pointer to it.
    std::vector<std::string> notes;
    TWriteOptions options;
    options.Notes = &notes;
    test::Build(s, c.to, 1, options);
    // The whole list is compared, so a note given twice fails as surely as one left out.
    EXPECT_EQ(notes, c.notes);
  }
}

}  // namespace
}  // namespace lanternix
