// LRC lyrics: "[mm:ss.xx]text", several stamps before one text, ID tags
// ("[ti:...]", "[offset:+250]", "[length:3:25]"), "<mm:ss.xx>" word times
// inside texts (enhanced LRC). Each line lasts until the next stamp; an
// empty stamp ends the line before it. Some writers put a whole file on one
// line, stamps in the middle of it.
#include "formats/lrc.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "formats/line_reader.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

// The last line lasts this long when the file gives no [length:].
constexpr int32_t kLastLineLength = 5000;

bool ReadNumber(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 9) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && text.front() != '-' && text.front() != '+';
}

// "mm:ss", "mm:ss.x" to "mm:ss.xxx" (".xx" hundredths, ".xxx" ms), also with ":" before the fraction.
bool ReadStampTime(std::string_view text, int32_t& time) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view rest = text.substr(colon + 1);
  const size_t dot = rest.find_first_of(".:");
  int64_t m = 0, s = 0, f = 0;
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  if (!ReadNumber(text.substr(0, colon), m) || !ReadNumber(rest.substr(0, dot), s) || s > 59 ||
      fraction.size() > 3 || (!fraction.empty() && !ReadNumber(fraction, f)) ||
      (dot != std::string_view::npos && fraction.empty()))
    return false;
  for (size_t digits = fraction.size(); digits < 3 && !fraction.empty(); ++digits) f *= 10;
  const int64_t ms = (m * 60 + s) * 1000 + f;
  if (ms > kLargestTime) return false;
  time = static_cast<int32_t>(ms);
  return true;
}

// A "[mm:ss.xx]" stamp at text's start: its length, 0 for none.
size_t StampAt(std::string_view text, int32_t& time) {
  if (!text.starts_with('[')) return 0;
  const size_t close = text.find(']');
  if (close == std::string_view::npos || !ReadStampTime(text.substr(1, close - 1), time)) return 0;
  return close + 1;
}

// Removes "<mm:ss.xx>" word times, with the blank that a removed one leaves doubled.
std::string WithoutWordTimes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
    int32_t time = 0;
    if (close != std::string_view::npos && ReadStampTime(text.substr(i + 1, close - i - 1), time)) {
      i = close + 1;
      if (!out.empty() && out.back() == ' ' && i < text.size() && text[i] == ' ') ++i;
      continue;
    }
    out += text[i++];
  }
  return Trim(out);
}

struct TStamp {
  int32_t Time = 0;
  std::string Text;  // empty: the stamp ends the line before
  size_t Line = 0;
};

struct TTags {
  int32_t Offset = 0;
  int32_t Length = -1;
};

// "[ti:Title]" and the like; false for anything else.
bool ReadTag(TScript& script, std::string_view line, size_t index, TTags& tags) {
  if (!line.starts_with('[') || !line.ends_with(']')) return false;
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  const std::string key = LowerCase(TrimView(line.substr(1, colon - 1)));
  if (!std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; })) return false;
  const std::string_view value = TrimView(line.substr(colon + 1, line.size() - colon - 2));
  const auto warn = [&](const char* why) { script.LogWarning(SkippedLine(line, why), static_cast<int64_t>(index)); };
  if (key == "ti") {
    script.Title = value;
  } else if (key == "offset") {
    int32_t offset = 0;
    if (!TryStrToInt(value.starts_with('+') ? value.substr(1) : value, offset)) warn("not an offset in ms");
    else tags.Offset = offset;
  } else if (key == "length") {
    if (!ReadStampTime(value, tags.Length)) warn("not a length in mm:ss");
  } else {
    script.LogInfo("the ID tag \"" + QuotedInput(line) + "\" has no place in the document", static_cast<int64_t>(index));
  }
  return true;
}

// The stamps of one line; several on a line share its text, and a stamp
// after text starts the next line.
void ReadLine(std::string_view line, size_t index, std::vector<TStamp>& stamps) {
  std::vector<int32_t> times;
  std::string_view rest = line;
  while (!rest.empty()) {
    int32_t time = 0;
    for (size_t length; (length = StampAt(TrimView(rest), time)) != 0;) {
      rest = TrimView(rest).substr(length);
      times.push_back(time);
    }
    // The stamps at the start are taken: what opens there is text, even a
    // "[" that opens no stamp, and the next stamp is looked for after it.
    size_t next = std::string_view::npos;
    for (size_t from = rest.find('[', 1); from != std::string_view::npos; from = rest.find('[', from + 1))
      if (int32_t t = 0; StampAt(rest.substr(from), t)) {
        next = from;
        break;
      }
    const std::string text = WithoutWordTimes(rest.substr(0, next));
    for (int32_t t : times) stamps.push_back({t, text, index});
    times.clear();
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
  }
}

}  // namespace

int ProbeLRC(std::string_view head) {
  std::string_view line;
  int32_t time = 0;
  while (NextHeadLine(head, line)) {
    const std::string_view text = TrimView(line);
    if (text.empty()) continue;
    if (StampAt(text, time)) return kProbeLikely;
    static constexpr const char* kTags[] = {"[ti:", "[ar:", "[al:", "[by:", "[offset:", "[length:", "[au:", "[re:", "[ve:"};
    if (!std::any_of(std::begin(kTags), std::end(kTags), [&](const char* tag) { return SameText(text.substr(0, std::string_view(tag).size()), tag); }))
      return 0;
  }
  return 0;
}

void LoadLRC(TScript& script, const TTextLines& lines, const TReadContext& context) {
  std::vector<TStamp> stamps;
  TTags tags;
  TTextLines::TWalk walk = lines.Walk();
  for (std::string_view raw; walk.Next(raw);) {
    const std::string_view line = TrimView(raw);
    int32_t time = 0;
    if (line.empty() || ReadTag(script, line, walk.Index(), tags)) continue;
    if (!StampAt(line, time)) {
      script.LogWarning(SkippedLine(line, "not an LRC line"), static_cast<int64_t>(walk.Index()));
      continue;
    }
    ReadLine(line, walk.Index(), stamps);
  }
  std::stable_sort(stamps.begin(), stamps.end(), [](const TStamp& a, const TStamp& b) { return a.Time < b.Time; });
  TSubtitleSink sink(script, context);
  for (size_t k = 0; k < stamps.size(); ++k) {
    if (stamps[k].Text.empty()) continue;
    // A positive offset shows the lyrics sooner.
    const int64_t start = int64_t{stamps[k].Time} - tags.Offset;
    auto later = std::find_if(stamps.begin() + static_cast<std::ptrdiff_t>(k) + 1, stamps.end(),
                              [&](const TStamp& s) { return s.Time > stamps[k].Time; });
    const int64_t end = later != stamps.end() ? int64_t{later->Time} - tags.Offset
                        : tags.Length > stamps[k].Time ? int64_t{tags.Length} - tags.Offset
                                                       : start + kLastLineLength;
    if (start < 0 || end > kLargestTime) {
      script.LogWarning("the line at " + ClockText(stamps[k].Time, kPointClock) + " moves out of range with the offset, skipped",
                        static_cast<int64_t>(stamps[k].Line));
      continue;
    }
    sink.Add(stamps[k].Line, stamps[k].Text, static_cast<int32_t>(start), static_cast<int32_t>(end - start),
             std::move(stamps[k].Text));
  }
}

namespace {

// "[mm:ss.xx]", hundredths to the nearest.
void AppendStamp(std::string& out, int32_t ms) {
  const int64_t centis = (int64_t{ms} + 5) / 10;
  const int64_t minutes = centis / 6000;
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "[%02lld:%02lld.%02lld]", static_cast<long long>(minutes),
                              static_cast<long long>(centis / 100 % 60), static_cast<long long>(centis % 100));
  out.append(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string BuildLRCText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::vector<int32_t> items;
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    if (item.Time < 0 || item.Status != kStatusText || (classNo > 0 && item.Class != classNo)) continue;
    items.push_back(k);
  }
  std::stable_sort(items.begin(), items.end(), [&](int32_t a, int32_t b) { return script.Item(a).Time < script.Item(b).Time; });
  std::string out;
  if (!script.Title.empty()) out += "[ti:" + script.Title + "]\n";
  for (size_t n = 0; n < items.size(); ++n) {
    const TScriptItem& item = script.Item(items[n]);
    std::string text;
    for (const std::string& line : SplitLines(MakePlainText(item.Text, script.LineBreakTag))) {
      const std::string trimmed = Trim(line);
      if (trimmed.empty()) continue;
      text += (text.empty() ? "" : " ") + trimmed;
    }
    AppendStamp(out, item.Time);
    out += text;
    out += '\n';
    const int32_t end = item.Length >= 0 ? CheckedAdd(item.Time, item.Length) : item.Time;
    const bool last = n + 1 == items.size();
    // The reader gives the last line 5 s: a stamp there would be one more than the file had.
    if ((last && item.Length != kLastLineLength) || (!last && end < script.Item(items[n + 1]).Time)) {
      AppendStamp(out, end);
      out += '\n';
    }
  }
  CheckOutputSize(out.size(), options.MaxOutputSize);
  return out;
}

namespace {
constexpr const char* kLRCExtensions[] = {"lrc", "elrc"};
}  // namespace

constexpr const char* kLRCAliases[] = {"lyrics"};
constinit const TFormat kLRCFormat = {
    .Id = "lrc", .DisplayName = "LRC lyrics (*.LRC)", .DialogName = "LRC", .ReadExtensions = kLRCExtensions,
    .WriteExtension = "lrc", .ClassPrefix = "LRC", .Read = LoadLRC, .Build = BuildLRCText, .Probe = ProbeLRC,
    .Aliases = kLRCAliases, .Notes = "a line lasts until the next stamp, the last until [length:] or 5 s",
};

}  // namespace lanternix
