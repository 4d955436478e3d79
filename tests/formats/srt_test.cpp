// SubRip reader (states, time-line forms, tags, warnings) and entry writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "formats/srt.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::CrLf;

const std::string kNoStart = "Нет времени начала";
const std::string kNoEnd = "Нет времени конца";

// The log without its time of day: "Warning: ..." or "Error: ...".
std::vector<std::string> LogTexts(const TScript& s) {
  std::vector<std::string> r;
  for (const std::string& line : test::LogTexts(s.ErrorLog)) r.push_back(line.substr(line.find(": ") + 2));
  return r;
}

void Load(TScript& s, const std::string& text) { test::Read(s, "srt", text, {"SRT0", 42.5}); }

// A document of one Text item.
void AddText(TScript& s, int32_t time, int32_t length, const std::string& text) {
  auto item = s.NewItem();
  item->Time = time;
  item->Length = length;
  item->Status = kStatusText;
  item->Text = text;
  s.AddItem(std::move(item));
}

// Each item its own entry, with the times it has.
std::string ItemByItem(const TScript& s) {
  TWriteOptions options;
  options.MergeSRTOverlaps = false;
  return BuildSRTText(s, options, -1);
}

struct TWantItem {
  int32_t number;
  int32_t time;
  int32_t length;
  std::string text;
  std::string comment = "Parsed string from SRT file";
};

struct TReadCase {
  const char* name;
  std::string file;
  std::vector<TWantItem> items;
  std::vector<std::string> log;
};

const std::string kLine1 = "00:00:01,000 --> 00:00:02,000";

const TReadCase kReadCases[] = {
    {"two lines of text", "7\n00:00:01,000 --> 00:00:02,500\nHello\nWorld\n",
     {{7, 1000, 1500, "Hello<BR>World"}}, {}},
    {"text lines are trimmed, inner blanks kept", "1\r\n" + kLine1 + "\r\n  a  b \r\n",
     {{1, 1000, 1000, "a  b"}}, {}},
    {"number with blanks around it", "  3 \n" + kLine1 + "\nx\n", {{3, 1000, 1000, "x"}}, {}},
    {"doubled blanks read as single", "1\n00:00:01,000  -->  00:00:02,000\nx\n", {{1, 1000, 1000, "x"}}, {}},
    {"no blanks around the arrow", "1\n00:00:01,000-->00:00:02,000\nx\n", {{1, 1000, 1000, "x"}}, {}},
    {"blank before the arrow only", "1\n00:00:01,000 -->00:00:02,000\nx\n", {{1, 1000, 1000, "x"}}, {}},
    {"coordinates after the end time", "1\n00:00:01,000 --> 00:00:02,000 X1:40 X2:600\nx\n",
     {{1, 1000, 1000, "x"}}, {}},
    {"time line beginning with a blank loses its start", "1\n 00:00:01,000 --> 00:00:02,000\nx\n",
     {{1, NoTimeValue, 2000 - NoTimeValue, "x"}}, {}},
    {"the missing-time texts read back as no time", "1\n" + kNoStart + " --> " + kNoEnd + "\nx\n",
     {{1, NoTimeValue, 0, "x"}}, {}},
    {"unreadable start is logged with the line index", "1\n1:2x --> 00:00:02,000\nx\n",
     {{1, -1, 2001, "x"}}, {"Error: Line 1: Cannot convert \"1:2x\" to Time Value: Assigning -1"}},
    {"number that is not an integer", "12a\n" + kLine1 + "\nx\n",
     {{-1, 1000, 1000, "x"}}, {"Warning: 12a is not a valid SRT subtitle number"}},
    {"entry without a number starts with its time line", kLine1 + "\nx\n\n00:00:03,000 --> 00:00:04,000\ny\n",
     {{-1, 1000, 1000, "x"}, {-1, 3000, 1000, "y"}},
     {"Warning: " + kLine1 + " is not a valid SRT subtitle number",
      "Warning: 00:00:03,000 --> 00:00:04,000 is not a valid SRT subtitle number"}},
    {"entry without text lines is dropped silently", "1\n" + kLine1 + "\n\n2\n00:00:03,000 --> 00:00:04,000\ny\n",
     {{2, 3000, 1000, "y"}}, {}},
    // A line of blanks is a blank line, so a text of blanks only is no text.
    {"text of blanks only is no text", "1\n" + kLine1 + "\n   \n\n", {}, {}},
    {"empty last entry is no entry", "1\n" + kLine1 + "\n ", {}, {}},
    {"several blank lines are one", "1\n" + kLine1 + "\nx\n\n\n\n2\n00:00:03,000 --> 00:00:04,000\ny\n\n\n",
     {{1, 1000, 1000, "x"}, {2, 3000, 1000, "y"}}, {}},
    // A blank line ends the entry only where a new entry follows it.
    {"blank line inside the text", "1\n" + kLine1 + "\nfirst line\n\nsecond line\n\n2\n00:00:03,000 --> 00:00:04,000\ny\n",
     {{1, 1000, 1000, "first line<BR>second line"}, {2, 3000, 1000, "y"}}, {}},
    {"blank lines inside the text are one break", "1\n" + kLine1 + "\na\n\n \n\t\nb\n",
     {{1, 1000, 1000, "a<BR>b"}}, {}},
    {"blank-only line inside the text", "1\n" + kLine1 + "\na\n \nb\n", {{1, 1000, 1000, "a<BR>b"}}, {}},
    {"blank-only separators", "1\n" + kLine1 + "\nx\n  \n2\n00:00:03,000 --> 00:00:04,000\ny\n \t \n",
     {{1, 1000, 1000, "x"}, {2, 3000, 1000, "y"}}, {}},
    {"blank line before a number-less entry", "1\n" + kLine1 + "\nx\n\n00:00:03,000 --> 00:00:04,000\ny\n",
     {{1, 1000, 1000, "x"}, {-1, 3000, 1000, "y"}},
     {"Warning: 00:00:03,000 --> 00:00:04,000 is not a valid SRT subtitle number"}},
    // After a blank, a line with a time line below it starts an entry, however its number reads.
    {"an entry whose number does not read is not swallowed",
     " 7 \n00:00:05,000  -->  00:00:06,500 G:[2] A:[Bob]\n  line one  \n<i>line two</i>\n\n12a\n" + kLine1 +
         "\n&nbsp;\n\n",
     {{-1, 1000, 1000, "&nbsp;"}, {7, 5000, 1500, "line one<BR><i>line two</i>"}},
     {"Warning: 12a is not a valid SRT subtitle number"}},
    // The quote of a number line is cut: a line of megabytes floods the log.
    {"a long number line is quoted short", std::string(100, 'n') + "\n" + kLine1 + "\nx\n",
     {{-1, 1000, 1000, "x"}}, {"Warning: " + std::string(80, 'n') + "\u2026 is not a valid SRT subtitle number"}},
    {"any line before a time line after a blank starts an entry", "1\n" + kLine1 + "\nx\n\nStill x?\n00:00:03,000 --> 00:00:04,000\ny\n",
     {{1, 1000, 1000, "x"}, {-1, 3000, 1000, "y"}},
     {"Warning: Still x? is not a valid SRT subtitle number"}},
    {"a time line inside a text without a blank before it stays text", "1\n" + kLine1 + "\nx\n00:00:03,000 --> 00:00:04,000\n",
     {{1, 1000, 1000, "x<BR>00:00:03,000 --> 00:00:04,000"}}, {}},
    {"a number in the text after a blank stays text", "1\n" + kLine1 + "\nRoom\n\n101\nis locked\n",
     {{1, 1000, 1000, "Room<BR>101<BR>is locked"}}, {}},
    {"no final blank line", "1\n" + kLine1 + "\nx\n\n2\n00:00:03,000 --> 00:00:04,000\ny",
     {{1, 1000, 1000, "x"}, {2, 3000, 1000, "y"}}, {}},
    {"blank line right after the time line", "1\n" + kLine1 + "\n\nlate text\n\n2\n00:00:03,000 --> 00:00:04,000\ny\n",
     {{1, 1000, 1000, "late text"}, {2, 3000, 1000, "y"}}, {}},
    {"&nbsp; between words is a blank", "1\n" + kLine1 + "\nGo,&nbsp;then,\n", {{1, 1000, 1000, "Go, then,"}}, {}},
    // The template's own text is a subtitle like any other.
    {"text equal to the template's text", "1\n" + kLine1 + "\nNo Script Loaded or Script Error\nmore\n",
     {{1, 1000, 1000, "No Script Loaded or Script Error<BR>more"}}, {}},
    {"items are sorted by time", "1\n00:00:05,000 --> 00:00:06,000\nlate\n\n2\n" + kLine1 + "\nearly\n",
     {{2, 1000, 1000, "early"}, {1, 5000, 1000, "late"}}, {}},
};

TEST(LoadSRT, ReadsEntriesStatesAndWarnings) {
  for (const auto& c : kReadCases) {
    SCOPED_TRACE(c.name);
    TScript s;
    Load(s, c.file);
    ASSERT_EQ(s.Count(), static_cast<int32_t>(c.items.size()));
    for (int32_t k = 0; k < s.Count(); ++k) {
      const TScriptItem& got = s.Item(k);
      const TWantItem& want = c.items[static_cast<size_t>(k)];
      EXPECT_EQ(got.ElementNumber, want.number) << k;
      EXPECT_EQ(got.Time, want.time) << k;
      EXPECT_EQ(got.Length, want.length) << k;
      EXPECT_EQ(got.Text, want.text) << k;
      EXPECT_EQ(got.Comment, want.comment) << k;
      // "&nbsp;" alone clears the screen.
      EXPECT_EQ(got.Status, want.text == "&nbsp;" ? kStatusClear : kStatusText) << k;
    }
    EXPECT_EQ(LogTexts(s), c.log);
  }
}

TEST(LoadSRT, FillsTheItemFieldsOfEachEntry) {
  TScript s;
  s.AddClass("other");
  Load(s, "1\n" + kLine1 + "\nx\n");
  ASSERT_EQ(s.Count(), 1);
  const TScriptItem& item = s.Item(0);
  EXPECT_EQ(s.ClassNameOf(item.Class), "SRT0");
  EXPECT_EQ(item.Actor, 0);
  EXPECT_EQ(item.Group, 0);
  EXPECT_EQ(item.Revision, 0);
  EXPECT_EQ(item.LastChanged, 42.5);
  EXPECT_GT(item.UID, 0);
}

TEST(LoadSRT, EmptyFileAddsNothingNotEvenTheClass) {
  TScript s;
  test::ReadLines(s, "srt", {}, {"SRT0", 0});
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.ClassCount, 0);
}

// A time no document holds costs its own entry, never the ones after it,
// and never wraps to another time; the file fails for it.
TEST(LoadSRT, EntryWithATimePastTheRangeIsSkippedAlone) {
  const struct {
    const char* timeLine;
    const char* want;
  } kCases[] = {
      {"700:00:03,000 --> 700:00:04,000", "Line 5: entry 2 was skipped: \"700:00:03,000 --> 700:00:04,000\" holds a time past the largest, 596:31:23,647"},
      {"2147483648:00:00,000 --> 2147483648:00:01,000", "entry 2 was skipped"},
      {"00:00:03,000 --> 99999999999:00:00,000", "entry 2 was skipped"},
      {"-2147483648 --> 0", "entry 2 was skipped"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.timeLine);
    TScript s;
    Load(s, "1\n" + kLine1 + "\none\n\n2\n" + c.timeLine + "\ntwo\nlines\n\n3\n00:00:05,000 --> 00:00:06,000\nthree\n");
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Item(0).Text, "one");
    EXPECT_EQ(s.Item(1).Text, "three");
    EXPECT_EQ(s.FailureCount, 1);
    ASSERT_EQ(s.ErrorLog.size(), 1u);
    EXPECT_NE(s.ErrorLog[0].Text().find(": Error: "), std::string::npos) << s.ErrorLog[0].Text();
    EXPECT_NE(s.ErrorLog[0].Text().find(c.want), std::string::npos) << s.ErrorLog[0].Text();
  }
}

// The reader takes the usual "hh:mm:ss,mmm" without the general time reader;
// every time text must still read as StrToTimeValue reads it.
TEST(LoadSRT, ReadsEveryTimeTextAsStrToTimeValue) {
  std::vector<std::string> texts = {"00:00:01,000", "99:59:59,999", "00:00:01.500", "99:99:99,999", "0:00:01,000",
                                    "00:00:01,00",  "00:00:01,0000", "00:0a:01,000", "00:00:01;000", "-0:00:01,000",
                                    "00:00:01:000", "+1:00:01,000", "00:00:01,-10", "00:00:01,5",
                                    // Long recordings: hours of three digits, up to the last time there is.
                                    "100:00:00,000", "555:33:20,000", "596:31:23,647", "0100:00:00,000",
                                    "05:00:00,000", "+10:00:00,000", "1-0:00:00,000"};
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    std::string t = i % 2 ? "00:00:00,000" : "000:00:00,000";
    for (size_t k = 0; k < t.size(); ++k)
      if (t[k] == '0') t[k] = static_cast<char>('0' + rng() % (t.size() == 13 && k == 0 ? 5 : 10));
    texts.push_back(t);
  }
  for (const auto& t : texts) {
    TScript s, reference;
    Load(s, "1\n" + t + " --> " + t + "\nx\n");
    ASSERT_EQ(s.Count(), 1) << t;
    const int32_t want = reference.StrToTimeValue(t, -1, 1);
    EXPECT_EQ(s.Item(0).Time, want) << t;
    EXPECT_EQ(s.Item(0).Length, want - want) << t;
    EXPECT_EQ(s.ErrorLog.size(), 2 * reference.ErrorLog.size()) << t;
  }
}

struct TTagCase {
  const char* line;
  int32_t group;
  const char* actor;
};

const TTagCase kTagCases[] = {
    {"00:00:01,000 --> 00:00:02,000 G:[3] A:[Anna]", 3, "Anna"},
    {"00:00:01,000 --> 00:00:02,000 A:[ Anna Lee ] G:[ 12 ]", 12, "Anna Lee"},
    {"00:00:01,000 --> 00:00:02,000", 0, "N/A"},
    // The bracket is looked for from the colon on, however far away.
    {"00:00:01,000 --> 00:00:02,000 A: x [Bob]", 0, "Bob"},
};

TEST(SRTLineTags, ReadsGroupAndActor) {
  for (const auto& c : kTagCases) {
    TScript s;
    Load(s, std::string("1\n") + c.line + "\nx\n");
    ASSERT_EQ(s.Count(), 1) << c.line;
    EXPECT_EQ(s.Item(0).Group, c.group) << c.line;
    EXPECT_EQ(s.ActorNameOf(s.Item(0).Actor), c.actor) << c.line;
  }
}

TEST(SRTLineTags, ActorIsAddedOnceAndFound) {
  TScript s;
  Load(s, "1\n00:00:01,000 --> 00:00:02,000 A:[Anna]\nx\n\n2\n00:00:03,000 --> 00:00:04,000 A:[Anna]\ny\n");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Actor, s.Item(1).Actor);
  EXPECT_EQ(s.ActorCount, 1);
}

TEST(SRTLineTags, GroupThatIsNotANumberEndsTheReading) {
  for (const char* line : {"00:00:01,000 --> 00:00:02,000 G:[x]", "00:00:01,000 --> 00:00:02,000 G:3"}) {
    TScript s;
    EXPECT_TRUE(test::Raises<EConvertError>([&] { Load(s, std::string("1\n") + line + "\nx\n"); }, "")) << line;
    EXPECT_EQ(s.Count(), 0) << line;
  }
}

struct TEntryCase {
  const char* name;
  int32_t start;
  int32_t end;
  std::string text;
  std::string want;
};

const TEntryCase kEntryCases[] = {
    {"plain", 1000, 2500, "Hello", CrLf({"1", "00:00:01,000 --> 00:00:02,500", "Hello", ""})},
    {"hours beyond two digits", 360000000, 360000001, "x", CrLf({"1", "100:00:00,000 --> 100:00:00,001", "x", ""})},
    {"missing times", -1, NoTimeValue, "x", CrLf({"1", kNoStart + " --> " + kNoEnd, "x", ""})},
    {"missing end only", 0, -5, "x", CrLf({"1", "00:00:00,000 --> " + kNoEnd, "x", ""})},
    {"blank lines inside collapse", 0, 1, "a\r\n\r\n\r\nb", CrLf({"1", "00:00:00,000 --> 00:00:00,001", "a", "b", ""})},
    {"tags dropped, entities mended", 0, 1, " <i>say &QUOT;hi&quot;</i>&nbsp;",
     CrLf({"1", "00:00:00,000 --> 00:00:00,001", "say \"hi\"", ""})},
};

TEST(BuildSRTText, WritesNumberTimeLineAndText) {
  for (const auto& c : kEntryCases) {
    TScript s;
    AddText(s, c.start, static_cast<int32_t>(int64_t{c.end} - c.start), c.text);
    EXPECT_TRUE(test::SameText(c.want, ItemByItem(s))) << c.name;
  }
}

// The time line in SubRip's own form, hours of three digits and the largest time included.
TEST(BuildSRTText, PrintsTimesInSubRipForm) {
  const std::pair<int32_t, const char*> kTimes[] = {
      {0, "00:00:00,000"},           {1, "00:00:00,001"},          {999, "00:00:00,999"},
      {1000, "00:00:01,000"},        {59999, "00:00:59,999"},      {60000, "00:01:00,000"},
      {3599999, "00:59:59,999"},     {3600000, "01:00:00,000"},    {3723004, "01:02:03,004"},
      {35999999, "09:59:59,999"},    {36000000, "10:00:00,000"},   {359999999, "99:59:59,999"},
      {360000000, "100:00:00,000"},  {2147483647, "596:31:23,647"},
  };
  for (const auto& [t, text] : kTimes) {
    TScript s;
    AddText(s, t, 0, "x");
    const std::string want = "1\r\n" + std::string(text) + " --> " + text + "\r\n";
    EXPECT_EQ(ItemByItem(s).substr(0, want.size()), want) << t;
  }
}

// The writer turns texts plain in one pass; it must agree with MakePlainText
// on any mix of tags, line-break tags in any case, stray brackets and line ends.
TEST(BuildSRTText, PlainTextAgreesWithMakePlainText) {
  const char* const kPieces[] = {"<", ">", "<BR>", "<br>", "<bR", "R>", "x", " ", "\r\n", "\r"};
  std::mt19937 rng(11);
  for (int i = 0; i < 2000; ++i) {
    std::string text = "a";
    const int length = static_cast<int>(rng() % 10);
    for (int k = 0; k < length; ++k) text += kPieces[rng() % (sizeof kPieces / sizeof *kPieces)];
    TScript tagged, plain;
    AddText(tagged, 1000, 1000, text);
    AddText(plain, 1000, 1000, Trim(MakePlainText(text, tagged.LineBreakTag)));
    ASSERT_TRUE(test::SameText(test::Build(plain, "srt"), test::Build(tagged, "srt"))) << text;
  }
}

// What the clean-up changes is found wherever it lies in a long text, in the
// steps of many bytes its search takes and in the bytes left after them.
TEST(BuildSRTText, CleansWhatLiesAnywhereInALongText) {
  struct Case {
    const char* inserted;
    const char* shown;
  };
  const Case kCases[] = {{"&nbsp;", " "},        {"<i>", ""},     {"\t", ""},        {"\r\n\r\n", "\r\n"},
                         {"\r\n \r\n", "\r\n"}, {"&quot;", "\""}, {"&lt;", "<"},      {"{\\i1}", ""}};
  for (const Case& c : kCases)
    for (size_t at = 1; at < 48; ++at) {
      const std::string text = std::string(at, 'a') + c.inserted + std::string(48 - at, 'b');
      TScript s;
      AddText(s, 1000, 1000, "");
      s.Item(0).Text = text;  // past AddItem, which takes tabs out itself
      const std::string want = std::string(at, 'a') + c.shown + std::string(48 - at, 'b');
      EXPECT_EQ(test::Build(s, "srt"), CrLf({"1", "00:00:01,000 --> 00:00:02,000", want, ""}))
          << c.inserted << " at " << at;
    }
}

TWriteOptions WithTags() {
  TWriteOptions options;
  options.KeepSRTTags = true;
  return options;
}

struct TTaggedCase {
  const char* name;
  std::vector<std::string> texts;  // items over the same second
  std::vector<std::string> lines;  // the entry's text lines
};

const TTaggedCase kTaggedCases[] = {
    {"italic across lines", {"<i>one<BR>two</i>"}, {"<i>one", "two</i>"}},
    {"a tag per line joins up", {"<i>one</i><BR><i>two</i>"}, {"<i>one", "two</i>"}},
    {"nested", {"<i>a <b>b</b> c</i>"}, {"<i>a <b>b</b> c</i>"}},
    {"crossed tags come out nested", {"<i>a<b>b</i>c</b>"}, {"<i>a<b>b</b></i><b>c</b>"}},
    {"an open tag closes with its item", {"<b>bold<BR>still"}, {"<b>bold", "still</b>"}},
    {"a stray end tag goes", {"x</i> y</font>"}, {"x y"}},
    {"the document's upper case", {"<I>a</I> <U>u</U>"}, {"<i>a</i> <u>u</u>"}},
    {"font colours and faces", {"<font color=\"#ff0000\">red</font> <FONT FACE=\"Arial\" COLOR=\"#00FF00\">g</FONT>"},
     {"<font color=\"#FF0000\">red</font> <font face=\"Arial\" color=\"#00FF00\">g</font>"}},
    {"a face alone is a font", {"<font face=\"Arial\"><font color=#0000FF>a</font>b</font>"},
     {"<font face=\"Arial\"><font color=\"#0000FF\">a</font>b</font>"}},
    {"sizes as written, quotes made double", {"<font size=\"+1\" face='Times New Roman'>a</font>"},
     {"<font face=\"Times New Roman\" size=\"+1\">a</font>"}},
    {"a font of nothing shown is no tag", {"<font>a</font> <font color=red>b</font>"},
     {"a <font color=\"#FF0000\">b</font>"}},
    {"colour names", {"<font color=red>a</font> <font color=\"Brown\">b</font>"},
     {"<font color=\"#FF0000\">a</font> <font color=\"#A52A2A\">b</font>"}},
    {"other colours go", {"<font color=blurple>a</font> <font color=\"#12\">b</font>"}, {"a b"}},
    {"tags around nothing go", {"<i></i>x<b> </b>&nbsp;<u>&nbsp;</u>"}, {"x"}},
    {"strike-through in either spelling", {"<s>x</s> <strike>y</strike> <S>z"}, {"<s>x y z</s>"}},
    {"other tags go", {"<sup>x</sup> <ruby>y</ruby>"}, {"x y"}},
    {"no blank line", {"a<BR><i><BR></i>  <BR>b"}, {"a", "b"}},
    {"each item balanced on its own lines", {"<i>open", "plain <b>b"}, {"<i>open</i>", "plain <b>b</b>"}},
    {"a \"<\" that no \">\" closes stays", {"<i>1 < 2"}, {"<i>1 < 2</i>"}},
};

TEST(BuildSRTText, KeepsBalancedStyleTagsWhenAsked) {
  for (const auto& c : kTaggedCases) {
    TScript s;
    for (const std::string& text : c.texts) AddText(s, 1000, 1000, text);
    s.NormalizeItems();
    std::vector<std::string> lines = {"1", "00:00:01,000 --> 00:00:02,000"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("");
    EXPECT_TRUE(test::SameText(CrLf(lines), test::Build(s, "srt", -1, WithTags()))) << c.name;
  }
}

// Whether every tag the output opens closes in the same entry, innermost first.
::testing::AssertionResult Balanced(const std::string& srt) {
  std::vector<std::string> open;
  for (size_t i = srt.find('<'); i != std::string::npos; i = srt.find('<', i + 1)) {
    const size_t close = srt.find('>', i);
    const std::string tag = srt.substr(i + 1, close - i - 1);
    if (tag[0] != '/') {
      open.push_back(tag.substr(0, tag.find(' ')));
    } else if (open.empty() || open.back() != tag.substr(1)) {
      return ::testing::AssertionFailure() << "</" << tag.substr(1) << "> at " << i << " in\n" << srt;
    } else {
      open.pop_back();
    }
    if (srt.compare(close + 1, 4, "\r\n\r\n") == 0 && !open.empty())
      return ::testing::AssertionFailure() << "<" << open.back() << "> open at an entry's end in\n" << srt;
  }
  return open.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "left open in\n" << srt;
}

// The lines that show something, each trimmed.
std::vector<std::string> ShownLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(text))
    if (!Trim(line).empty()) lines.push_back(Trim(line));
  return lines;
}

// With the tags option, any mix of tags gives well-formed output whose
// words and lines are those of the plain output.
TEST(BuildSRTText, TaggedOutputIsWellFormedAndShowsThePlainWords) {
  const char* const kPieces[] = {"<i>", "</i>", "<b>", "</B>", "<u>", "</u>", "<font color=\"#FF0000\">",
                                 "</font>", "<font face=x>", "<BR>", "x", "y", " ", "<s>", "&nbsp;"};
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) {
    TScript s;
    for (int item = 0; item < 2; ++item) {
      std::string text;
      const int length = static_cast<int>(rng() % 12);
      for (int k = 0; k < length; ++k) text += kPieces[rng() % (sizeof kPieces / sizeof *kPieces)];
      AddText(s, 1000 + 500 * item, 1000, text);
    }
    s.NormalizeItems();
    const std::string tagged = test::Build(s, "srt", -1, WithTags());
    ASSERT_TRUE(Balanced(tagged));
    ASSERT_EQ(ShownLines(StripTags(tagged)), ShownLines(test::Build(s, "srt"))) << tagged;
  }
}

// Entries are cleaned where they are written in the output: one that
// cleans to nothing is taken back with its number, and the file's own
// clean-up (no tabs, no blanks at its end) still holds for the last entry.
TEST(BuildSRTText, EntriesAreCleanedWhereTheyAreWritten) {
  const struct {
    const char* name;
    std::vector<std::string> texts;  // one a second apart, after AddItem, so tabs stay
    std::vector<std::string> want;
  } cases[] = {
      {"a blank entry takes no number", {" ", "x"}, {"1", "00:00:02,000 --> 00:00:03,000", "x", ""}},
      {"a tab shows as nothing", {"a\tb", "&quo\tt;"},
       {"1", "00:00:00,000 --> 00:00:01,000", "ab", "", "2", "00:00:02,000 --> 00:00:03,000", "&quot;", ""}},
      {"an entity that a blank splits shows as its letters", {"x", "&&nbsp;nbsp;"},
       {"1", "00:00:00,000 --> 00:00:01,000", "x", "", "2", "00:00:02,000 --> 00:00:03,000", "& nbsp;", ""}},
  };
  for (const auto& c : cases) {
    TScript s;
    for (size_t k = 0; k < c.texts.size(); ++k) {
      AddText(s, static_cast<int32_t>(2000 * k), 1000, "");
      s.Item(static_cast<int32_t>(k)).Text = c.texts[k];
    }
    EXPECT_TRUE(test::SameText(CrLf(c.want), ItemByItem(s))) << c.name;
  }
}

// An item that shows nothing is left out of the entries it overlaps before
// their texts are joined; the entries must read as if it had been joined.
// Its times are those of another item, so that it cuts no segment of its own.
TEST(BuildSRTText, ItemsShowingNothingChangeNoEntry) {
  const struct {
    const char* text;
    bool showsNothing;
  } cases[] = {
      {"", true},         {"<b>", true},   {"&nbsp;", true},  {"&NBSP;<BR>", true}, {"<BR><br>", true},
      {"<i></i>&nbsp;", true}, {"x", false}, {" ", true},     {"<b>y</b>", false}, {"&nbsp;z", false},
      {"&nb&nbsp;sp;", false},  // its one "&nbsp;" is a blank between "&nb" and "sp;"
  };
  const auto document = [](const char* middle) {
    auto s = std::make_unique<TScript>();
    AddText(*s, 0, 3000, "a");
    if (middle) AddText(*s, 1000, 1000, middle);
    AddText(*s, 1000, 1000, "c");
    s->NormalizeItems();
    return s;
  };
  const std::string without = test::Build(*document(nullptr), "srt");
  for (const auto& c : cases) {
    const std::string with = test::Build(*document(c.text), "srt");
    EXPECT_EQ(with == without, c.showsNothing) << "\"" << c.text << "\"\n" << with;
  }
}

// What the writer writes, the reader reads back: times, texts, line breaks.
TEST(SRTRoundTrip, WrittenEntriesReadBack) {
  TScript written;
  AddText(written, 1000, 1500, "Hello<BR>World");
  AddText(written, 3723004, 996, "again");
  TScript s;
  Load(s, test::Build(written, "srt"));
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Time, 1000);
  EXPECT_EQ(s.Item(0).Length, 1500);
  EXPECT_EQ(s.Item(0).Text, "Hello<BR>World");
  EXPECT_EQ(s.Item(1).Time, 3723004);
  EXPECT_EQ(s.Item(1).Length, 996);
  EXPECT_TRUE(s.ErrorLog.empty());
}

// ---- Real files ----------------------------------------------------------------

// The entries of a real file as a plain block reading sees them: blocks of
// non-empty lines whose first or second line holds the arrow and that have
// text after it. Independent of the reader's state machine.
std::vector<TWantItem> BlockEntries(TScript& s, const TStringList& lines) {
  std::vector<TWantItem> entries;
  for (size_t i = 0; i < lines.size();) {
    size_t end = i;
    while (end < lines.size() && !lines[end].empty()) ++end;
    for (size_t t = i; t < std::min(i + 2, end); ++t) {
      const size_t arrow = lines[t].find("-->");
      if (arrow == std::string::npos) continue;
      if (t + 1 == end) break;
      const std::string after = TrimLeft(lines[t].substr(arrow + 3));
      const int32_t start = s.StrToTimeValue(Trim(lines[t].substr(0, arrow)), -1, -1);
      const int32_t stop = s.StrToTimeValue(after.substr(0, after.find(' ')), -1, -1);
      TWantItem e{t == i ? -1 : 0, start, stop - start, Trim(lines[t + 1])};
      for (size_t k = t + 2; k < end; ++k) e.text += "<BR>" + Trim(lines[k]);
      entries.push_back(e);
      break;
    }
    i = end + 1;
  }
  // The reader sorts by time, keeping the file's order for equal times.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return entries;
}

bool IsUtf16(const std::string& bytes) {
  return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

TEST(SRTCorpus, RealFilesConvertWithTheirEntriesIntact) {
  const std::string dir = test::CorpusDir("srt");
  if (dir.empty()) GTEST_SKIP() << "no corpus beside the project";
  // Not SubRip at all, though named so: they only have to survive.
  const std::vector<std::string> notSubRip = {"subtitlesparser__GoT-mpl2-content.srt",
                                              "subtitlesparser__Jack_the_Giant_Slayer.srt"};
  for (const auto& file : test::CorpusFiles("srt")) {
    const std::string name = file.path().filename().string();
    SCOPED_TRACE(name);
    const std::string bytes = test::ReadFile(file.path().string());
    const TStringList lines = SplitLines(bytes);
    TScript s;
    ASSERT_NO_THROW(test::ReadLines(s, "srt", lines, {"SRT0", 0}));
    std::string written;
    ASSERT_NO_THROW(written = test::Build(s, "srt"));
    EXPECT_EQ(written.substr(std::max<size_t>(written.size(), 4) - 4), "\r\n\r\n");
    if (IsUtf16(bytes) || std::find(notSubRip.begin(), notSubRip.end(), name) != notSubRip.end()) continue;
    TScript oracle;
    const std::vector<TWantItem> want = BlockEntries(oracle, lines);
    EXPECT_GT(want.size(), 0u);
    ASSERT_EQ(s.Count(), static_cast<int32_t>(want.size()));
    for (int32_t k = 0; k < s.Count(); ++k) {
      const auto& w = want[static_cast<size_t>(k)];
      EXPECT_EQ(s.Item(k).Time, w.time) << k;
      EXPECT_EQ(s.Item(k).Length, w.length) << k;
      EXPECT_EQ(s.Item(k).Text, w.text) << k;
      if (w.number == -1) {
        EXPECT_EQ(s.Item(k).ElementNumber, -1) << k;
      }
    }
  }
}

// SubRip's one-line texts are places in the file's text, which the document
// keeps after the reader's lines are gone, and lets go with its items.
TEST(LoadSRT, ADocumentKeepsTheTextItsItemsLieIn) {
  TScript script;
  {
    const TTextLines lines = TTextLines::Split("1\r\n00:00:01,000 --> 00:00:02,000\r\none line\r\n\r\n"
                                               "2\r\n00:00:03,000 --> 00:00:04,000\r\ntwo\r\nlines\r\n");
    LoadSRT(script, lines, {"SRT0", 0});
  }
  ASSERT_EQ(script.Count(), 2);
  EXPECT_TRUE(script.Item(0).Text.IsPlace());
  EXPECT_EQ(script.Item(0).Text, "one line");
  EXPECT_FALSE(script.Item(1).Text.IsPlace());
  EXPECT_EQ(script.Item(1).Text, "two<BR>lines");
  const TScriptItem copy = script.Item(0);
  script.ClearScript();
  EXPECT_EQ(copy.Text, "one line");
}

}  // namespace
}  // namespace lanternix
