// SBV: cue layouts, untimed and broken cues, the writer, round trips
// through SubRip, and the corpus against its references.
#include <gtest/gtest.h>

#include "formats/line_reader_cases.h"
#include "formats/sbv.h"
#include "frontend/text_encoding.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Calls LoadSBV directly on lines already split, so these cases do not depend on how a file is
// decoded or cut into lines.
void Read(TScript& s, const TStringList& lines) { test::ReadLines(LoadSBV, s, lines, test::LineReaderContext("SBV0")); }

// End is a point in time, not a length, so a case can be read against its time line. The defaulted
// comparison makes a vector of cues equal only if count, order, times and text all match.
struct TCue {
  int32_t Start;
  int32_t End;
  std::string Text;
  bool operator==(const TCue&) const = default;
};

// Lets gtest print a failed comparison as, say, "1000-2500 A<BR>B".
std::ostream& operator<<(std::ostream& os, const TCue& c) { return os << c.Start << "-" << c.End << " " << c.Text; }

// Items hold a start and a length, so the end is their sum: a cue from 1000 with length 1500 comes
// out as 1000 to 2500.
std::vector<TCue> Cues(const TScript& s) {
  std::vector<TCue> cues;
  for (int32_t k = 0; k < s.Count(); ++k)
    cues.push_back({s.Item(k).Time, s.Item(k).Time + s.Item(k).Length, s.Item(k).Text.str()});
  return cues;
}

// A layout that must load without a single log entry; for input that is expected to warn, use
// TBadCase.
struct TLayoutCase {
  const char* name;
  TStringList lines;
  std::vector<TCue> cues;
};

// Times are in milliseconds, and a cue's lines are joined with <BR>. Fractions are decimal, so
// ".5" is 500 and ".25" is 250. With no blank line between, a time line later than the current cue
// starts a new one (3000 after 1000 to 2000), while one that repeats the cue's own time, goes
// back, or has words after it stays in the text.
const TLayoutCase kLayouts[] = {
    {"plain", {"0:00:01.000,0:00:02.500", "A", "B", "", "0:00:03.000,0:00:04.000", "C"},
     {{1000, 2500, "A<BR>B"}, {3000, 4000, "C"}}},
    {"header",
     {"[INFORMATION] ", "[TITLE] Film", "[END INFORMATION]", "[SUBTITLE] ", "0:00:00.048,0:00:02.932", "We"},
     {{48, 2932, "We"}}},
    {"doubled and blank-only separators, blanks before",
     {"", " ", "0:00:01.000,0:00:02.000", "A", "", " \t", "", "0:00:03.000,0:00:04.000", "B", "", ""},
     {{1000, 2000, "A"}, {3000, 4000, "B"}}},
    {"no blank between cues", {"0:00:01.000,0:00:02.000", "A", "0:00:03.000,0:00:04.000", "B"},
     {{1000, 2000, "A"}, {3000, 4000, "B"}}},
    // Machine translation copies the cue's own or an earlier time line into its text.
    {"own time line as text", {"0:00:37.000,0:00:39.210", "0:00:37.000,0:00:39.210"},
     {{37000, 39210, "0:00:37.000,0:00:39.210"}}},
    {"earlier time line as text", {"0:00:08.110,0:00:12.420", "A", "0:00:01.000,0:00:02.000"},
     {{8110, 12420, "A<BR>0:00:01.000,0:00:02.000"}}},
    {"time line with text after it", {"0:00:08.110,0:00:12.420", "A", "0:00:12.420,0:00:17.070 When"},
     {{8110, 12420, "A<BR>0:00:12.420,0:00:17.070 When"}}},
    {"speaker marks and brackets are text", {"0:00:01.000,0:00:02.000", ">> ANNA: Hi", "[Music]"},
     {{1000, 2000, ">> ANNA: Hi<BR>[Music]"}}},
    {"trailing spaces stay inside", {"0:00:01.000,0:00:02.000", "A ", "B"}, {{1000, 2000, "A <BR>B"}}},
    {"short fractions", {"0:00:01.5,0:00:02.25", "A"}, {{1500, 2250, "A"}}},
    {"hours", {"12:00:00.000,12:00:01.000", "A"}, {{43200000, 43201000, "A"}}},
};

TEST(LoadSBV, CueLayouts) {
  for (const auto& c : kLayouts) {
    TScript s;
    Read(s, c.lines);
    EXPECT_EQ(Cues(s), c.cues) << c.name;
    // The streamed part runs only when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(s.ErrorLog.empty()) << c.name << ": " << s.ErrorLog.front().Text();
  }
}

// Both cues carry the same time line, yet the second is a cue and not text of the first, because a
// blank line comes before it.
TEST(LoadSBV, PlaceholderTimesAreUntimed) {
  TScript s;
  Read(s, {"9:59:59.000,9:59:59.000", "A", "", "9:59:59.000,9:59:59.000", "B"});
  ASSERT_EQ(s.Count(), 2);
  // A negative time marks an item as untimed; the exact value is left open here.
  EXPECT_LT(s.Item(0).Time, 0);
  EXPECT_EQ(s.Item(1).Text, "B");
  // The writer must turn the negative time back into the placeholder. Cues are parted by one blank
  // line, with none after the last.
  const std::string sbv = test::Build(s, "sbv");
  EXPECT_EQ(sbv, "9:59:59.000,9:59:59.000\nA\n\n9:59:59.000,9:59:59.000\nB\n");
}

struct TBadCase {
  const char* name;
  TStringList lines;
  std::vector<TCue> cues;
  std::vector<std::string> logged;  // part of each log line, in order
};

// A cue that lost its time is dropped, not joined to the cue before: its text
// would show at a time nobody gave it.
const TBadCase kBad[] = {
    {"time line that does not parse",
     {"0:00:11.378,0:00:12.305", "A", "", "0:00:13.f89,0:00:15.489", "Lost", "", "0:00:15.489,0:00:16.234", "B"},
     {{11378, 12305, "A"}, {15489, 16234, "B"}},
     {"Warning: Line 3: not an SBV time line, its cue, skipped: \"0:00:13.f89,0:00:15.489\""}},
    {"block without a time line",
     {"0:00:01.000,0:00:02.000", "A", "", "Translated with a tool", "more", "", "0:00:03.000,0:00:04.000", "B"},
     {{1000, 2000, "A"}, {3000, 4000, "B"}},
     {"Warning: Line 3: text without an SBV time line, skipped: \"Translated with a tool\""}},
    {"bad block followed at once by a time line",
     {"junk", "0:00:03.000,0:00:04.000", "B"}, {{3000, 4000, "B"}}, {"Line 0: text without an SBV time line"}},
    {"cue without text", {"0:00:01.000,0:00:02.000", "", "0:00:03.000,0:00:04.000", "B"}, {{3000, 4000, "B"}},
     {"Warning: Line 0: empty subtitle"}},
    // Its end is dropped: it lasts until the next cue, the last one a reading time.
    {"end before start",
     {"0:00:17.484,0:00:16.543", "A", "", "0:00:18.000,0:00:19.000", "B", "", "0:00:21.000,0:00:20.000", "C"},
     {{17484, 18000, "A"}, {18000, 19000, "B"}, {21000, 21500, "C"}},
     {"Line 0: the cue ends before it starts, its end dropped", "Line 6: the cue ends before it starts"}},
};

TEST(LoadSBV, BrokenCuesAreWarningsAndTheRestKeepTheirTimes) {
  for (const auto& c : kBad) {
    TScript s;
    Read(s, c.lines);
    EXPECT_EQ(Cues(s), c.cues) << c.name;
    const auto log = test::LogTexts(s.ErrorLog);
    // Has to stop the test on a mismatch, as the loop below indexes c.logged by the size of the
    // log.
    ASSERT_EQ(log.size(), c.logged.size()) << c.name;
    for (size_t k = 0; k < log.size(); ++k) EXPECT_NE(log[k].find(c.logged[k]), std::string::npos) << log[k];
  }
}

// The third input has a valid time line but no text. Its cue is dropped as empty, which leaves
// none, so it is refused like the other two.
TEST(LoadSBV, RefusesAFileWithoutACue) {
  for (const TStringList& lines : {TStringList{"some text"}, TStringList{}, TStringList{"0:00:01.000,0:00:02.000"}}) {
    TScript s;
    EXPECT_TRUE(test::Raises<EScriptError>([&] { Read(s, lines); }, "No SBV cue: expected a time line"));
  }
}

// The score is compared exactly, so 0 means the probe must not claim the text at all.
struct TProbeCase {
  const char* head;
  int score;
};

const TProbeCase kProbes[] = {
    {"0:00:01.000,0:00:02.000\nA\n", kProbeLikely},
    {"[INFORMATION]\n[SUBTITLE]\n0:00:00.048,0:00:02.932\nA\n", kProbeLikely},
    // SubViewer's hundredths stay SubViewer's.
    {"00:00:01.00,00:00:02.00\nA\n", 0},
    {"some text", 0},
    {"1\n00:00:01,000 --> 00:00:02,000\nA\n", 0},
};

TEST(ProbeSBV, KnowsMillisecondTimeLinesAfterAHeader) {
  for (const auto& c : kProbes) EXPECT_EQ(ProbeSBV(c.head), c.score) << c.head;
}

// Overlapping entries are cut at each start and end: 1 to 3 s and 2 to 4 s become 1 to 2, 2 to 3
// with both texts, and 3 to 4. Tags are removed, CRLF becomes LF, and hours lose their leading
// zero.
TEST(BuildSBVText, WritesSubRipEntriesAsYouTubeTakesThem) {
  TScript s;
  test::Read(s, "srt",
             "1\r\n00:00:01,000 --> 00:00:03,000\r\n{\\an8}<i>Top</i>\r\nline\r\n\r\n"
             "2\r\n00:00:02,000 --> 00:00:04,000\r\nOver\r\n\r\n"
             "3\r\n01:00:00,005 --> 01:00:01,000\r\nLate\r\n");
  EXPECT_TRUE(test::SameText("0:00:01.000,0:00:02.000\nTop\nline\n\n"
                             "0:00:02.000,0:00:03.000\nTop\nline\nOver\n\n"
                             "0:00:03.000,0:00:04.000\nOver\n\n"
                             "1:00:00.005,1:00:01.000\nLate\n",
                             test::Build(s, "sbv")));
  EXPECT_STREQ(test::Format("sbv").Encoding, "UTF-8");
}

// SubRip's own output, and SubRip's output of the SBV made from it, byte for byte.
void ExpectSameSubRipThroughSBV(const std::string& name, const std::string& text) {
  TScript direct;
  test::Read(direct, "srt", text);
  const std::string sbv = test::Build(direct, "sbv");
  TScript back;
  test::Read(back, "sbv", sbv);
  // Both sides come from the SubRip writer, not from the input text, so whatever reading and
  // writing SubRip changes by itself does not count as a difference.
  EXPECT_TRUE(test::SameText(test::Build(direct, "srt"), test::Build(back, "srt"))) << name;
}

TEST(BuildSBVText, SubRipThroughSBVIsTheSameSubRip) {
  // Runs before the corpus check, so one overlap is tested even where the corpus is absent.
  ExpectSameSubRipThroughSBV("overlaps", "1\n00:00:01,000 --> 00:00:03,000\nA\n\n2\n00:00:02,000 --> 00:00:04,500\nB\nC\n");
  const auto files = test::CorpusFiles("srt");
  if (files.empty()) GTEST_SKIP() << "the corpus is absent";
  for (const auto& file : files) {
    const std::string text = DecodeText(test::ReadFile(file.path().string())).Text;
    TScript probe;
    // A trial read: the file is judged by what the SubRip writer puts out for it, not by its
    // source text.
    test::Read(probe, "srt", text);
    // SBV has no placement: SubRip's "{\an8}" cannot come back.
    if (test::Build(probe, "srt").find("{\\an") != std::string::npos) continue;
    // SubRip writes an item without a time as "no time" against the other's
    // time; SBV has no such cue and writes the placeholder for both.
    bool untimed = false;
    // One untimed item is enough to leave out the whole file.
    for (int32_t k = 0; k < probe.Count(); ++k) untimed = untimed || probe.Item(k).Time < 0;
    // Empty output means there is nothing to carry over, and LoadSBV raises on input without a
    // cue.
    if (untimed || test::Build(probe, "srt").empty()) continue;
    ExpectSameSubRipThroughSBV(file.path().filename().string(), text);
  }
}

}  // namespace
}  // namespace lanternix
