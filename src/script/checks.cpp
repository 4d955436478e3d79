/*
 * Measures a script's timed cues against a profile of rules and gives findings for what breaks
 * them. CheckScript walks the cues in document order and hands each to one TChecker, with the cue
 * last shown in the same class, so that gaps and overlaps are judged within a class. The checker
 * measures a cue's text once through MeasureLines, and the line and speed rules read those shared
 * measures. Profiles are built in code or changed a rule at a time from text such as "cps=17". A
 * finding keeps figures, and becomes a sentence when asked.
 */
#include "script/checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "script/time_value.h"

namespace lanternix {

namespace {

// Indexed by the value of TRuleId, so the names must stand in the order of the enum: a name out of
// place would make RuleName and RuleNamed speak of another rule.
constexpr std::array<std::string_view, kRuleCount> kRuleNames = {
    "min-duration", "max-duration", "line-length", "lines", "cps", "gap", "overlap", "empty", "tags"};

TRule On(TSeverity severity, double limit = 0, bool inFrames = false) { return {true, severity, limit, inFrames}; }
TRule Off() { return {false, TSeverity::Warning, 0, false}; }

// Lenient: what no player shows well fails, the rest is a word of warning.
TCheckProfile DefaultProfile() {
  // A fresh TRule is enabled with a limit of 0, so each rule is set here, even the one that is
  // off. A line-length rule left out would report every line with a character in it.
  TCheckProfile p;
  p.Name = "default";
  p.Rule(TRuleId::MinDuration) = On(TSeverity::Warning, 500);
  p.Rule(TRuleId::MaxDuration) = On(TSeverity::Warning, 10000);
  p.Rule(TRuleId::LineLength) = On(TSeverity::Warning, 50);
  p.Rule(TRuleId::Lines) = On(TSeverity::Warning, 3);
  p.Rule(TRuleId::Cps) = On(TSeverity::Warning, 25);
  p.Rule(TRuleId::Gap) = Off();
  p.Rule(TRuleId::Overlap) = On(TSeverity::Warning);
  p.Rule(TRuleId::Empty) = On(TSeverity::Error);
  p.Rule(TRuleId::Tags) = On(TSeverity::Warning);
  return p;
}

// The two profiles made here differ in name and reading speed alone. The gap is given in frames,
// so its length in ms comes from Fps by way of GapMs.
TCheckProfile NetflixProfile(const char* name, double cps) {
  TCheckProfile p;
  p.Name = name;
  p.Rule(TRuleId::MinDuration) = On(TSeverity::Error, 833);  // 5/6 of a second
  p.Rule(TRuleId::MaxDuration) = On(TSeverity::Error, 7000);
  p.Rule(TRuleId::LineLength) = On(TSeverity::Error, 42);
  p.Rule(TRuleId::Lines) = On(TSeverity::Error, 2);
  p.Rule(TRuleId::Cps) = On(TSeverity::Error, cps);
  p.Rule(TRuleId::Gap) = On(TSeverity::Warning, 2, true);
  p.Rule(TRuleId::Overlap) = On(TSeverity::Error);
  p.Rule(TRuleId::Empty) = On(TSeverity::Error);
  p.Rule(TRuleId::Tags) = On(TSeverity::Error);
  p.Fps = kFilmOnNTSC;
  return p;
}

// 160 to 180 words a minute, at six characters a word with its space, are
// 16 to 18 characters a second: the top of the range is the limit.
TCheckProfile BBCProfile() {
  // Starts from the default and tightens three rules; the rest, such as the least duration of 500
  // ms and the gap rule being off, follow any change made there.
  TCheckProfile p = DefaultProfile();
  p.Name = "bbc";
  p.Rule(TRuleId::LineLength) = On(TSeverity::Error, 37);
  p.Rule(TRuleId::Lines) = On(TSeverity::Error, 2);
  p.Rule(TRuleId::Cps) = On(TSeverity::Warning, 18);
  return p;
}

std::string Number(double value) {
  // The cast to an integer is undefined for values out of its range, hence the bound; larger whole
  // numbers go through "%.0f" below. So 833 reads "833" and 20.5 reads "20.5".
  if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<int64_t>(value));
  char text[32];
  std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f", value);
  return text;
}

bool ReadNumber(std::string_view text, double& value) {
  // Lets through digits with at most one point inside them, 15 characters at the most, so
  // std::stod below meets no sign, exponent or overflow and has no cause to throw. "2.5" passes;
  // "-1", ".5" and "1e3" do not, and value is then left as it was.
  if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      std::count(text.begin(), text.end(), '.') > 1 || text.front() == '.' || text.back() == '.')
    return false;
  value = std::stod(std::string(text));
  return true;
}

// "<I>", "</font color=...>": the name and whether it closes; empty for tags
// whose balance is not ours to keep (WebVTT voices, timestamps).
std::string BalancedTagName(std::string_view tag, bool& closes) {
  size_t at = 1;
  closes = at < tag.size() && tag[at] == '/';
  if (closes) ++at;
  size_t end = at;
  while (end < tag.size() && std::isalpha(static_cast<unsigned char>(tag[end]))) ++end;
  // The name stops at the first character that is not a letter, so attributes fall away, and upper
  // case lets "<i>" be closed by "</I>". A timestamp tag starts with a digit and gives no name at
  // all.
  const std::string name = UpperCase(tag.substr(at, end - at));
  return name == "I" || name == "B" || name == "U" || name == "S" || name == "FONT" ? name : "";
}

// What is wrong with the balance of a text's tags, or nothing.
std::optional<std::string> TagProblem(std::string_view text) {
  std::vector<std::string> open;
  for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
    const size_t length = TagLengthAt(text, i);
    if (length == 0) continue;
    bool closes = false;
    const std::string name = BalancedTagName(text.substr(i, length), closes);
    if (name.empty()) continue;
    if (!closes) {
      open.push_back(name);
      continue;
    }
    // Searched from the back, so a closing tag takes the nearest open one of its name. Tags need
    // not nest: "<i><b></i></b>" is balanced here.
    const auto match = std::find(open.rbegin(), open.rend(), name);
    if (match == open.rend()) return "</" + name + "> closes no <" + name + ">";
    // A reverse iterator's base is one past its element, so it is stepped once to make base()
    // point at the match itself.
    open.erase(std::next(match).base());
  }
  if (open.empty()) return std::nullopt;
  // With several left open, the earliest is the one named.
  return "<" + open.front() + "> is not closed";
}

}  // namespace

// One pass, no copy: a whole film of cues is measured in the time it is read.
void MeasureLines(std::string_view text, std::string_view lineBreakTag, TLineMeasures& out) {
  // There is a first line even in an empty text, and assign keeps the vector's memory when the
  // caller passes the same measures again.
  out.Widths.assign(1, 0);
  out.Characters = 0;
  out.Blank = true;
  size_t shown = 1;  // the lines up to the last that is not blank
  bool lineShows = false;
  auto newLine = [&] {
    out.Widths.push_back(0);
    lineShows = false;
  };
  WalkPlainText(
      text, lineBreakTag,
      [&](std::string_view run) {
        // A run may hold several line feeds or only a part of a line, so widths are added to the
        // last line, and a new one starts at each LF here or when the walk calls newLine.
        for (;;) {
          const size_t end = run.find('\n');
          std::string_view piece = run.substr(0, end);
          if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
          const size_t width = CodePointCount(piece);
          out.Widths.back() += width;
          out.Characters += width;
          // Blank lines in the middle count once a later line shows, since shown then jumps to
          // that line. lineShows spares further searches of a line already known to show.
          if (!lineShows && piece.find_first_not_of(" \t\r") != std::string_view::npos) {
            lineShows = true;
            out.Blank = false;
            shown = out.Widths.size();
          }
          if (end == std::string_view::npos) break;
          newLine();
          run.remove_prefix(end + 1);
        }
      },
      newLine);
  // Takes the blank tail's spaces back out of the sum before the widths are cut. For "Hi", a line
  // of one space and an empty line, the widths 2, 1, 0 sum to 3; shown is 1, so 2 characters and
  // one line remain.
  for (size_t n = shown; n < out.Widths.size(); ++n) out.Characters -= out.Widths[n];
  out.Widths.resize(shown);
}

namespace {

class TChecker {
 public:
  // Both are held by reference and must outlive the checker.
  TChecker(const TScript& doc, const TCheckProfile& profile) : Doc_(doc), P_(profile) {}

  // False for a cue that shows nothing: no neighbour sees it.
  // prev, at prevEntry, is the cue shown before it in its class, if any;
  // what is found between the two goes first, keeping the findings in order.
  bool Cue(const TScriptItem& item, int32_t entry, const TScriptItem* prev, int32_t prevEntry) {
    // Add files its findings under Item_ and Entry_, so these are set before any rule runs.
    Item_ = &item;
    Entry_ = entry;
    MeasureLines(item.Text, Doc_.LineBreakTag, Lines_);
    if (Lines_.Blank) {
      Add(TRuleId::Empty, 0, 0);
      return false;
    }
    if (prev) After(*prev, prevEntry);
    Durations();
    Lines();
    Speed();
    if (P_.Rule(TRuleId::Tags).Enabled && item.Text.find('<') != std::string_view::npos)
      if (auto problem = TagProblem(item.Text)) Add(TRuleId::Tags, 0, 0, 0, std::move(*problem));
    return true;
  }

  std::vector<TFinding> Findings;

 private:
  // Files the finding under the earlier cue, with the current one as Other, by swapping Item_ and
  // Entry_ for the time of the Add; they must be put back, since the cue's own rules run next. A
  // cue at 1000 lasting 2000 ends at 3000: a next one at 2900 gives a gap of -100, an overlap of
  // 100 ms. Cues that just touch have a gap of 0, which is no overlap but may be too small a gap.
  void After(const TScriptItem& prev, int32_t prevEntry) {
    const int32_t prevEnd = prev.Time + prev.Length;
    const int32_t gap = Item_->Time - prevEnd;
    const TScriptItem* item = Item_;
    const int32_t entry = Entry_;
    Item_ = &prev;
    Entry_ = prevEntry;
    if (gap < 0) {
      Add(TRuleId::Overlap, -gap, 0, entry);
    } else if (P_.Rule(TRuleId::Gap).Enabled && gap < P_.GapMs()) {
      Add(TRuleId::Gap, gap, P_.GapMs(), entry);
    }
    Item_ = item;
    Entry_ = entry;
  }

  // Rules that are off end here, so a caller need test Enabled only to spare itself the work or to
  // keep clear of a limit that does not apply.
  void Add(TRuleId id, double measured, double limit, int32_t other = 0, std::string detail = {}) {
    const TRule& rule = P_.Rule(id);
    if (!rule.Enabled) return;
    Findings.push_back({Entry_, Item_->Time, Item_->Time + Item_->Length, id, rule.Severity, measured, limit, other,
                        std::move(detail)});
  }

  // Both limits are themselves allowed: a cue of exactly the least or the most length gives no
  // finding.
  void Durations() {
    const int32_t length = Item_->Length;
    const TRule& least = P_.Rule(TRuleId::MinDuration);
    const TRule& most = P_.Rule(TRuleId::MaxDuration);
    if (least.Enabled && length < least.Limit)
      Add(TRuleId::MinDuration, length, least.Limit);
    if (most.Enabled && length > most.Limit)
      Add(TRuleId::MaxDuration, length, most.Limit);
  }

  void Lines() {
    const TRule& width = P_.Rule(TRuleId::LineLength);
    const TRule& count = P_.Rule(TRuleId::Lines);
    const std::vector<size_t>& lines = Lines_.Widths;
    // Each line that is too long gives its own finding, with its number from 1 in Other.
    for (size_t n = 0; width.Enabled && n < lines.size(); ++n) {
      const auto characters = static_cast<double>(lines[n]);
      if (characters > width.Limit)
        Add(TRuleId::LineLength, characters, width.Limit, static_cast<int32_t>(n + 1));
    }
    const auto lineCount = static_cast<double>(lines.size());
    if (count.Enabled && lineCount > count.Limit)
      Add(TRuleId::Lines, lineCount, count.Limit);
  }

  void Speed() {
    const TRule& rule = P_.Rule(TRuleId::Cps);
    // A cue of no length has no speed, and would divide by zero below.
    if (!rule.Enabled || Item_->Length <= 0) return;
    const auto characters = static_cast<double>(Lines_.Characters);
    // Compared by multiplying, so a cue right at the limit is not lost to the rounding of a
    // division. 42 characters in 2000 ms against 20 a second: 42000 is over 40000, and the speed
    // reported is 21.
    if (characters * 1000 <= rule.Limit * Item_->Length) return;
    const double cps = characters * 1000 / Item_->Length;
    Add(TRuleId::Cps, cps, rule.Limit);
  }

  const TScript& Doc_;
  const TCheckProfile& P_;
  const TScriptItem* Item_ = nullptr;
  int32_t Entry_ = 0;
  TLineMeasures Lines_;  // of the current cue; kept, so that its vector is not made again for each
};

}  // namespace

int32_t TCheckProfile::GapMs() const {
  const TRule& rule = Rule(TRuleId::Gap);
  if (!rule.Enabled) return 0;
  // With no frame rate set, a limit in frames is read as ms.
  if (!rule.InFrames || !Fps.IsSet()) return static_cast<int32_t>(std::ceil(rule.Limit));
  // Two frames at 24 a second are 83.33 ms, so 84. At 25 they are 80, and the small amount taken
  // off keeps a rounding error just above 80 from making it 81.
  return static_cast<int32_t>(std::ceil(rule.Limit * 1000.0 * static_cast<double>(Fps.Den) /
                                        static_cast<double>(Fps.Num) - 1e-9));
}

int32_t TCheckProfile::MinDurationMs() const {
  const TRule& rule = Rule(TRuleId::MinDuration);
  // Rounded up, as MaxDurationMs rounds down, so that the whole ms returned still passes the rule:
  // a least of 833.5 gives 834, a most of 7000.5 gives 7000.
  return rule.Enabled ? static_cast<int32_t>(std::ceil(rule.Limit)) : 0;
}

std::optional<int32_t> TCheckProfile::MaxDurationMs() const {
  const TRule& rule = Rule(TRuleId::MaxDuration);
  if (!rule.Enabled) return std::nullopt;
  return static_cast<int32_t>(std::floor(rule.Limit));
}

std::string_view RuleName(TRuleId id) { return kRuleNames[static_cast<size_t>(id)]; }

std::optional<TRuleId> RuleNamed(std::string_view name) {
  for (size_t i = 0; i < kRuleCount; ++i)
    if (kRuleNames[i] == name) return static_cast<TRuleId>(i);
  return std::nullopt;
}

std::string_view SeverityWord(TSeverity severity) {
  return severity == TSeverity::Info ? "info" : severity == TSeverity::Warning ? "warning" : "error";
}

std::optional<TSeverity> SeverityNamed(std::string_view word) {
  // Goes through SeverityWord, so the words read and the words written cannot drift apart.
  for (TSeverity s : {TSeverity::Info, TSeverity::Warning, TSeverity::Error})
    if (SeverityWord(s) == word) return s;
  return std::nullopt;
}

// Each name here needs its branch in BuiltInProfile, which compares names for itself.
const std::vector<std::string>& BuiltInProfileNames() {
  static const std::vector<std::string> names = {"default", "netflix-en", "netflix-kids", "bbc"};
  return names;
}

std::optional<TCheckProfile> BuiltInProfile(std::string_view name) {
  if (name == "default") return DefaultProfile();
  if (name == "netflix-en") return NetflixProfile("netflix-en", 20);
  if (name == "netflix-kids") return NetflixProfile("netflix-kids", 17);
  if (name == "bbc") return BBCProfile();
  return std::nullopt;
}

// The profile is changed only on success; when false is returned, the rule is as it was.
bool SetRuleText(TCheckProfile& profile, std::string_view text, std::string& problem) {
  const size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const std::optional<TRuleId> id = RuleNamed(name);
  if (!id) {
    problem = "unknown rule \"" + std::string(name) + "\"; choose from min-duration, max-duration, line-length, "
              "lines, cps, gap, overlap, empty, tags";
    return false;
  }
  std::string_view value = equals == std::string_view::npos ? "" : text.substr(equals + 1);
  TRule& rule = profile.Rule(*id);
  // Only the switch moves: limit and severity stay, so a rule turned off and on again is as
  // before. This also has to come ahead of the frame suffix, or the last "f" of "gap=off" would be
  // cut off as one.
  if (value == "off" || value == "on") {
    rule.Enabled = value == "on";
    return true;
  }
  // A severity also turns the rule on, with the limit it already had.
  if (const auto severity = SeverityNamed(value)) {
    rule.Severity = *severity;
    rule.Enabled = true;
    return true;
  }
  bool frames = false;
  if (*id == TRuleId::Gap && value.ends_with("f")) {
    frames = true;
    value.remove_suffix(1);
  } else if (value.ends_with("ms") && (*id == TRuleId::Gap || *id == TRuleId::MinDuration ||
                                        *id == TRuleId::MaxDuration)) {
    value.remove_suffix(2);
  }
  double limit = 0;
  if (!ReadNumber(value, limit)) {
    problem = "malformed rule \"" + std::string(text) + "\": expected NAME=NUMBER, NAME=off or NAME=error|warning|info";
    return false;
  }
  rule.Enabled = true;
  rule.Limit = limit;
  // Set for each number, so "gap=80ms" after "gap=2f" does not leave 80 counted in frames.
  rule.InFrames = frames;
  return true;
}

std::string TFinding::Message() const {
  const std::string measured = Number(Measured), limit = Number(Limit), other = std::to_string(Other);
  switch (Rule) {
    case TRuleId::MinDuration: return "lasts " + measured + " ms (least " + limit + ")";
    case TRuleId::MaxDuration: return "lasts " + measured + " ms (most " + limit + ")";
    case TRuleId::LineLength: return "line " + other + " has " + measured + " characters (most " + limit + ")";
    case TRuleId::Lines: return "has " + measured + " lines (most " + limit + ")";
    case TRuleId::Cps:
      // Rounded to a tenth before Number sees it, so that 20.04 becomes a whole 20 and reads "20",
      // not "20.0".
      return "reads at " + Number(std::round(Measured * 10) / 10) + " characters a second (most " + limit + ")";
    case TRuleId::Gap: return "ends " + measured + " ms before entry " + other + " (least " + limit + " ms)";
    case TRuleId::Overlap: return "runs " + measured + " ms into entry " + other;
    case TRuleId::Empty: return "is empty";
    case TRuleId::Tags: return Detail;
  }
  return Detail;
}

std::string TFinding::Text() const {
  return "entry " + std::to_string(Entry) + " (" + ClockText(Start, kCommaClock) + "): " + Message();
}

// CheckScript numbers its entries by this test, so a change here also shifts the entry numbers in
// findings.
bool IsCheckedCue(const TScriptItem& item) { return item.Time >= 0 && item.Status <= kStatusDText; }

std::vector<std::string> PlainLines(std::string_view text, std::string_view lineBreakTag) {
  // Starts with one line, and the loop at the end never drops the last one left, so the result is
  // never empty.
  std::vector<std::string> lines(1);
  WalkPlainText(
      text, lineBreakTag,
      [&](std::string_view run) {
        for (char c : run) {
          if (c == '\n') lines.emplace_back();
          else if (c != '\r') lines.back() += c;
        }
      },
      [&] { lines.emplace_back(); });
  // A break at the end shows no line.
  while (lines.size() > 1 && Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

size_t ReadCharacters(std::string_view text, std::string_view lineBreakTag) {
  size_t count = 0;
  // The lines come without their breaks, so summing them leaves the breaks out: "ab" and "cd" on
  // two lines are 4 characters.
  for (const std::string& line : PlainLines(text, lineBreakTag)) count += CodePointCount(line);
  return count;
}

std::vector<TFinding> CheckScript(const TScript& doc, const TCheckProfile& profile, int32_t classNo) {
  TChecker checker(doc, profile);
  std::array<int32_t, kTableSize> last;  // the item shown last in each class, and its entry
  std::array<int32_t, kTableSize> lastEntry;
  last.fill(-1);
  int32_t entry = 0;
  for (int32_t k = 0; k < doc.Count(); ++k) {
    const TScriptItem& item = doc.Item(k);
    if (!IsCheckedCue(item)) continue;
    // Counted before the class filter, so an entry keeps its number in the whole document
    // whichever class is checked.
    ++entry;
    if (classNo > 0 && item.Class != classNo) continue;
    // Class numbers outside the table share its first or last slot, and are judged as neighbours
    // there.
    const size_t slot = static_cast<size_t>(std::clamp(item.Class, 0, kMaxTableEntry));
    // A blank cue is not remembered as last, so the next cue is measured against the one shown
    // before the blank.
    if (!checker.Cue(item, entry, last[slot] >= 0 ? &doc.Item(last[slot]) : nullptr, lastEntry[slot])) continue;
    last[slot] = k;
    lastEntry[slot] = entry;
  }
  // Out of order only where classes take turns.
  const auto byEntry = [](const TFinding& a, const TFinding& b) { return a.Entry < b.Entry; };
  // A blank cue can also upset the order: its finding is in before an overlap between the cues on
  // either side is found, and that one belongs to the earlier entry. The stable sort keeps the
  // findings within an entry in the order they were made.
  if (!std::is_sorted(checker.Findings.begin(), checker.Findings.end(), byEntry))
    std::stable_sort(checker.Findings.begin(), checker.Findings.end(), byEntry);
  // Findings is a member and not a local variable, so without std::move the whole vector would be
  // copied.
  return std::move(checker.Findings);
}

}  // namespace lanternix
