// MicroDVD reader: line forms and their codes, the frame rate from the file
// or the run, skipped lines and what the log says about them.
#include <gtest/gtest.h>

#include "formats/microdvd.h"
#include "formats/line_reader_cases.h"
#include "script/script.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Runs LoadMicroDVD over small lists of lines and checks the times, tagged texts and log entries
// it leaves in a TScript. Most cases read at 25 frames a second, so that times are round; the rate
// tests let the file or a default context decide instead. The last test asks ProbeMicroDVD whether
// the head of a file looks like this format, with no script involved.
TReadContext At25Fps() { return test::LineReaderContext("SUB0", {25, 1}); }

void Read(TScript& s, const TStringList& lines, const TReadContext& context = At25Fps()) {
  test::ReadLines(LoadMicroDVD, s, lines, context);
}

// At 25 frames a second a frame is 40 ms.
const test::TLineCase kLines[] = {
    {"{25}{50}Hello", 1000, 1000, "Hello"},
    {"  { 25 }{ 50 }  Hello  ", 1000, 1000, "Hello"},
    {"{0}{1}x", 0, 40, "x"},
    {"{25}{50}Hello|world", 1000, 1000, "Hello<BR>world"},
    {"{25}{50}Hello | world", 1000, 1000, "Hello<BR>world"},
    {"{25}{50}{y:i}Hello", 1000, 1000, "<i>Hello</i>"},
    {"{25}{50}{y:b}Hello", 1000, 1000, "<b>Hello</b>"},
    {"{25}{50}{y:u}Hello", 1000, 1000, "<u>Hello</u>"},
    {"{25}{50}{y:ib}Hello", 1000, 1000, "<b><i>Hello</i></b>"},
    // A lower-case code styles its own line, an upper-case one those after it too.
    {"{25}{50}{y:i}One|Two", 1000, 1000, "<i>One</i><BR>Two"},
    {"{25}{50}{Y:i}One|Two", 1000, 1000, "<i>One</i><BR><i>Two</i>"},
    {"{25}{50}One|{Y:b}Two|Three", 1000, 1000, "One<BR><b>Two</b><BR><b>Three</b>"},
    {"{25}{50}One| {y:i}Two", 1000, 1000, "One<BR><i>Two</i>"},
    // $BBGGRR: blue, green, red.
    {"{25}{50}{c:$FF0000}Blue", 1000, 1000, "<font color=\"#0000FF\">Blue</font>"},
    {"{25}{50}{c:$00ff00}Green", 1000, 1000, "<font color=\"#00FF00\">Green</font>"},
    {"{25}{50}{C:$0000FF}{y:b}Red|too", 1000, 1000,
     "<font color=\"#FF0000\"><b>Red</b></font><BR><font color=\"#FF0000\">too</font>"},
    {"{25}{50}{c:$FF}Short", 1000, 1000, "<font color=\"#FF0000\">Short</font>"},
    {"{25}{50}{c:$zz}Bad colour", 1000, 1000, "Bad colour"},
    {"{25}{50}{f:Arial}{s:20}Font", 1000, 1000, "<font face=\"Arial\" size=\"20\">Font</font>"},
    {"{25}{50}{y:s}Struck", 1000, 1000, "<s>Struck</s>"},
    {"{25}{50}{P:1}{o:10,20}{H:cp1250}Placed", 1000, 1000, "Placed"},
    // Codes count only at a line's start; other braces are text.
    {"{25}{50}Hello {y:i}world", 1000, 1000, "Hello {y:i}world"},
    {"{25}{50}{unknown}text", 1000, 1000, "{unknown}text"},
    {"{25}{50}{x:1}text", 1000, 1000, "{x:1}text"},
    {"{25}{50}{y:i", 1000, 1000, "{y:i"},
    // An end before the start is kept: NormalizeItems gives it a length.
    {"{50}{25}Backwards", 2000, 500, "Backwards"},
};

// With 40 ms a frame, {25}{50} starts at 1000 and lasts 25 * 40 = 1000. Tags come out in a fixed
// order whatever the codes' order: {y:ib} puts the bold outside the italic. A short colour is
// filled with zeros on the left, so $FF is $0000FF, which is red.
TEST(LoadMicroDVD, ReadsEachLineForm) { test::ExpectLineForms(LoadMicroDVD, At25Fps(), kLines); }

// The open subtitle runs from frame 25 to frame 100: 4000 - 1000 = 3000 ms.
TEST(LoadMicroDVD, AnEmptyEndLastsUntilTheNextSubtitle) {
  TScript s;
  Read(s, {"{25}{}Open", "{100}{125}Next"});
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Item(0).Length, 3000);
  EXPECT_EQ(s.Item(0).ElementNumber, 1);
  EXPECT_EQ(s.Item(1).ElementNumber, 2);
}

// The first start tells which rate was used: frame 30 is at 1200 ms at 25 frames a second, at 1000
// ms at 30.
struct TRateCase {
  const char* name;
  TStringList lines;
  int32_t firstTime;  // of the first subtitle
  // One if the rate line was taken as a rate, two if it became a subtitle.
  size_t count;
};

// Where a refused rate line stays as a subtitle, it is also the earliest one, even when it stands
// second in the file: frame 1 gives 40 ms, frame 2 gives 80.
const TRateCase kRates[] = {
    {"the run's rate", {"{30}{60}x"}, 1200, 1},
    {"the file's rate wins", {"{1}{1}30", "{30}{60}x"}, 1000, 1},
    {"frame 0 states it too", {"{0}{0}30.000", "{30}{60}x"}, 1000, 1},
    // 23.976 is 24000/1001: frame 23976 is at 999999 ms, not at 1000000.
    {"a decimal comma", {"{1}{1}23,976", "{23976}{24000}x"}, 999999, 1},
    {"an hour in, to the nearest millisecond", {"{1}{1}23.976", "{86313}{86400}x"}, 3599971, 1},
    {"after blank lines", {"", "  ", "{1}{1}30", "{30}{60}x"}, 1000, 1},
    // Only the first entry states a rate; a later one is a subtitle.
    {"not the first entry", {"{30}{60}x", "{1}{1}30"}, 40, 2},
    {"a later frame is a subtitle", {"{2}{2}30", "{30}{60}x"}, 80, 2},
    {"out of bounds is a text", {"{1}{1}100", "{30}{60}x"}, 40, 2},
};

TEST(LoadMicroDVD, FrameRateFromTheFileOrTheRun) {
  for (const auto& c : kRates) {
    TScript s;
    Read(s, c.lines);
    // Stops before Item(0) is asked of a script that may be empty.
    ASSERT_EQ(static_cast<size_t>(s.Count()), c.count) << c.name;
    EXPECT_EQ(s.Item(0).Time, c.firstTime) << c.name;
  }
}

// 24000 frames in 1001 seconds; frame 12 is at 500.5 ms, a half that rounds up.
TEST(LoadMicroDVD, DefaultRateIsFilmOnNTSCVideo) {
  TScript s;
  // The empty context leaves the rate at its default in place of the 25 that Read would pass.
  Read(s, {"{12}{13}x", "{23976}{47952}y", "{86313}{86400}z"}, TReadContext{});
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Item(0).Time, 501);
  // A length is the difference of two rounded times: frame 13 is at 542.2 ms, so 542 - 501 = 41,
  // though one frame lasts 41.7 ms.
  EXPECT_EQ(s.Item(0).Length, 41);
  EXPECT_EQ(s.Item(1).Time, 999999);
  EXPECT_EQ(s.Item(1).Length, 999999);
  EXPECT_EQ(s.Item(2).Time, 3599971);
  EXPECT_EQ(s.Item(2).Length, 3629);
}

// The line must not state a rate itself, or the file would supply what the context lacks; its two
// frames differ, so it is a plain subtitle.
TEST(LoadMicroDVD, NoRateRaises) {
  TScript s;
  TReadContext c;
  c.Fps = {};
  EXPECT_TRUE(test::Raises<EScriptError>([&] { LoadMicroDVD(s, {"{1}{2}x"}, c); }, "frame rate"));
}

// A number too big for 32 bits makes the line unreadable, while 2147483647 can be read but is out
// of range once turned into milliseconds. A line with codes and breaks but no text only earns a
// warning.
const test::TSkipCase kSkipped[] = {
    {"bad line", "Error: Line 1: not a MicroDVD subtitle line, skipped: \"bad line\""},
    {"{x}{50}text", "Line 1: not a MicroDVD subtitle line"},
    {"{25}text", "Line 1: not a MicroDVD subtitle line"},
    {"{}{50}text", "Line 1: not a MicroDVD subtitle line"},
    {"{-5}{10}text", "Line 1: not a MicroDVD subtitle line"},
    {"{25}{50", "Line 1: not a MicroDVD subtitle line"},
    {"{99999999999}{1}text", "Line 1: not a MicroDVD subtitle line"},
    {"{2147483647}{2147483647}text", "Line 1: frame number out of range"},
    {"{25}{50}", "Warning: Line 1: empty subtitle"},
    {"{25}{50}{y:i}| ", "Warning: Line 1: empty subtitle"},
};

TEST(LoadMicroDVD, SkipsWhatItCannotReadAndReadsOn) {
  test::ExpectSkipped(LoadMicroDVD, At25Fps(), {"{0}{25}before"}, {"{50}{75}after"}, 2, kSkipped);
}

TEST(LoadMicroDVD, DefaultStyleLineIsNoSubtitle) {
  TScript s;
  Read(s, {"{DEFAULT}{}{c:$FF0000}", "{25}{50}x"});
  ASSERT_EQ(s.Count(), 1);
  EXPECT_TRUE(s.ErrorLog.empty());
}

TEST(LoadMicroDVD, LogQuotesAGarbageLineShort) {
  TScript s;
  Read(s, {std::string(100000, 'x') + "\xC3\xA9"});
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  // The limit is in bytes and covers the whole message, not just the quoted part.
  EXPECT_LT(s.ErrorLog[0].Text().size(), 200u);
  EXPECT_NE(s.ErrorLog[0].Text().find("xxx…\""), std::string::npos) << s.ErrorLog[0].Text();
}

TEST(LoadMicroDVD, CutsTheQuotedLineBetweenCharacters) {
  TScript s;
  // 79 ASCII bytes, then "é" across bytes 80 and 81: the cut keeps it whole.
  Read(s, {std::string(79, 'x') + "\xC3\xA9" + std::string(10, 'y')});
  ASSERT_EQ(s.ErrorLog.size(), 1u);
  // The ellipsis follows the two-byte character directly: 81 bytes are quoted and the ten y's are
  // gone. A cut at exactly 80 bytes would leave half a character in the log.
  EXPECT_NE(s.ErrorLog[0].Text().find(std::string(79, 'x') + "\xC3\xA9…\""), std::string::npos) << s.ErrorLog[0].Text();
}

TEST(LoadMicroDVD, EmptyFileGivesNothing) {
  TScript s;
  Read(s, {});
  EXPECT_EQ(s.Count(), 0);
  // Reading no lines must not leave a class behind either.
  EXPECT_EQ(s.ClassCount, 0);
}

struct TSignatureCase {
  const char* head;
  bool want;
};

// Blank lines are passed over and the first line with text decides: a {DEFAULT} line counts, but a
// MicroDVD line below a SubRip start does not.
const TSignatureCase kSignatures[] = {
    {"{1}{1}23.976\r\n{25}{50}x", true},
    {"\r\n  \n{25}{}x", true},
    {"{DEFAULT}{}{c:$FF0000}\n{25}{50}x", true},
    {"[10][25]x", false},
    {"1\n00:00:01,000 --> 00:00:02,000\n{25}{50}x", false},
    {"{y:i}{25}{50}x", false},
    {"", false},
};

// Only the sign of the probe's result is checked, so its size may change without breaking these
// cases.
TEST(ProbeMicroDVD, JudgesByTheFirstLine) {
  for (const auto& c : kSignatures) EXPECT_EQ(ProbeMicroDVD(c.head) > 0, c.want) << c.head;
}

}  // namespace
}  // namespace lanternix
