// JacoSub reader: event line forms, comment lines, line numbering.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>

#include "frontend/file_io.h"
#include "formats/jacosub.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

struct JacoLineCase {
  const char* line;
  int32_t time;
  int32_t length;
  const char* text;
  const char* comment;
  const char* actor;
};

const JacoLineCase kJacoLines[] = {
    {"0:00:01.00 0:00:03.50 D {Ann} Hello\\nWorld", 1000, 2500, "Hello<BR>World", "[JS(D)]", "Ann"},
    // Without a closing brace the text starts after the directive, not at the times.
    {"0:00:01.00 0:00:02.00 D Hi", 1000, 1000, "Hi", "[JS(D)]", "N/A"},
    {"  0:00:01.00   0:00:02.00   VB   Two\\Nlines  ", 1000, 1000, "Two<BR>lines", "[JS(VB)]", "N/A"},
    {"0:00:01.00 0:00:02.00 D {} Hi", 1000, 1000, "Hi", "[JS(D)]", "N/A"},
    {"0:00:01.00 0:00:02.00 D { Ann Lee } Hi", 1000, 1000, "Hi", "[JS(D)]", "Ann Lee"},
    // A "}" without "{" still ends the part before the text.
    {"0:00:01.00 0:00:02.00 D Hi} there", 1000, 1000, "there", "[JS(D)]", "N/A"},
    {"0:00:01.00 0:00:02.00 D {Ann}", 1000, 1000, "", "[JS(D)]", "Ann"},
    {"0:00:01.00 0:00:02.00 D", 1000, 1000, "", "[JS(D)]", "N/A"},
    // Missing words read as empty times: the difference of the marker and the start.
    {"0:00:01.00", 1000, NoTimeValue - 1000, "", "[JS()]", "N/A"},
    {"   ", NoTimeValue, 0, "", "[JS()]", "N/A"},
    // Frame counts are not times: they read as no time, silently.
    {"@10 @20 D Hi", NoTimeValue, 0, "Hi", "[JS(D)]", "N/A"},
    // A tab is not a separator: it stays inside the word.
    {"0:00:01.00 0:00:02.00 D\tX Hi", 1000, 1000, "Hi", "[JS(D\tX)]", "N/A"},
};

// The item of an event line standing at line lineNo of a file.
TScriptItem EventItem(TScript& s, const std::string& line, size_t lineNo = 0) {
  TStringList lines(lineNo);
  lines.push_back(line);
  LoadJacoSub(s, lines, {});
  return s.Item(s.Count() - 1);
}

TEST(JacoSubEvent, ReadsEachLineForm) {
  for (const auto& c : kJacoLines) {
    TScript s;
    const TScriptItem item = EventItem(s, c.line);
    EXPECT_EQ(item.Time, c.time) << c.line;
    EXPECT_EQ(item.Length, c.length) << c.line;
    EXPECT_EQ(item.Text, c.text) << c.line;
    EXPECT_EQ(item.Comment, c.comment) << c.line;
    EXPECT_EQ(s.ActorNameOf(item.Actor), c.actor) << c.line;
    EXPECT_TRUE(s.ErrorLog.empty()) << c.line;
  }
}

TEST(JacoSubEvent, BadTimeLogsTheItemsLineAndGivesMinusOne) {
  TScript s;
  const TScriptItem item = EventItem(s, "1:2x 0:00:02.00 D Hi", 4);
  EXPECT_EQ(item.Time, -1);
  EXPECT_EQ(item.Length, 2001);
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find(": Error: Line 4: Cannot convert \"1:2x\" to Time Value: Assigning -1"),
            std::string::npos)
      << s.ErrorLog[0].Text();
}

const TDateTime kFileDate = 45000.5;

const TScriptItem* ByElement(const TScript& s, int32_t element) {
  for (int32_t i = 0; i < s.Count(); ++i)
    if (s.Item(i).ElementNumber == element) return &s.Item(i);
  return nullptr;
}

TEST(LoadJacoSub, ReadsCommentsEventsAndCountsEmptyLines) {
  TScript s;
  test::ReadLines(s, "js", {"#TITLE Demo", "", "0:00:03.00 0:00:04.00 D {Ann} Bye", "",
                 "0:00:01.00 0:00:02.00 D Hi", "   "}, {"JS0", kFileDate});
  ASSERT_EQ(s.Count(), 4);  // the empty lines make no item; the line of blanks does
  ASSERT_EQ(s.ClassCount, 1);
  EXPECT_EQ(s.Classes[1].Name, "JS0");

  const TScriptItem* comment = ByElement(s, 0);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Status, kStatusOther);
  EXPECT_EQ(comment->Text, "#TITLE Demo");
  EXPECT_EQ(comment->Comment, "[JS: Comment]");
  EXPECT_EQ(comment->Time, NoTimeValue);

  const TScriptItem* bye = ByElement(s, 2);
  const TScriptItem* hi = ByElement(s, 4);
  const TScriptItem* blanks = ByElement(s, 5);
  ASSERT_NE(bye, nullptr);
  ASSERT_NE(hi, nullptr);
  ASSERT_NE(blanks, nullptr);
  EXPECT_EQ(bye->Text, "Bye");
  EXPECT_EQ(s.ActorNameOf(bye->Actor), "Ann");
  EXPECT_EQ(hi->Text, "Hi");
  EXPECT_EQ(blanks->Status, kStatusText);
  EXPECT_EQ(blanks->Comment, "[JS()]");
  for (int32_t i = 0; i < s.Count(); ++i) {
    EXPECT_EQ(s.Item(i).Class, 1);
    EXPECT_EQ(s.Item(i).LastChanged, kFileDate);
    EXPECT_NE(s.Item(i).UID, -1);
  }
  // Sorted by NormalizeItems: the untimed items first, then 1000, 3000.
  EXPECT_EQ(s.Item(2).Time, 1000);
  EXPECT_EQ(s.Item(3).Time, 3000);
}

TEST(LoadJacoSub, MessagesQuoteTheFileLineIndex) {
  TScript s;
  test::ReadLines(s, "js", {"", "", "1:2x 0:00:02.00 D Hi"}, {"JS0", kFileDate});
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find("Line 2: Cannot convert"), std::string::npos) << s.ErrorLog[0].Text();
}

TEST(LoadJacoSub, OverflowEndsTheReadingAndKeepsEarlierItems) {
  TScript s;
  const TStringList lines{"0:00:02.00 0:00:03.00 D First", "-5 2147483647 D x",
                          "0:00:01.00 0:00:02.00 D Never"};
  EXPECT_THROW(test::ReadLines(s, "js", lines, {"JS0", kFileDate}), EOverflowError);
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Text, "First");
}

using Timing = std::pair<int32_t, int32_t>;  // start, length

// Start and length of every packet the peer reads, in milliseconds.
std::vector<Timing> FfprobeTimings(const std::string& path) {
  const auto r = test::Run({"ffprobe", "-v", "error", "-show_packets", "-show_entries",
                            "packet=pts_time,duration_time", "-of", "csv=p=0", path});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  std::vector<Timing> timings;
  std::istringstream in(r.Out);
  std::string line;
  while (std::getline(in, line)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    timings.emplace_back(static_cast<int32_t>(std::lround(std::stod(line.substr(0, comma)) * 1000)),
                         static_cast<int32_t>(std::lround(std::stod(line.substr(comma + 1)) * 1000)));
  }
  return timings;
}

// With a time resolution of 100 the fraction counts hundredths, as this reader reads it.
TEST(LoadJacoSub, TimesMatchFfmpeg) {
  if (!test::HaveProgram("ffprobe")) GTEST_SKIP() << "ffprobe (ffmpeg) is not installed";
  const std::string path = test::DataPath("jacosub/hundredths.jss");
  TScript s;
  test::ReadLines(s, "js", SplitLines(ReadFileBytes(path)), {"JS0", kFileDate});
  std::vector<Timing> ours;
  for (int32_t i = 0; i < s.Count(); ++i)
    if (s.Item(i).Status == kStatusText) ours.emplace_back(s.Item(i).Time, s.Item(i).Length);
  const std::vector<Timing> theirs = FfprobeTimings(path);
  ASSERT_EQ(theirs.size(), 4u);
  EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace lanternix
