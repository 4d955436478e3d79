// WebVTT: the block and cue forms a reader meets, payload markup, cue
// settings, what the log says about cues it skips, and the writer's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Times are in milliseconds, and the end is a point in time, not a length. The tables below state
// it that way, as the cue lines in the files do.
struct TCue {
  int32_t start, end;
  std::string text;
  // Lets a whole vector of cues be compared in one EXPECT_EQ, so a cue too many or too few fails
  // just as a wrong time or word does.
  bool operator==(const TCue&) const = default;
};

// gtest finds this through the namespace of TCue and prints a failed cue as 1000-2500 "Hello"
// instead of raw bytes, so it has to stay beside the type.
std::ostream& operator<<(std::ostream& os, const TCue& c) {
  return os << c.start << "-" << c.end << " \"" << c.text << "\"";
}

// The cues come in the document's order, which need not be the file's. An item holds a start and a
// length, so the end is their sum: 1000 and 1500 give 2500.
std::vector<TCue> CuesOf(const TScript& s) {
  std::vector<TCue> cues;
  for (int32_t k = 0; k < s.Count(); ++k) cues.push_back({s.Item(k).Time, s.Item(k).Time + s.Item(k).Length, s.Item(k).Text.str()});
  return cues;
}

// Keeps the clock time of each line, so tests only search this text or print it on a failure. An
// exact comparison needs LogLines.
std::string LogOf(const TScript& s) {
  std::string log;
  for (const std::string& line : test::LogTexts(s.ErrorLog)) log += line + "\n";
  return log;
}

// The log without the clock time each line begins with.
std::string LogLines(const TScript& s) {
  std::string log;
  for (const std::string& line : test::LogTexts(s.ErrorLog)) log += line.substr(std::min(line.find(": ") + 2, line.size())) + "\n";
  return log;
}

void ReadVTT(TScript& s, const std::string& text) { test::Read(s, "vtt", text, {"VTT0"}); }

struct TFileCase {
  const char* name;
  const char* file;
  std::vector<TCue> cues;
};

// Every row must also leave the log empty, so only forms that are read without a word belong here.
// Expected cues stand in order of start: the last row's file has the cue at 5000 first, yet the
// one at 1000 is expected first. Hours have no limit of two digits: 100 hours are 100 * 3600 *
// 1000 = 360000000.
const TFileCase kFiles[] = {
    {"identifier", "WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.500\nHello\n", {{1000, 2500, "Hello"}}},
    {"no identifier, no hours", "WEBVTT\n\n00:01.000 --> 00:02.000\nHello", {{1000, 2000, "Hello"}}},
    {"hours of three digits", "WEBVTT\n\n100:00:00.000 --> 100:00:01.000\nLate", {{360000000, 360001000, "Late"}}},
    {"byte-order mark and a title", "\xEF\xBB\xBFWEBVTT - a title\n\n00:01.000 --> 00:02.000\nA", {{1000, 2000, "A"}}},
    {"a tab after the signature", "WEBVTT\tx\n\n00:01.000 --> 00:02.000\nA", {{1000, 2000, "A"}}},
    {"header lines", "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:900000,LOCAL:00:00:00.000\nKind: captions\n\n00:01.000 --> 00:02.000\nA",
     {{1000, 2000, "A"}}},
    {"no blank line after the header", "WEBVTT\n00:01.000 --> 00:02.000\nA", {{1000, 2000, "A"}}},
    {"CR LF line ends", "WEBVTT\r\n\r\n00:01.000 --> 00:02.000\r\nA\r\nB\r\n\r\n", {{1000, 2000, "A<BR>B"}}},
    {"no blanks around the arrow", "WEBVTT\n\n00:01.000-->00:02.000\nA", {{1000, 2000, "A"}}},
    {"settings after the times", "WEBVTT\n\n00:01.000 --> 00:02.000 align:start size:50%\nA", {{1000, 2000, "A"}}},
    {"settings glued to the end time", "WEBVTT\n\n00:01.000 --> 00:02.000x\nA", {{1000, 2000, "A"}}},
    {"lines of a payload", "WEBVTT\n\n00:01.000 --> 00:02.000\n  one  \ntwo\n", {{1000, 2000, "one<BR>two"}}},
    {"a line of blanks is payload, not a blank line", "WEBVTT\n\n00:01.000 --> 00:02.000\none\n   \ntwo",
     {{1000, 2000, "one<BR>two"}}},
    {"blanks before an identifier", "WEBVTT\n\n      \n1\n00:01.000 --> 00:02.000\nA\n\n   \n\n2\n00:03.000 --> 00:04.000\nB",
     {{1000, 2000, "A"}, {3000, 4000, "B"}}},
    {"a time line ends the cue before it", "WEBVTT\n\n00:01.000 --> 00:02.000\nA\n00:03.000 --> 00:04.000\nB",
     {{1000, 2000, "A"}, {3000, 4000, "B"}}},
    {"NOTE, STYLE and REGION blocks",
     "WEBVTT\n\nNOTE a comment\nover two lines\n\nSTYLE\n::cue { color: red }\n\nREGION\nid:fred\n\n"
     "00:01.000 --> 00:02.000\nA\n\nNOTE after a cue\n\n00:03.000 --> 00:04.000\nB",
     {{1000, 2000, "A"}, {3000, 4000, "B"}}},
    {"zero-length cue", "WEBVTT\n\n00:01.000 --> 00:01.000\nA", {{1000, 1000, "A"}}},
    {"cues out of order", "WEBVTT\n\n00:05.000 --> 00:06.000\nB\n\n00:01.000 --> 00:02.000\nA",
     {{1000, 2000, "A"}, {5000, 6000, "B"}}},
};

TEST(LoadWebVTT, ReadsEveryBlockForm) {
  for (const auto& c : kFiles) {
    SCOPED_TRACE(c.name);
    TScript s;
    ReadVTT(s, c.file);
    EXPECT_EQ(CuesOf(s), c.cues);
    // Reading the right cues is not enough: a NOTE block or a header line that drew a warning
    // would fail here.
    EXPECT_TRUE(s.ErrorLog.empty()) << LogOf(s);
  }
}

TEST(LoadWebVTT, KeepsTheIdentifierAsTheComment) {
  TScript s;
  ReadVTT(s, "WEBVTT\n\nintro\n00:01.000 --> 00:02.000\nA\n\n00:03.000 --> 00:04.000\nB");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Comment, "intro");
  EXPECT_EQ(s.Item(1).Comment, "");
  EXPECT_EQ(s.ClassNameOf(s.Item(0).Class), "VTT0");
  // The number counts cues and does not come from the identifier: the first cue's is the word
  // "intro", the second has none and is still number 2.
  EXPECT_EQ(s.Item(1).ElementNumber, 2);
}

// Each bad block is followed by a good cue, which must still be read.
struct TBadCase {
  const char* block;
  const char* log;  // what the log says, its line number included
};

// The log texts are only the parts searched for, not whole lines. A block with an arrow but bad
// times is an error, while one with no "-->" at all, or a cue whose markup leaves no words, is a
// warning. Among the bad times are 60 seconds, a comma for the point, four digits of milliseconds,
// a point with none, minutes of one digit without hours, and hours too large for any integer type.
const TBadCase kBadBlocks[] = {
    {"00:60.000 --> 01:02.000\nX", "Error: Line 2: malformed cue time line"},
    {"00:00:01,000 --> 00:00:02,000\nX", "Error: Line 2: malformed cue time line"},
    {"00:01.000 --> \nX", "Error: Line 2: malformed cue time line"},
    {"00:01.0000 --> 00:02.000\nX", "Error: Line 2: malformed cue time line"},
    {"00:01. --> 00:02.000\nX", "Error: Line 2: malformed cue time line"},
    {"1:01.000 --> 00:02.000\nX", "Error: Line 2: malformed cue time line"},
    {"00:01.000 --> 00:02.0x\nX", "Error: Line 2: malformed cue time line"},
    {"00:01.000 --> 00:02x\nX", "Error: Line 2: malformed cue time line"},
    {"id\n00:01.000 -> 00:02.000\nX", "Warning: Line 2: a block without a cue time line, skipped: \"id\""},
    {"00:01.000 --> 00:02.000\n<c></c>", "Warning: Line 2: cue without text"},
    {"99999999999999999999:00:00.000 --> 00:01.000\nX", "Error: Line 2: malformed cue time line"},
};

TEST(LoadWebVTT, LogsAndSkipsAMalformedCue) {
  for (const auto& c : kBadBlocks) {
    SCOPED_TRACE(c.block);
    TScript s;
    ReadVTT(s, std::string("WEBVTT\n\n") + c.block + "\n\n00:10.000 --> 00:11.000\nGood\n");
    // Exactly one cue may come out: the bad block leaves nothing behind and does not take its
    // neighbour with it.
    EXPECT_EQ(CuesOf(s), (std::vector<TCue>{{10000, 11000, "Good"}}));
    EXPECT_NE(LogOf(s).find(c.log), std::string::npos) << LogOf(s);
  }
}

// Caption services write fewer digits of milliseconds, or none: a decimal
// fraction, told once a file.
struct TLooseCase {
  const char* timeLine;
  int32_t start, end;
};

// Digits after the point are a fraction, not a count of milliseconds: ".04" is 40 ms, so
// 00:01:41.04 is 101040 and not 101004. ".5" is 500 and ".25" is 250. One loose time on the line
// is enough for the warning, as the last row shows.
const TLooseCase kLooseTimes[] = {
    {"00:01:39 --> 00:01:41.04 region:bill", 99000, 101040},
    {"00:02:04.08 --> 00:02:07.12", 124080, 127120},
    {"00:01.5 --> 00:02.25", 1500, 2250},
    {"01:39 --> 01:41", 99000, 101000},
    {"1:00:00 --> 1:00:01.1", 3600000, 3601100},
    {"00:01.000 --> 00:02", 1000, 2000},
};

TEST(LoadWebVTT, ReadsLooseTimesAndSaysSoOnceAFile) {
  for (const auto& c : kLooseTimes) {
    SCOPED_TRACE(c.timeLine);
    TScript s;
    ReadVTT(s, std::string("WEBVTT\n\n") + c.timeLine + "\nA\n\n10:00:00.000 --> 10:00:01.000\nFull\n");
    // The second cue has its times in full, so it must not be counted in the warning checked next.
    EXPECT_EQ(CuesOf(s), (std::vector<TCue>{{c.start, c.end, "A"}, {36000000, 36001000, "Full"}}));
    // Compared whole, so a single loose line must not bring the words "here and in ... more".
    EXPECT_EQ(LogLines(s), "Warning: Line 2: cue times without three digits of milliseconds, read all the same: \"" +
                            std::string(c.timeLine) + "\"\n");
  }
  // Three loose lines give one warning, which quotes the first and counts the other two.
  TScript s;
  ReadVTT(s, "WEBVTT\n\n00:01.5 --> 00:02.5\nA\n\n00:03.5 --> 00:04.5\nB\n\n00:05.5 --> 00:06.5\nC\n");
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(LogLines(s),
            "Warning: Line 2: cue times without three digits of milliseconds, read all the same, here and in 2 more "
            "cue time lines: \"00:01.5 --> 00:02.5\"\n");
}

// A browser keeps such a cue and never shows it.
TEST(LoadWebVTT, KeepsACueThatEndsBeforeItStartsLastingNoTime) {
  TScript s;
  ReadVTT(s, "WEBVTT\n\n00:05.000 --> 00:04.999\nX\n\n00:10.000 --> 00:11.000\nGood\n");
  // The end is raised to the start, so no item has a negative length: 4999 becomes 5000, and the
  // cue stays in the document.
  EXPECT_EQ(CuesOf(s), (std::vector<TCue>{{5000, 5000, "X"}, {10000, 11000, "Good"}}));
  EXPECT_EQ(LogLines(s), "Warning: Line 2: cue ends before it starts, kept lasting no time: \"00:05.000 --> 00:04.999\"\n");
}

// A NUL is U+FFFD before anything else reads the line, as browsers take it.
TEST(LoadWebVTT, ReadsANulAsTheReplacementCharacter) {
  using namespace std::string_literals;
  TScript s;
  // The s suffix on the literal keeps its full length. As a plain C string the text would end at
  // the first NUL, right after the signature line.
  ReadVTT(s, "WEBVTT\n\0\nstill the header\n00:01.000 --> 00:02.000\na\0b\n\n"
             "00:03.000 --> 00:04.000\0align:end\nglued\n\n00:05.000 --> 00:06.000\0 align:end\napart\n\n"
             "00:07\0.000 --> 00:08.000\nno time\n"s);
  // The literal is split before the last b because a hex escape takes every hex digit that
  // follows, and b is one.
  EXPECT_EQ(CuesOf(s), (std::vector<TCue>{{1000, 2000, "a\xEF\xBF\xBD" "b"}, {3000, 4000, "glued"}, {5000, 6000, "apart"}}));
  ASSERT_EQ(s.Count(), 3);
  // With no blank after the end time, the replacement character and "align:end" are one word,
  // which is no setting. In the next cue a blank parts them, so align:end counts and gives HAlign
  // 2.
  EXPECT_FALSE(s.Item(1).Format.has_value());
  ASSERT_TRUE(s.Item(2).Format.has_value());
  EXPECT_EQ(s.Item(2).Format->HAlign, 2);
  EXPECT_EQ(LogLines(s),
            "Error: Line 12: malformed cue time line (times are [hh:]mm:ss.ttt), skipped: \"00:07\xEF\xBF\xBD.000 --> 00:08.000\"\n");
}

TEST(LoadWebVTT, ReadsAFileWithoutSignatureAndSaysSo) {
  TScript s;
  // The very first line is already a cue time line. It must be read as a cue and not be swallowed
  // as a header.
  ReadVTT(s, "00:01.000 --> 00:02.000\nA\n");
  EXPECT_EQ(CuesOf(s), (std::vector<TCue>{{1000, 2000, "A"}}));
  EXPECT_NE(LogOf(s).find("Warning: Line 0: no \"WEBVTT\" line"), std::string::npos) << LogOf(s);
}

struct TPayloadCase {
  const char* payload;
  const char* text;
  // Empty when the payload names nobody.
  const char* speaker;
};

// Item text is markup itself, so a "<" from the payload stays "&lt;", however it was written
// ("&#60;" too), while "&amp;" becomes a bare "&". References that are unknown or lack their
// semicolon stay as they stand. An item has one speaker, so with two voices the first is kept and
// the words of both remain. A "<" that is never closed takes the rest of the payload with it.
const TPayloadCase kPayloads[] = {
    {"<i>a</i> <b>b</b> <u>c</u>", "<i>a</i> <b>b</b> <u>c</u>", ""},
    {"<i.loud.big>a</i>", "<i>a</i>", ""},
    {"<v Anna>Hello", "Hello", "Anna"},
    {"<v.loud   Bob   Smith >Hey</v>", "Hey", "Bob Smith"},
    {"<v Anna>Hi</v>\n<v Bob>Hello</v>", "Hi<BR>Hello", "Anna"},
    {"<v Tom &amp; Jerry>x", "x", "Tom & Jerry"},
    {"<c.yellow.bg_blue>word</c>", "<c.yellow.bg_blue>word</c>", ""},
    {"<c.a..b x>w</c> <c>bare</c>", "<c.a.b>w</c> bare", ""},
    {"<lang en-GB>colour</lang>", "colour", ""},
    {"<ruby>\xE6\xBC\xA2<rt>kan</rt></ruby>", "\xE6\xBC\xA2kan", ""},
    {"one <00:00:01.500>two <00:02.000>three", "one two three", ""},
    {"&amp; &lt;3 &gt;", "& &lt;3 &gt;", ""},
    {"a&nbsp;b", "a\xC2\xA0" "b", ""},
    {"&lrm;x&rlm;", "\xE2\x80\x8Ex\xE2\x80\x8F", ""},
    {"&#233; &#xE9; &#60;", "\xC3\xA9 \xC3\xA9 &lt;", ""},
    {"&unknown; &amp &", "&unknown; &amp &", ""},
    {"<i>\nalone</i>", "<i>alone</i>", ""},
    {"<i>one\ntwo</i>", "<i>one<BR>two</i>", ""},
    {"a <b\nc> d", "a <b> d", ""},  // a tag runs over a line end
    {"kept < dropped", "kept", ""},
    {"<unknown>x</unknown>", "x", ""},
};

TEST(LoadWebVTT, TurnsPayloadMarkupIntoTheDocuments) {
  for (const auto& c : kPayloads) {
    SCOPED_TRACE(c.payload);
    TScript s;
    ReadVTT(s, std::string("WEBVTT\n\n00:01.000 --> 00:02.000\n") + c.payload + "\n");
    ASSERT_EQ(s.Count(), 1) << LogOf(s);
    EXPECT_EQ(s.Item(0).Text, c.text);
    // Actor 0 means that no speaker is set, so no name is looked up for it.
    EXPECT_EQ(s.Item(0).Actor == 0 ? "" : s.ActorNameOf(s.Item(0).Actor), c.speaker);
  }
}

struct TSettingsCase {
  const char* settings;
  bool placed;  // whether the cue gets its own placement
  // VAlign is 0 at the bottom, 1 in the middle and 2 at the top; HAlign is 0 left, 1 centre and 2
  // right. Both are compared only when placed is true.
  uint8_t vAlign, hAlign;
};

// "line:-1", the last line, is where a cue without settings stands, so it needs no placement, nor
// do "auto" and a value that cannot be read. A placement may still hold the default 0 and 1:
// "line:85%" does, because its exact position has to be kept.
const TSettingsCase kSettings[] = {
    {"", false, 0, 1},
    {"line:0", true, 2, 1},
    {"line:0%", true, 2, 1},
    {"line:10%,start", true, 2, 1},
    {"line:50%", true, 1, 1},
    {"line:85%", true, 0, 1},  // a percentage is kept as a position
    {"line:-1", false, 0, 1},
    {"line:3", true, 2, 1},
    {"line:auto", false, 0, 1},
    {"line:nonsense", false, 0, 1},
    {"align:start", true, 0, 0},
    {"align:left", true, 0, 0},
    {"align:end", true, 0, 2},
    {"align:right line:0", true, 2, 2},
    {"position:50%,middle align:middle size:80% line:84.67%", true, 0, 1},
    {"vertical:rl region:fred", true, 0, 1},
};

TEST(LoadWebVTT, PlacesCuesByTheirLineAndAlignSettings) {
  for (const auto& c : kSettings) {
    SCOPED_TRACE(c.settings);
    TScript s;
    ReadVTT(s, std::string("WEBVTT\n\n00:01.000 --> 00:02.000 ") + c.settings + "\nA\n");
    ASSERT_EQ(s.Count(), 1);
    const TScriptItem& item = s.Item(0);
    // An assertion, not an expectation, because the lines below dereference Format.
    ASSERT_EQ(item.Format.has_value(), c.placed);
    if (!c.placed) continue;
    EXPECT_EQ(item.Format->VAlign, c.vAlign);
    EXPECT_EQ(item.Format->HAlign, c.hAlign);
    // A placement brings a whole format along, so its other fields must come from the project's
    // defaults or the cue would lose its font.
    EXPECT_EQ(item.Format->FontName, s.ProjectDefaults().FontName);
  }
}

// ---- Writing -----------------------------------------------------------------

struct TWriteCase {
  const char* name;
  const char* srt;  // the document, read from SubRip
  const char* vtt;
};

// Overlaps are cut at each start and end: A over 1 to 3 s and B over 2 to 4 s give A, then A with
// B, then B. Crossed tags are closed and opened again: "</i>" inside an open "<b>" writes
// "</b></i>" and then a new "<b>", and a stray "</u>" goes. A ">" is escaped because "-->" in a
// payload would read as a time line, and empty lines are dropped because a blank line ends a cue.
const TWriteCase kWrites[] = {
    {"plain entries", "1\n00:00:01,000 --> 00:00:02,500\nHello\nworld\n\n2\n00:01:02,003 --> 01:00:00,000\nBye\n",
     "WEBVTT\n\n00:00:01.000 --> 00:00:02.500\nHello\nworld\n\n00:01:02.003 --> 01:00:00.000\nBye\n"},
    {"overlaps merge as in SubRip", "1\n00:00:01,000 --> 00:00:03,000\nA\n\n2\n00:00:02,000 --> 00:00:04,000\nB\n",
     "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA\n\n00:00:02.000 --> 00:00:03.000\nA\nB\n\n"
     "00:00:03.000 --> 00:00:04.000\nB\n"},
    {"style tags kept, others dropped", "1\n00:00:01,000 --> 00:00:02,000\n<I>a</I> <font color=\"#FF0000\">red</font> <s>b</s>\n",
     "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n<i>a</i> red b\n"},
    {"unbalanced tags balanced", "1\n00:00:01,000 --> 00:00:02,000\n<i>a <b>b</i> c</b> </u>\n",
     "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n<i>a <b>b</b></i> <b>c</b>\n"},
    {"escapes", "1\n00:00:01,000 --> 00:00:02,000\nTom & Jerry --> 5 &lt;3 &amp; &#233;\n",
     "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nTom &amp; Jerry --&gt; 5 &lt;3 &amp; &#233;\n"},
    {"no blank line inside a cue", "1\n00:00:01,000 --> 00:00:02,000\n<i></i>\none\n  \n<b> </b>\ntwo\n",
     "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\none\ntwo\n"},
    {"an entry with nothing to show is left out", "1\n00:00:01,000 --> 00:00:02,000\n<i> </i>&nbsp;\n\n"
     "2\n00:00:03,000 --> 00:00:04,000\n&quot;B&quot;\n",
     "WEBVTT\n\n00:00:03.000 --> 00:00:04.000\n\"B\"\n"},
    {"hours past 99", "1\n100:00:00,000 --> 100:00:01,000\nLate\n",
     "WEBVTT\n\n100:00:00.000 --> 100:00:01.000\nLate\n"},
    {"nothing at all", "", "WEBVTT\n"},
};

TEST(BuildWebVTTText, WritesTheSubRipTimelineAsCues) {
  for (const auto& c : kWrites) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "srt", c.srt, {"SRT0"});
    // The 1 is the number of the class to write, counted from 1.
    EXPECT_TRUE(test::SameText(c.vtt, test::Build(s, "vtt", 1)));
  }
}

TEST(BuildWebVTTText, WritesEachItemWhenMergingIsOff) {
  TScript s;
  test::Read(s, "srt", "1\n00:00:01,000 --> 00:00:03,000\nA\n\n2\n00:00:02,000 --> 00:00:04,000\nB\n", {"SRT0"});
  TWriteOptions options;
  // The cues then keep their own times and may overlap, where the default would cut these two into
  // three.
  options.MergeSRTOverlaps = false;
  EXPECT_TRUE(test::SameText("WEBVTT\n\n00:00:01.000 --> 00:00:03.000\nA\n\n00:00:02.000 --> 00:00:04.000\nB\n",
                             test::Build(s, "vtt", 1, options)));
}

TEST(BuildWebVTTText, NamesEachItemsSpeaker) {
  TScript s;
  // The second voice tag ends at its first ">", so the name is "Bob <Jr" and the other ">" is
  // spoken text. Written back, the "<" in the name and that ">" are both escaped. Anna's text
  // lasts into Bob's time, so her voice is named again in the second cue, and each voice is closed
  // so that it does not run on over the next.
  ReadVTT(s, "WEBVTT\n\n00:01.000 --> 00:03.000\n<v Anna>Hi\nthere\n\n00:02.000 --> 00:03.000\n<v Bob <Jr>>Yo\n");
  EXPECT_TRUE(test::SameText("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n<v Anna>Hi\nthere</v>\n\n"
                             "00:00:02.000 --> 00:00:03.000\n<v Anna>Hi\nthere</v>\n<v Bob &lt;Jr>&gt;Yo</v>\n",
                             test::Build(s, "vtt", 1)));
}

TEST(BuildWebVTTText, WritesThePlacementOfTheFirstText) {
  TScript s;
  ReadVTT(s, "WEBVTT\n\n00:01.000 --> 00:02.000 line:0 align:left\nTop\n\n00:03.000 --> 00:04.000 line:50% align:end\nMid\n"
             "\n00:05.000 --> 00:06.000 line:90%\nLow\n");
  // A position given as a percentage comes back as it was, 90% included, and is not rounded to
  // bottom, middle or top.
  EXPECT_TRUE(test::SameText("WEBVTT\n\n00:00:01.000 --> 00:00:02.000 line:0 align:left\nTop\n\n"
                             "00:00:03.000 --> 00:00:04.000 line:50% align:end\nMid\n\n"
                             "00:00:05.000 --> 00:00:06.000 line:90%\nLow\n",
                             test::Build(s, "vtt", 1)));
}

// The settings a cue is read with and those it is written back with.
struct TSettingsBackCase {
  const char* read;
  // Begins with a blank when there is anything to write, so an empty string leaves a bare time
  // line.
  const char* written;
};

// A size counts only with its percent sign and up to 100, and 0% is a size too. The words start
// and left both place a cue at the left but must come back as they were read. The last row shows
// the writer's fixed order of line, position, size and align, whatever the order read.
const TSettingsBackCase kSettingsBack[] = {
    {"size:35%", " size:35%"},
    {"size:80.00%", " size:80%"},
    {"size:0%", " size:0%"},
    {"size:120%", ""},
    {"size:50", ""},
    {"align:start", " align:start"},
    {"align:end", " align:end"},
    {"align:center", " align:center"},
    {"align:left", " align:left"},
    {"align:right", " align:right"},
    {"align:middle", ""},
    {"align:sideways", ""},
    {"position:10%,line-left size:30% align:start line:0", " line:0 position:10% size:30% align:start"},
};

TEST(BuildWebVTTText, WritesBackTheBoxWidthAndTheAlignWordItWasRead) {
  for (const auto& c : kSettingsBack) {
    SCOPED_TRACE(c.read);
    TScript s;
    ReadVTT(s, std::string("WEBVTT\n\n00:01.000 --> 00:02.000 ") + c.read + "\nA\n");
    EXPECT_TRUE(test::SameText(std::string("WEBVTT\n\n00:00:01.000 --> 00:00:02.000") + c.written + "\nA\n",
                               test::Build(s, "vtt", 1)));
  }
}

TEST(BuildWebVTTText, AnAnchorCodeOverTheAlignWordWins) {
  TScript s;
  ReadVTT(s, "WEBVTT\n\n00:01.000 --> 00:02.000 align:start\n{\\an9}A\n");
  // \an9 is the top right corner, so it must replace the side that align:start gave and add
  // line:0. The line end in the search makes sure no other setting follows.
  EXPECT_NE(test::Build(s, "vtt", 1).find(" line:0 align:right\n"), std::string::npos) << test::Build(s, "vtt", 1);
}

TEST(BuildWebVTTText, WritesOneClassAtATime) {
  TScript s;
  // Both classes share the same times. The &nbsp; at 2000 ends each text and must not become a
  // cue.
  test::Read(s, "smi",
             "<SAMI><BODY><SYNC Start=1000><P Class=ENCC>One<P Class=FRCC>Un<SYNC Start=2000><P Class=ENCC>&nbsp;"
             "<P Class=FRCC>&nbsp;</BODY></SAMI>");
  ASSERT_EQ(s.ClassCount, 2);
  EXPECT_TRUE(test::SameText("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nOne\n", test::Build(s, "vtt", 1)));
  EXPECT_TRUE(test::SameText("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nUn\n", test::Build(s, "vtt", 2)));
}

// A pile of crossed tags costs no more than a few nested ones: only so deep
// a nesting is kept.
TEST(BuildWebVTTText, APileOfCrossedTagsStaysSmall) {
  // Each "</i>" crosses all 50000 open "<b>" tags. Closing and opening them again every time, as
  // short crossed tags are handled, would write some 50000 * 50000 pairs.
  std::string text;
  for (const char* tag : {"<i>", "<b>", "</i>"})
    for (int k = 0; k < 50000; ++k) text += tag;
  for (int k = 0; k < 1000; ++k) text += " w</b>";
  TScript s;
  s.AddClass("CC0");
  // The item is built by hand, so the writer meets the tags as they are, with no reader in
  // between.
  auto item = s.NewItem();
  item->Time = 0;
  item->Length = 1000;
  item->Status = kStatusText;
  item->Text = text;
  s.AddItem(std::move(item));
  s.NormalizeItems();
  const std::string vtt = test::Build(s, "vtt", 1);
  // Far less than the roughly 500000 bytes that went in, so the tags cannot simply be copied
  // either.
  EXPECT_LT(vtt.size(), 100000u);
  // Words beyond the depth that is kept must still be written.
  EXPECT_NE(vtt.find(" w"), std::string::npos);
}

// What we write reads back as the same cues, markup and speakers included.
TEST(WebVTT, ReadsBackWhatItWrites) {
  TScript first;
  ReadVTT(first, "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Ann>a &amp; b &lt; c\n<i>d</i>\n\n"
                 "01:00:00.000 --> 01:00:01.000 line:0\n<b><u>e</u></b>\n");
  TScript second;
  ReadVTT(second, test::Build(first, "vtt", 1));
  EXPECT_EQ(CuesOf(second), CuesOf(first));
  // The writer's own output must not draw a single warning from the reader.
  EXPECT_TRUE(second.ErrorLog.empty()) << LogOf(second);
  ASSERT_EQ(second.Count(), 2);
  // Compared by name, since an actor's number has meaning only within its own document.
  EXPECT_EQ(second.ActorNameOf(second.Item(0).Actor), "Ann");
  ASSERT_TRUE(second.Item(1).Format.has_value());
  EXPECT_EQ(second.Item(1).Format->VAlign, 2);
}

}  // namespace
}  // namespace lanternix
