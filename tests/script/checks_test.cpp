// The quality rules at their limits, the built-in profiles' figures, and
// rules changed as the command line and profile files give them.
#include "script/checks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lanternix::test {
namespace {

// Times are in milliseconds and Length is a duration, not an end: {1084, 1000} runs from 1084 to
// 2084.
struct Cue {
  int32_t Time;
  int32_t Length;
  std::string Text;
};

// No class is set here, so all cues stay in the one that NewItem gives them; the overlap and gap
// rows rely on sharing it.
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

// Runs the whole profile but asks about one rule, so a row says nothing of other findings its cues
// may raise.
bool Finds(const std::vector<Cue>& cues, TRuleId rule) {
  TScript doc;
  AddCues(doc, cues);
  const std::vector<TFinding> findings = CheckScript(doc, *BuiltInProfile("netflix-en"));
  return std::any_of(findings.begin(), findings.end(), [&](const TFinding& f) { return f.Rule == rule; });
}

// Pairs on either side of the limits of 42 characters a line and 20 a second. They must stay above
// kBoundaries, whose initialisers copy them.
const std::string k42(42, 'x');
const std::string k43(43, 'x');
const std::string k20(20, 'x');
const std::string k21(21, 'x');

// Each row changes as little as it can around a limit. Two runs of 10 letters with tags and a
// break still count as 20 in one second. The accented letters take two UTF-8 bytes each, so
// counting bytes would break the reading speed limit. The empty cue at 900 to 950 ms lies inside
// the cue before it, and would count as an overlap if it were taken for a neighbour.
struct BoundaryCase {
  const char* name;
  std::vector<Cue> cues;
  TRuleId rule;
  bool found;
};

// netflix-en: 833 to 7000 ms, 42 characters, 2 lines, 20 a second, 2 frames (84 ms) between cues.
const BoundaryCase kBoundaries[] = {
    {"833 ms lasts long enough", {{0, 833, "ok"}}, TRuleId::MinDuration, false},
    {"832 ms is too short", {{0, 832, "ok"}}, TRuleId::MinDuration, true},
    {"7000 ms is not too long", {{0, 7000, "ok"}}, TRuleId::MaxDuration, false},
    {"7001 ms is too long", {{0, 7001, "ok"}}, TRuleId::MaxDuration, true},
    {"42 characters fit", {{0, 5000, k42}}, TRuleId::LineLength, false},
    {"43 characters do not", {{0, 5000, k43}}, TRuleId::LineLength, true},
    {"tags are no characters", {{0, 5000, ("<I><FONT COLOR=\"red\">" + k42 + "</FONT></I>")}},
     TRuleId::LineLength, false},
    {"each line counts alone", {{0, 5000, (k42 + "<BR>" + k42)}}, TRuleId::LineLength, false},
    {"two lines", {{0, 2000, "a<BR>b"}}, TRuleId::Lines, false},
    {"three lines", {{0, 2000, "a<BR>b<BR>c"}}, TRuleId::Lines, true},
    {"a break at the end shows no line", {{0, 2000, "a<BR>b<BR>"}}, TRuleId::Lines, false},
    {"20 characters a second", {{0, 1000, k20}}, TRuleId::Cps, false},
    {"21 characters a second", {{0, 1000, k21}}, TRuleId::Cps, true},
    {"tags and breaks are not read", {{0, 1000, ("<B>" + std::string(10, 'x') + "<BR>" + std::string(10, 'x') + "</B>")}},
     TRuleId::Cps, false},
    {"letters are code points", {{0, 1000, "ééééééééééééééééééé"}}, TRuleId::Cps, false},
    {"84 ms apart", {{0, 1000, "a"}, {1084, 1000, "b"}}, TRuleId::Gap, false},
    {"83 ms apart", {{0, 1000, "a"}, {1083, 1000, "b"}}, TRuleId::Gap, true},
    {"touching cues do not overlap", {{0, 1000, "a"}, {1000, 1000, "b"}}, TRuleId::Overlap, false},
    {"1 ms over", {{0, 1001, "a"}, {1000, 1000, "b"}}, TRuleId::Overlap, true},
    {"an empty cue is no neighbour", {{0, 1000, "a"}, {900, 50, "<I></I>"}, {1100, 1000, "b"}}, TRuleId::Overlap, false},
    {"a text of tags only is empty", {{0, 1000, "<I> </I>"}}, TRuleId::Empty, true},
    {"one letter is no empty cue", {{0, 1000, "."}}, TRuleId::Empty, false},
    {"balanced tags", {{0, 1000, "<I>a <B>b</B></I>"}}, TRuleId::Tags, false},
    {"a tag left open", {{0, 1000, "<I>a"}}, TRuleId::Tags, true},
    {"a tag closing nothing", {{0, 1000, "a</B>"}}, TRuleId::Tags, true},
    {"another format's tags are not ours", {{0, 1000, "<v Bob>a"}}, TRuleId::Tags, false},
};

TEST(CheckScript, FindsEachRuleJustOutsideItsLimitAndNotJustInside) {
  for (const BoundaryCase& c : kBoundaries) EXPECT_EQ(Finds(c.cues, c.rule), c.found) << c.name;
}

// The cues run 0 to 2000 and 1000 to 3000, an overlap of a second within one class. The whole list
// must be empty, so neither Overlap nor Gap may look across classes.
TEST(CheckScript, OverlapsAndGapsAreWithinAClass) {
  TScript doc;
  AddCues(doc, {{0, 2000, "a"}, {1000, 2000, "b"}});
  // Item counts from 0, so this is the second cue.
  doc.Item(1).Class = 2;
  EXPECT_TRUE(CheckScript(doc, *BuiltInProfile("netflix-en")).empty());
}

TEST(CheckScript, AFindingSaysWhereAndWhat) {
  TScript doc;
  // The line has 1 + 65 = 66 characters, over the 42 allowed, but 66 in 4 seconds is 16.5 a
  // second, under 20. That leaves line length as the single finding.
  AddCues(doc, {{0, 2000, "a"}, {12000, 4000, ("x" + std::string(65, 'y'))}});
  const std::vector<TFinding> findings = CheckScript(doc, *BuiltInProfile("netflix-en"));
  // Stops the test here on a wrong count, since the lines below index the first finding.
  ASSERT_EQ(findings.size(), 1u);
  // The text counts entries from 1, so the cue at index 1 is "entry 2".
  EXPECT_EQ(findings[0].Text(), "entry 2 (00:00:12,000): line 1 has 66 characters (most 42)");
  EXPECT_EQ(findings[0].Severity, TSeverity::Error);
  EXPECT_EQ(findings[0].Measured, 66);
  EXPECT_EQ(findings[0].Limit, 42);
  // The end is worked out from start and length: 12000 + 4000.
  EXPECT_EQ(findings[0].End, 16000);
}

// The unit of limit depends on the rule: milliseconds, characters, lines or characters a second.
struct ProfileCase {
  const char* profile;
  TRuleId rule;
  double limit;
  TSeverity severity;
};

const ProfileCase kProfiles[] = {
    {"netflix-en", TRuleId::MinDuration, 833, TSeverity::Error},
    {"netflix-en", TRuleId::MaxDuration, 7000, TSeverity::Error},
    {"netflix-en", TRuleId::LineLength, 42, TSeverity::Error},
    {"netflix-en", TRuleId::Lines, 2, TSeverity::Error},
    {"netflix-en", TRuleId::Cps, 20, TSeverity::Error},
    {"netflix-kids", TRuleId::Cps, 17, TSeverity::Error},
    {"netflix-kids", TRuleId::LineLength, 42, TSeverity::Error},
    {"bbc", TRuleId::LineLength, 37, TSeverity::Error},
    {"bbc", TRuleId::Cps, 18, TSeverity::Warning},  // 180 words a minute at 6 characters a word
    {"default", TRuleId::Cps, 25, TSeverity::Warning},
    {"default", TRuleId::Empty, 0, TSeverity::Error},
};

TEST(BuiltInProfile, HoldsItsFigures) {
  for (const ProfileCase& c : kProfiles) {
    const std::optional<TCheckProfile> profile = BuiltInProfile(c.profile);
    // Must be an ASSERT, because the optional is dereferenced on the next line.
    ASSERT_TRUE(profile) << c.profile;
    const TRule& rule = profile->Rule(c.rule);
    EXPECT_TRUE(rule.Enabled) << c.profile << " " << RuleName(c.rule);
    EXPECT_EQ(rule.Limit, c.limit) << c.profile << " " << RuleName(c.rule);
    EXPECT_EQ(rule.Severity, c.severity) << c.profile << " " << RuleName(c.rule);
  }
  // A profile is found by its full name; the shared beginning of two names matches neither.
  EXPECT_FALSE(BuiltInProfile("netflix"));
}

// The gap is stored as a number of frames and turned into milliseconds on request, rounded up:
// 83.4 gives 84, not 83.
TEST(BuiltInProfile, CountsTheGapInFramesAtItsRate) {
  TCheckProfile netflix = *BuiltInProfile("netflix-en");
  EXPECT_EQ(netflix.GapMs(), 84);  // 2 × 1001/24 ms = 83.4 ms
  // Only the rate changes, given as a fraction; the same 2 frames at 25 a second are 2 × 1000 / 25
  // = 80 ms.
  netflix.Fps = {25, 1};
  EXPECT_EQ(netflix.GapMs(), 80);
  EXPECT_EQ(BuiltInProfile("default")->GapMs(), 0);
}

// What the rule must look like after one text is applied to netflix-en. Whatever the text leaves
// out keeps the profile's value: "gap=error" changes the severity and leaves the limit at 2
// frames, while "gap=80" replaces the limit and also switches it from frames to milliseconds.
struct RuleTextCase {
  const char* text;
  TRuleId rule;
  bool enabled;
  // Not compared when the rule is off, so the 0 in the "tags=off" row asserts nothing.
  double limit;
  bool inFrames;
  TSeverity severity;
};

const RuleTextCase kRuleTexts[] = {
    {"cps=17", TRuleId::Cps, true, 17, false, TSeverity::Error},
    {"cps=17.5", TRuleId::Cps, true, 17.5, false, TSeverity::Error},
    {"gap=3f", TRuleId::Gap, true, 3, true, TSeverity::Warning},
    {"gap=80ms", TRuleId::Gap, true, 80, false, TSeverity::Warning},
    {"gap=80", TRuleId::Gap, true, 80, false, TSeverity::Warning},
    {"tags=off", TRuleId::Tags, false, 0, false, TSeverity::Error},
    {"gap=error", TRuleId::Gap, true, 2, true, TSeverity::Error},
};

TEST(SetRuleText, ChangesOneRule) {
  for (const RuleTextCase& c : kRuleTexts) {
    // A new copy for each row keeps one change from carrying over into the next.
    TCheckProfile profile = *BuiltInProfile("netflix-en");
    std::string problem;
    ASSERT_TRUE(SetRuleText(profile, c.text, problem)) << c.text << ": " << problem;
    const TRule& rule = profile.Rule(c.rule);
    EXPECT_EQ(rule.Enabled, c.enabled) << c.text;
    if (c.enabled) {
      EXPECT_EQ(rule.Limit, c.limit) << c.text;
    }
    EXPECT_EQ(rule.InFrames, c.inFrames) << c.text;
    EXPECT_EQ(rule.Severity, c.severity) << c.text;
  }
}

// The frame suffix belongs to the gap rule, so "cps=2f" is malformed although "gap=3f" reads. An
// unknown rule is told apart from a bad value by its message.
TEST(SetRuleText, RefusesWhatDoesNotRead) {
  const std::pair<const char*, const char*> kBad[] = {
      {"speed=17", "unknown rule \"speed\""}, {"cps=", "malformed rule"}, {"cps=-1", "malformed rule"},
      {"cps=2f", "malformed rule"},           {"cps=1.2.3", "malformed rule"}};
  for (const auto& [text, said] : kBad) {
    TCheckProfile profile = *BuiltInProfile("default");
    std::string problem;
    EXPECT_FALSE(SetRuleText(profile, text, problem)) << text;
    // Looks for part of the message, so its other wording may change freely.
    EXPECT_NE(problem.find(said), std::string::npos) << text << ": " << problem;
  }
}

}  // namespace
}  // namespace lanternix::test
