// --fix: each fix where it is safe, none where it is not, and a fixed
// document that checks with fewer findings than its source.
#include "frontend/fix.h"

#include <gtest/gtest.h>

namespace lanternix::test {
namespace {

// Both numbers are milliseconds, and Length is a duration: {1050, 1000} ends at 2050.
struct Cue {
  int32_t Time;
  int32_t Length;
  const char* Text;
};

// Cues are appended in the order given and keep the class NewItem gives them, so a test that wants
// cues apart must change Class itself.
void AddCues(TScript& doc, const std::vector<Cue>& cues) {
  for (const Cue& cue : cues) {
    auto item = doc.NewItem();
    item->Time = cue.Time;
    item->Length = cue.Length;
    item->Text = cue.Text;
    item->Status = kStatusText;
    doc.AddItem(std::move(item));
  }
}

// The fixes are kFix bits joined with |. The profile name must be a built-in one, since the result
// of the lookup is dereferenced unchecked.
TSettings Fixing(uint8_t fixes) {
  TSettings settings;
  settings.Profile = *BuiltInProfile("netflix-en");
  settings.Fixes = fixes;
  return settings;
}

std::vector<int32_t> Lengths(const TScript& doc) {
  std::vector<int32_t> lengths;
  for (int32_t k = 0; k < doc.Count(); ++k) lengths.push_back(doc.Item(k).Length);
  return lengths;
}

// The name is more than a label: the test looks at how it starts to choose the class of the second
// cue.
struct TimingCase {
  const char* name;
  uint8_t fixes;
  std::vector<Cue> cues;
  std::vector<int32_t> lengths;  // after the fix
};

// netflix-en: at least 833 ms, at most 7000, 84 ms (2 frames) between cues.
const TimingCase kTimings[] = {
    {"a short cue grows to its minimum", kFixDurations, {{0, 500, "a"}, {2000, 1000, "b"}}, {833, 1000}},
    {"a short cue between close neighbours keeps its length", kFixDurations,
     {{0, 1000, "a"}, {1100, 300, "b"}, {1800, 1000, "c"}}, {1000, 300, 1000}},
    {"it grows up to the next less the gap", kFixDurations,
     {{0, 1000, "a"}, {1100, 300, "b"}, {2017, 1000, "c"}}, {1000, 833, 1000}},
    {"the last cue has room to grow", kFixDurations, {{0, 100, "a"}}, {833}},
    {"a long cue is cut", kFixDurations, {{0, 8000, "a"}}, {7000}},
    {"a gap opens by an earlier end", kFixGaps, {{0, 1000, "a"}, {1050, 1000, "b"}}, {966, 1000}},
    {"not below the minimum", kFixGaps, {{0, 850, "a"}, {900, 1000, "b"}}, {850, 1000}},
    {"an overlap ends the gap before the next", kFixOverlaps, {{0, 2000, "a"}, {1500, 1000, "b"}}, {1416, 1000}},
    {"or at the next, the gap leaving too little", kFixOverlaps, {{0, 2000, "a"}, {900, 1000, "b"}}, {900, 1000}},
    {"cues that start together stay", kFixOverlaps, {{0, 2000, "a"}, {0, 1000, "b"}}, {2000, 1000}},
    {"other classes are no neighbours", kFixGaps | kFixOverlaps, {{0, 2000, "a"}, {1000, 1000, "b"}}, {2000, 1000}},
};

// Rows turn on the minimum of 833 and the gap of 84. A cue at 1100 may grow to 1933 when the next
// starts at 2017, but with the next at 1800 only 616 ms fit, so it keeps its 300. An overlap with
// a cue at 1500 ends at 1416; with one at 900 the gap would leave 816, too little, so it ends at
// 900 itself.
TEST(FixDocument, MovesEndsOnlyWhereTheCueKeepsItsMinimum) {
  for (const TimingCase& c : kTimings) {
    TScript doc;
    AddCues(doc, c.cues);
    // Renaming that row would leave both cues in one class, and its overlap would then be fixed.
    if (std::string(c.name).starts_with("other")) doc.Item(1).Class = 2;
    std::vector<int32_t> starts;
    for (const Cue& cue : c.cues) starts.push_back(cue.Time);
    FixDocument(doc, Fixing(c.fixes));
    EXPECT_EQ(Lengths(doc), c.lengths) << c.name;
    // Starts must not move. Index k matches the source cue because no row asks for kFixEmpty,
    // which would drop entries.
    for (int32_t k = 0; k < doc.Count(); ++k) EXPECT_EQ(doc.Item(k).Time, starts[k]) << c.name;
  }
}

// No value in want means the text cannot be laid out within width and lines.
struct WrapCase {
  std::string text;
  size_t width;
  size_t lines;
  std::optional<std::string> want;
};

// Tags take no width: the coloured line counts as the 10 letters and spaces of "three four". Old
// breaks are dropped first, so "one two three" becomes one line. A word of 43 letters cannot be
// split for 42, and four-letter words by fives need three lines of 9.
const WrapCase kWraps[] = {
    // Either split fits; the lower line takes the longer half.
    {"This line is much too long for the profile, it has many characters", 42, 2,
     "This line is much too long for<BR>the profile, it has many characters"},
    {"aa bbb cc", 6, 2, "aa<BR>bbb cc"},
    {"one<BR>two<BR>three", 42, 2, "one two three"},
    {"<I>one two</I> <FONT COLOR=\"#FF0000\">three four</FONT>", 10, 2,
     "<I>one two</I><BR><FONT COLOR=\"#FF0000\">three four</FONT>"},
    {"word " + std::string(43, 'x'), 42, 2, std::nullopt},
    {"aaaa bbbb cccc dddd", 9, 2, "aaaa bbbb<BR>cccc dddd"},
    {"aaaa bbbb cccc dddd eeee", 9, 2, std::nullopt},
};

TEST(WrapText, BalancesTheLinesBottomHeavyWithinTheProfile) {
  for (const WrapCase& c : kWraps) EXPECT_EQ(WrapText(c.text, "<BR>", c.width, c.lines), c.want) << c.text;
}

// The first cue would fit on one line but breaks no rule, so its break stays. Three lines are one
// too many, yet lines that open with a speaker's dash are not joined.
TEST(FixDocument, WrapsOnlyCuesThatBreakTheLineRules) {
  TScript doc;
  AddCues(doc, {{0, 5000, "short<BR>enough"},
                {6000, 5000, "a<BR>three<BR>line cue"},
                {12000, 5000, "- One speaker.<BR>- Another.<BR>- A third."}});
  FixDocument(doc, Fixing(kFixLines));
  EXPECT_EQ(doc.Item(0).Text, "short<BR>enough");
  EXPECT_EQ(doc.Item(1).Text, "a three line cue");
  EXPECT_EQ(doc.Item(2).Text, "- One speaker.<BR>- Another.<BR>- A third.");
}

// A cue holding only tags counts as empty. The return value counts the two fixes, not the summary
// line that ends the log.
TEST(FixDocument, DropsEmptyCuesAndLogsEachFixAtItsSourceEntry) {
  TScript doc;
  AddCues(doc, {{0, 1000, "<I></I>"}, {2000, 8000, "b"}});
  EXPECT_EQ(FixDocument(doc, Fixing(kFixEmpty | kFixDurations)), 2);
  ASSERT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc.Item(0).Length, 7000);
  std::vector<std::string> said;
  for (const TDiagnostic& d : doc.ErrorLog) {
    EXPECT_EQ(d.Severity, TSeverity::Info);
    said.push_back(d.Message);
  }
  // The long cue is Item(0) by now, but the log still calls it entry 2, its place in the source.
  EXPECT_EQ(said, (std::vector<std::string>{"entry 1 (00:00:00,000): dropped: it is empty",
                                            "entry 2 (00:00:02,000): shortened from 8000 to 7000 ms",
                                            "2 fixes made to the profile netflix-en"}));
}

TEST(FixDocument, AFixedDocumentChecksWithFewerFindings) {
  const std::vector<Cue> cues = {{0, 500, "a"},          {1000, 2000, "b"}, {2950, 1000, "c"},
                                 {5000, 9000, "d<BR>e<BR>f"}, {15000, 900, ""}};
  TScript source, fixed;
  AddCues(source, cues);
  AddCues(fixed, cues);
  FixDocument(fixed, Fixing(kFixDurations | kFixGaps | kFixLines | kFixOverlaps | kFixEmpty));
  const TCheckProfile netflix = *BuiltInProfile("netflix-en");
  // The strict comparison also proves that the source had findings, so the empty result below
  // means something.
  EXPECT_LT(CheckScript(fixed, netflix).size(), CheckScript(source, netflix).size());
  EXPECT_TRUE(CheckScript(fixed, netflix).empty());
}

}  // namespace
}  // namespace lanternix::test
