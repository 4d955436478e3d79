// SubRip reader (states, time-line forms, tags, warnings) and entry writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::CrLf;

const std::string kNoStart = "\xCD\xE5\xF2 \xE2\xF0\xE5\xEC\xE5\xED\xE8 \xED\xE0\xF7\xE0\xEB\xE0";
const std::string kNoEnd = "\xCD\xE5\xF2 \xE2\xF0\xE5\xEC\xE5\xED\xE8 \xEA\xEE\xED\xF6\xE0";

// The log without its time of day: "Warning: ..." or "Error: ...".
std::vector<std::string> LogTexts(const TScript& s) {
  std::vector<std::string> r;
  for (const auto& line : s.ErrorLog) r.push_back(line.substr(line.find(": ") + 2));
  return r;
}

void Load(TScript& s, const std::string& text) { s.LoadSRT(SplitLines(text), "SRT0", 42.5); }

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
    {"text of blanks only is kept, empty, with a warning", "1\n" + kLine1 + "\n   \n\n",
     {{1, 1000, 1000, "", "Empty?! string from SRT file. Error."}},
     {"Warning: Line 3: *Empty* subtitle found while parsing SRT File"}},
    {"a blank-only line inside the text is a text line", "1\n" + kLine1 + "\na\n \nb\n",
     {{1, 1000, 1000, "a<BR><BR>b"}}, {}},
    {"empty last entry is warned at the line count", "1\n" + kLine1 + "\n ",
     {{1, 1000, 1000, "", "Empty?! string from SRT file. Error."}},
     {"Warning: Line 3: *Empty* subtitle found while parsing SRT File"}},
    {"several blank lines are one", "1\n" + kLine1 + "\nx\n\n\n\n2\n00:00:03,000 --> 00:00:04,000\ny\n\n\n",
     {{1, 1000, 1000, "x"}, {2, 3000, 1000, "y"}}, {}},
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
      EXPECT_EQ(got.Status, kStatusText) << k;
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
  s.LoadSRT({}, "SRT0", 0);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.ClassCount, 0);
}

TEST(LoadSRT, EndTimeOverflowRaises) {
  TScript s;
  EXPECT_TRUE(test::Raises<EOverflowError>([&] { Load(s, "1\n-2147483648 --> 0\nx\n"); }, ""));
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

TEST(ReadSRTLineTags, ReadsGroupAndActor) {
  for (const auto& c : kTagCases) {
    TScript s;
    TScriptItem item = s.TemplateItem;
    item.Actor = 0;
    item.Group = 0;
    s.ReadSRTLineTags(item, c.line);
    EXPECT_EQ(item.Group, c.group) << c.line;
    EXPECT_EQ(s.ActorNameOf(item.Actor), c.actor) << c.line;
  }
}

TEST(ReadSRTLineTags, ActorIsAddedOnceAndFound) {
  TScript s;
  TScriptItem a = s.TemplateItem, b = s.TemplateItem;
  s.ReadSRTLineTags(a, "x A:[Anna]");
  s.ReadSRTLineTags(b, "y A:[Anna]");
  EXPECT_EQ(a.Actor, b.Actor);
  EXPECT_EQ(s.ActorCount, 1);
}

TEST(ReadSRTLineTags, GroupThatIsNotANumberEndsTheReading) {
  for (const char* line : {"00:00:01,000 --> 00:00:02,000 G:[x]", "00:00:01,000 --> 00:00:02,000 G:3"}) {
    TScript s;
    EXPECT_TRUE(test::Raises<EConvertError>([&] { Load(s, std::string("1\n") + line + "\nx\n"); }, "")) << line;
    EXPECT_EQ(s.Count(), 0) << line;
  }
}

struct TEntryCase {
  const char* name;
  int32_t number;
  int32_t start;
  int32_t end;
  std::string text;
  std::string want;
};

const TEntryCase kEntryCases[] = {
    {"plain", 1, 1000, 2500, "Hello", CrLf({"1", "00:00:01,000 --> 00:00:02,500", "Hello", ""})},
    {"hours beyond two digits", 12, 360000000, 360000001, "x",
     CrLf({"12", "100:00:00,000 --> 100:00:00,001", "x", ""})},
    {"missing times", 2, -1, NoTimeValue, "x", CrLf({"2", kNoStart + " --> " + kNoEnd, "x", ""})},
    {"missing end only", 3, 0, -5, "x", CrLf({"3", "00:00:00,000 --> " + kNoEnd, "x", ""})},
    {"blank lines inside collapse", 1, 0, 1, "a\r\n\r\n\r\nb", CrLf({"1", "00:00:00,000 --> 00:00:00,001", "a", "b", ""})},
    {"only &nbsp; becomes one blank", 1, 0, 1, "&nbsp;&NBSP;", CrLf({"1", "00:00:00,000 --> 00:00:00,001", " ", ""})},
    {"tags dropped, entities mended", 1, 0, 1, " <i>say &QUOT;hi&quot;</i>&nbsp;",
     CrLf({"1", "00:00:00,000 --> 00:00:00,001", "say \"hi\"", ""})},
    // A line-break tag still in the text is a tag like any other here.
    {"line-break tag is stripped", 1, 0, 1, "a<BR>b", CrLf({"1", "00:00:00,000 --> 00:00:00,001", "ab", ""})},
};

TEST(MakeSRTEntry, WritesNumberTimeLineAndText) {
  for (const auto& c : kEntryCases) {
    EXPECT_TRUE(test::SameText(c.want, TScript::MakeSRTEntry(c.number, c.start, c.end, c.text))) << c.name;
    EXPECT_EQ(TScript::MakeSRTBody(c.start, c.end, c.text), c.want.substr(c.want.find("\r\n") + 2)) << c.name;
  }
}

// What the writer writes, the reader reads back: times, texts, line breaks.
TEST(SRTRoundTrip, WrittenEntriesReadBack) {
  const std::string entries = TScript::MakeSRTEntry(1, 1000, 2500, "Hello\r\nWorld") +
                              TScript::MakeSRTEntry(2, 3723004, 3724000, "again");
  TScript s;
  Load(s, entries);
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Time, 1000);
  EXPECT_EQ(s.Item(0).Length, 1500);
  EXPECT_EQ(s.Item(0).Text, "Hello<BR>World");
  EXPECT_EQ(s.Item(1).Time, 3723004);
  EXPECT_EQ(s.Item(1).Length, 996);
  EXPECT_TRUE(s.ErrorLog.empty());
}

}  // namespace
}  // namespace lanternix
