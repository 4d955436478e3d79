// MPL2 reader: line forms in tenths of a second, its style marks and the
// MicroDVD codes its files carry, skipped lines.
#include <gtest/gtest.h>

#include "formats/mpl2.h"
#include "script/script.h"
#include "formats/line_reader_cases.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Runs LoadMPL2 over small lists of lines and checks the times, tagged texts and log entries in
// the script, then tries ProbeMPL2 on file heads. Times are in tenths of a second, so the context
// is given no frame rate. The tables hold the line forms, the lines to skip and the heads; single
// tests cover an open end and the largest time.
TReadContext Context() { return test::LineReaderContext("MPL0"); }

void Read(TScript& s, const TStringList& lines) { test::ReadLines(LoadMPL2, s, lines, Context()); }

// A tenth is 100 ms: [10][25] starts at 1000 and lasts 15 * 100 = 1500. Marks and codes may be
// mixed, and the bold tag still goes outside the italic one. An empty part between two bars stays
// as a blank line.
const test::TLineCase kLines[] = {
    {"[10][25]Hello", 1000, 1500, "Hello"},
    {"  [ 10 ][ 25 ]  Hello ", 1000, 1500, "Hello"},
    {"[0][1]x", 0, 100, "x"},
    {"[10][25]Hello|world", 1000, 1500, "Hello<BR>world"},
    {"[10][25]/Hello|world", 1000, 1500, "<i>Hello</i><BR>world"},
    {"[10][25]Hello|/world", 1000, 1500, "Hello<BR><i>world</i>"},
    {"[10][25]/ Hello", 1000, 1500, "<i>Hello</i>"},
    {"[10][25]\\Bold|_Under", 1000, 1500, "<b>Bold</b><BR><u>Under</u>"},
    {"[10][25]/\\Both", 1000, 1500, "<b><i>Both</i></b>"},
    // Marks count only at a line's start.
    {"[10][25]and/or", 1000, 1500, "and/or"},
    {"[10][25]<i>Tagged</i>", 1000, 1500, "<i>Tagged</i>"},
    // MicroDVD codes, before or after the marks.
    {"[10][25]{c:$0000ff}Red|{y:u}link", 1000, 1500, "<font color=\"#FF0000\">Red</font><BR><u>link</u>"},
    {"[10][25]/{y:b}Both", 1000, 1500, "<b><i>Both</i></b>"},
    {"[10][25]{y:b}/Both", 1000, 1500, "<b><i>Both</i></b>"},
    {"[10][25]A||B", 1000, 1500, "A<BR><BR>B"},
};

TEST(LoadMPL2, ReadsEachLineForm) { test::ExpectLineForms(LoadMPL2, Context(), kLines); }

// The open end is taken from the next start, 4000 - 1000 = 3000; the blank line between them makes
// no subtitle.
TEST(LoadMPL2, AnEmptyEndLastsUntilTheNextSubtitle) {
  TScript s;
  Read(s, {"[10][]Open", "", "[40][50]Next"});
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Length, 3000);
}

// 21474837 tenths fit in 32 bits, but 2147483700 ms do not, so that line is out of range and not
// malformed.
const test::TSkipCase kSkipped[] = {
    {"1", "Error: Line 1: not an MPL2 subtitle line, skipped: \"1\""},
    {"00:00:01,000 --> 00:00:02,000", "Line 1: not an MPL2 subtitle line"},
    {"{10}{25}MicroDVD", "Line 1: not an MPL2 subtitle line"},
    {"[10]Text", "Line 1: not an MPL2 subtitle line"},
    {"[a][25]Text", "Line 1: not an MPL2 subtitle line"},
    {"[21474837][21474838]Text", "Line 1: time out of range"},
    {"[10][25]", "Warning: Line 1: empty subtitle"},
    {"[10][25]/", "Warning: Line 1: empty subtitle"},
};

TEST(LoadMPL2, SkipsWhatItCannotReadAndReadsOn) {
  test::ExpectSkipped(LoadMPL2, Context(), {"[0][5]before"}, {"[50][60]after"}, 2, kSkipped);
}

// One tenth below the first value refused above: 2147483600 still fits under 2147483647. Start and
// end are equal, and the subtitle is kept all the same.
TEST(LoadMPL2, TheLargestTimeIsRead) {
  TScript s;
  Read(s, {"[21474836][21474836]x"});
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Item(0).Time, 2147483600);
}

struct TSignatureCase {
  const char* head;
  bool want;
};

// A bracket alone is not enough: a section head such as [Script Info] has no numbers and must be
// turned down.
const TSignatureCase kSignatures[] = {
    {"[10][25]x\n[30][40]y", true},
    {"\n\n [0][]x", true},
    {"{10}{25}x", false},
    {"1\n00:00:01,000 --> 00:00:02,000\n[10][25]x", false},
    {"[Script Info]", false},
    {"", false},
};

TEST(ProbeMPL2, JudgesByTheFirstLines) {
  for (const auto& c : kSignatures) EXPECT_EQ(ProbeMPL2(c.head) > 0, c.want) << c.head;
}

}  // namespace
}  // namespace lanternix
