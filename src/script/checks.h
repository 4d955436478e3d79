// Quality rules for a document's cues: how long each stays, how its lines
// run, how fast it reads, how it sits beside the next. A profile holds the
// rules with their limits and severities; nothing here touches a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/diagnostics.h"
#include "script/frame_rate.h"
#include "script/script.h"

namespace lanternix {

enum class TRuleId : uint8_t { MinDuration, MaxDuration, LineLength, Lines, Cps, Gap, Overlap, Empty, Tags };
constexpr size_t kRuleCount = 9;

struct TRule {
  bool Enabled = true;
  TSeverity Severity = TSeverity::Warning;
  double Limit = 0;  // ms, characters, lines or characters a second; unused by overlap, empty and tags
  // For the gap alone: Limit counts frames at the profile's rate, not ms.
  bool InFrames = false;
};

struct TCheckProfile {
  std::string Name;
  std::array<TRule, kRuleCount> Rules;
  TFrameRate Fps = kFilmOnNTSC;  // what a gap in frames counts in

  TRule& Rule(TRuleId id) { return Rules[static_cast<size_t>(id)]; }
  const TRule& Rule(TRuleId id) const { return Rules[static_cast<size_t>(id)]; }
  // The least gap in ms, a part of a frame counting as a whole one: 0 with the rule off.
  int32_t GapMs() const;
  // The least and the most a cue may last, in ms; 0 and none with the rule off.
  int32_t MinDurationMs() const;
  std::optional<int32_t> MaxDurationMs() const;
};

// "min-duration", "cps", ...: the names profiles and the command line use.
std::string_view RuleName(TRuleId id);
std::optional<TRuleId> RuleNamed(std::string_view name);
std::string_view SeverityWord(TSeverity severity);  // "info", "warning", "error"
std::optional<TSeverity> SeverityNamed(std::string_view word);

// The built-in profiles: netflix-en, netflix-kids, bbc, default.
const std::vector<std::string>& BuiltInProfileNames();
std::optional<TCheckProfile> BuiltInProfile(std::string_view name);

// One rule as "cps=17", "gap=2f", "gap=80ms", "tags=off" or "cps=error" sets it;
// false, with problem said, where the text does not read.
bool SetRuleText(TCheckProfile& profile, std::string_view text, std::string& problem);

struct TFinding {
  int32_t Entry = 0;  // the cue's place among the document's timed texts, from 1
  int32_t Start = 0;
  int32_t End = 0;
  TRuleId Rule = TRuleId::Empty;
  TSeverity Severity = TSeverity::Warning;
  double Measured = 0;
  double Limit = 0;
  int32_t Other = 0;   // the line it is about (from 1), or the entry a gap or an overlap is to
  std::string Detail;  // what is wrong with the tags; other rules say it from the figures

  // "line 1 has 66 characters (most 42)": made when asked, since a long
  // film may give a finding for every other cue and most are only counted.
  std::string Message() const;
  // "entry 3 (00:00:12,000): line 1 has 66 characters (most 42)".
  std::string Text() const;
};

// The findings of every timed text of class classNo (every class for 0 or
// less) in entry order. Overlaps and gaps are between cues of one class: two
// languages on screen at once is no fault.
std::vector<TFinding> CheckScript(const TScript& doc, const TCheckProfile& profile, int32_t classNo = 0);

// What the rules measure, shared with the fixes.
bool IsCheckedCue(const TScriptItem& item);
// The plain lines of a text, tags left out and line breaks split at.
std::vector<std::string> PlainLines(std::string_view text, std::string_view lineBreakTag);
// A text's plain lines, as the rules count them: the characters of each
// (code points, tags left out), their sum, and whether any shows. Blank
// lines after the last that shows are no lines.
struct TLineMeasures {
  std::vector<size_t> Widths;
  size_t Characters = 0;
  bool Blank = true;
};
void MeasureLines(std::string_view text, std::string_view lineBreakTag, TLineMeasures& out);
// The characters a reader reads: every character of the plain text but the line breaks.
size_t ReadCharacters(std::string_view text, std::string_view lineBreakTag);

}  // namespace lanternix
