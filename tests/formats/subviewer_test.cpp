// SubViewer 2 reader: the header, time lines and their fractions, "[br]",
// blank lines inside and between entries, skipped lines.
#include <gtest/gtest.h>

#include "formats/subviewer.h"
#include "script/script.h"
#include "formats/line_reader_cases.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Feeds lines of SubViewer 2 text to LoadSubViewer and compares the items and log messages that
// come out, with times in milliseconds. Context names the class the items go to, and Read passes
// it on with the lines through the shared line-reader helper, so the tests differ in their lines
// alone. Each table row gets its own script, which keeps entries and messages of one row out of
// the next. ProbeSubViewer is checked apart from that, on the opening text of a file.
TReadContext Context() { return test::LineReaderContext("SUB0"); }

void Read(TScript& s, const TStringList& lines) { test::ReadLines(LoadSubViewer, s, lines, Context()); }

// The last two lines come after [END INFORMATION], so the reader has to pass over more than the
// block between the two INFORMATION marks.
const TStringList kHeader = {
    "[INFORMATION]", "[TITLE]Film", "[AUTHOR]Someone", "[SOURCE]", "[PRG]", "[FILEPATH]", "[DELAY]0",
    "[CD TRACK]0", "[COMMENT]", "[END INFORMATION]", "[SUBTITLE]", "[COLF]&HFFFFFF,[STYLE]bd,[SIZE]18,[FONT]Arial"};

TEST(LoadSubViewer, SkipsTheHeaderAndReadsTheEntries) {
  TStringList lines = kHeader;
  lines.insert(lines.end(), {"00:00:01.00,00:00:02.50", "First[br]line", "", "00:00:03.20,00:00:04.00", "Second"});
  TScript s;
  Read(s, lines);
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Time, 1000);
  // 00:00:02.50 is 2500 ms, and the length is end minus start: 2500 - 1000 = 1500.
  EXPECT_EQ(s.Item(0).Length, 1500);
  EXPECT_EQ(s.Item(0).Text, "First<BR>line");
  EXPECT_EQ(s.Item(0).Status, kStatusText);
  EXPECT_EQ(s.Item(0).LastChanged, test::kLineReaderFileDate);
  EXPECT_EQ(s.ClassNameOf(s.Item(0).Class), "SUB0");
  EXPECT_EQ(s.Item(1).Time, 3200);
  EXPECT_EQ(s.Item(1).Text, "Second");
  // The message after the check is evaluated on failure alone, so front() is not called on an
  // empty log.
  EXPECT_TRUE(s.ErrorLog.empty()) << s.ErrorLog.front().Text();
}

struct TTimeCase {
  const char* line;
  int32_t time;
  int32_t length;
};

// In the third row 1:02:03.04 is 3723 s and 40 ms, so 3723040; the end, 1:02:04.00, is 3724000,
// which leaves a length of 960.
const TTimeCase kTimes[] = {
    {"00:00:01.00,00:00:02.00", 1000, 1000},
    {"  00:00:01.00 , 00:00:02.00  ", 1000, 1000},
    {"1:02:03.04,1:02:04.00", 3723040, 960},
    // The fraction is a decimal fraction of a second, however many digits.
    {"00:00:01.5,00:00:02.25", 1500, 750},
    {"00:00:01.500,00:00:02.001", 1500, 501},
    {"100:00:00.00,100:00:01.00", 360000000, 1000},
};

TEST(LoadSubViewer, ReadsEachTimeForm) {
  for (const auto& c : kTimes) {
    TScript s;
    Read(s, {c.line, "Text"});
    ASSERT_EQ(s.Count(), 1) << c.line;
    EXPECT_EQ(s.Item(0).Time, c.time) << c.line;
    EXPECT_EQ(s.Item(0).Length, c.length) << c.line;
  }
}

struct TLayoutCase {
  const char* name;
  TStringList lines;
  std::vector<std::string> texts;
};

// The next time line ends a text, whether or not a blank line stands before it. Blank lines count
// as part of the text just when more text follows.
const TLayoutCase kLayouts[] = {
    {"no final blank line", {"00:00:01.00,00:00:02.00", "A", "", "00:00:03.00,00:00:04.00", "B"}, {"A", "B"}},
    {"doubled blanks", {"00:00:01.00,00:00:02.00", "A", "", "", "00:00:03.00,00:00:04.00", "B", "", ""}, {"A", "B"}},
    {"blank-only separators", {"00:00:01.00,00:00:02.00", "A", "  \t", "00:00:03.00,00:00:04.00", "B"}, {"A", "B"}},
    {"no blank between entries", {"00:00:01.00,00:00:02.00", "A", "00:00:03.00,00:00:04.00", "B"}, {"A", "B"}},
    {"text lines", {"00:00:01.00,00:00:02.00", "A", "  B  ", "", "00:00:03.00,00:00:04.00", "C"}, {"A<BR>B", "C"}},
    // A blank line inside a text stays a line break, a run of them one.
    {"blank inside", {"00:00:01.00,00:00:02.00", "A", "", "B", "", "00:00:03.00,00:00:04.00", "C"}, {"A<BR>B", "C"}},
    {"blanks inside", {"00:00:01.00,00:00:02.00", "A", "", " ", "", "B"}, {"A<BR>B"}},
    {"[BR] in capitals", {"00:00:01.00,00:00:02.00", "A[BR]B[br]C"}, {"A<BR>B<BR>C"}},
    {"text lines starting with a bracket", {"00:00:01.00,00:00:02.00", "[door opens]", "Hi"}, {"[door opens]<BR>Hi"}},
};

TEST(LoadSubViewer, EntryLayouts) {
  for (const auto& c : kLayouts) {
    TScript s;
    Read(s, c.lines);
    std::vector<std::string> texts;
    for (int32_t k = 0; k < s.Count(); ++k) texts.push_back(s.Item(k).Text.str());
    EXPECT_EQ(texts, c.texts) << c.name;
    EXPECT_TRUE(s.ErrorLog.empty()) << c.name << ": " << s.ErrorLog.front().Text();
  }
}

// Among the refused forms are a comma in place of the decimal point, minute 61, a fraction of four
// digits, and hours that would make about 3.6e12 ms, far beyond int32_t.
const test::TSkipCase kSkipped[] = {
    {"stray text", "Error: Line 3: not a SubViewer time line, skipped: \"stray text\""},
    {"00:00:05,00,00:00:06,00", "Line 3: not a SubViewer time line"},
    {"00:00:05.00-00:00:06.00", "Line 3: not a SubViewer time line"},
    {"00:61:05.00,00:00:06.00", "Line 3: not a SubViewer time line"},
    {"00:00:05.0000,00:00:06.00", "Line 3: not a SubViewer time line"},
    {"999999:00:00.00,999999:00:01.00", "Line 3: not a SubViewer time line"},
};

// Before the first entry: after an entry's blank line a stray line would be text.
TEST(LoadSubViewer, SkipsStrayLinesBeforeTheEntries) {
  // Three lines stand before the tried one and lines count from 0, hence the 3 in the expected
  // messages.
  test::ExpectSkipped(LoadSubViewer, Context(), {"[INFORMATION]", "", ""}, {"", "00:00:01.00,00:00:02.00", "after"}, 1,
                      kSkipped);
}

TEST(LoadSubViewer, EmptyEntryIsDroppedWithAWarning) {
  TScript s;
  Read(s, {"00:00:01.00,00:00:02.00", "", "00:00:03.00,00:00:04.00", "B"});
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Text, "B");
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  EXPECT_NE(s.ErrorLog[0].Text().find("Warning: Line 0: empty subtitle"), std::string::npos) << s.ErrorLog[0].Text();
}

struct TSignatureCase {
  const char* head;
  bool want;
};

// A header without a time line is not enough, and a time line does not help a file that opens as
// ASS. The score itself is not compared, just whether it is above 0.
const TSignatureCase kSignatures[] = {
    {"[INFORMATION]\r\n[TITLE]x\r\n[END INFORMATION]\r\n[SUBTITLE]\r\n00:00:01.00,00:00:02.00\r\nx", true},
    {"\n00:00:01.00,00:00:02.00\nx", true},
    {"[INFORMATION]\n[TITLE]x", false},
    {"1\n00:00:01,000 --> 00:00:02,000\nx", false},
    {"[Script Info]\nTitle: x\n00:00:01.00,00:00:02.00", false},
    {"", false},
};

TEST(ProbeSubViewer, JudgesByTheFirstLines) {
  for (const auto& c : kSignatures) EXPECT_EQ(ProbeSubViewer(c.head) > 0, c.want) << c.head;
}

}  // namespace
}  // namespace lanternix
