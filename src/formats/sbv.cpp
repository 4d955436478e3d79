// SBV: "H:MM:SS.mmm,H:MM:SS.mmm" time lines and text lines, cues separated
// by blank lines, sometimes after a SubViewer "[INFORMATION]" header. Untimed
// files give every cue 9:59:59.000,9:59:59.000. Machine translation leaves
// copies of time lines inside texts, and ">> NAME:" speaker marks are text.
#include "formats/sbv.h"

#include <charconv>
#include <cstdint>

#include "formats/line_reader.h"
#include "formats/srt.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

constexpr int32_t kUntimed = ((9 * 60 + 59) * 60 + 59) * 1000;
constexpr const char kUntimedTime[] = "9:59:59.000";

bool ReadDigits(std::string_view text, int64_t& value, size_t most) {
  if (text.empty() || text.size() > most) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && text.front() != '-' && text.front() != '+';
}

// "h:mm:ss.mmm"; fractions of fewer digits are decimal fractions (".5" is 500 ms).
bool ReadClock(std::string_view text, int32_t& time, size_t& fractionDigits) {
  const size_t c1 = text.find(':');
  const size_t c2 = c1 == std::string_view::npos ? c1 : text.find(':', c1 + 1);
  const size_t dot = c2 == std::string_view::npos ? c2 : text.find('.', c2 + 1);
  if (dot == std::string_view::npos) return false;
  int64_t h = 0, m = 0, s = 0, f = 0;
  const std::string_view fraction = text.substr(dot + 1);
  if (!ReadDigits(text.substr(0, c1), h, 3) || !ReadDigits(text.substr(c1 + 1, c2 - c1 - 1), m, 2) ||
      !ReadDigits(text.substr(c2 + 1, dot - c2 - 1), s, 2) || !ReadDigits(fraction, f, 3) || m > 59 || s > 59)
    return false;
  fractionDigits = fraction.size();
  for (size_t digits = fraction.size(); digits < 3; ++digits) f *= 10;
  const int64_t ms = ((h * 60 + m) * 60 + s) * 1000 + f;
  if (ms > kLargestTime) return false;
  time = static_cast<int32_t>(ms);
  return true;
}

struct TCueTimes {
  int32_t Start = 0;
  int32_t End = 0;
  size_t FractionDigits = 0;  // the fewer of the two
};

bool ReadTimeLine(std::string_view line, TCueTimes& times) {
  line = TrimView(line);
  const size_t comma = line.find(',');
  size_t startDigits = 0, endDigits = 0;
  if (comma == std::string_view::npos || !ReadClock(TrimView(line.substr(0, comma)), times.Start, startDigits) ||
      !ReadClock(TrimView(line.substr(comma + 1)), times.End, endDigits))
    return false;
  times.FractionDigits = std::min(startDigits, endDigits);
  return true;
}

// A line meant as a time line that does not parse ("0:00:13.f89,0:00:15.489"):
// its cue is reported as such rather than as text without a time.
bool LooksLikeTimeLine(std::string_view line) {
  return !line.empty() && line.front() >= '0' && line.front() <= '9' && line.find(':') < line.find(',') &&
         line.find(',') != std::string_view::npos;
}

// Reading goes cue by cue: a header before the first, a cue's text lines,
// the blank lines after it, and the lines of a block that has no time.
class TSBVReader {
 public:
  TSBVReader(TScript& script, const TReadContext& context) : Script_(script), Sink_(script, context) {}

  void Line(size_t index, std::string_view raw) {
    const std::string_view line = TrimView(raw);
    TCueTimes times;
    switch (State_) {
      case TState::Header:
      case TState::Gap:
        if (line.empty() || (State_ == TState::Header && line.front() == '[')) return;
        if (ReadTimeLine(line, times)) return Open(index, line, times);
        Script_.LogWarning(SkippedLine(line, LooksLikeTimeLine(line) ? "not an SBV time line, its cue"
                                                                     : "text without an SBV time line"),
                           static_cast<int64_t>(index));
        State_ = TState::Untimed;
        return;
      case TState::Untimed:
        if (line.empty()) State_ = TState::Gap;
        else if (ReadTimeLine(line, times)) Open(index, line, times);
        return;
      case TState::Cue:
        if (line.empty()) {
          Close();
          State_ = TState::Gap;
        } else if (ReadTimeLine(line, times) && StartsNewCue(times)) {
          Close();
          Open(index, line, times);
        } else {
          if (!Text_.empty()) Text_ += Script_.LineBreakTag;
          Text_ += raw;
        }
        return;
    }
  }

  void Finish() {
    if (State_ == TState::Cue) Close();
  }

 private:
  enum class TState { Header, Cue, Gap, Untimed };

  // A time line inside a cue is text unless the timeline goes on from the
  // cue: translators copy the cue's own time line or an earlier one, and a
  // file that lost its blank lines still has its cues.
  bool StartsNewCue(const TCueTimes& times) const {
    return times.Start >= Times_.End && !(times.Start == Times_.Start && times.End == Times_.End);
  }

  void Open(size_t index, std::string_view line, const TCueTimes& times) {
    Index_ = index;
    Line_ = line;
    Times_ = times;
    Text_.clear();
    State_ = TState::Cue;
  }

  void Close() {
    const bool untimed = Times_.Start == kUntimed && Times_.End == kUntimed;
    const bool reversed = !untimed && Times_.End < Times_.Start;
    // Without its end it lasts until the next cue, as the line before the
    // next time line shows it.
    if (reversed)
      Script_.LogWarning("the cue ends before it starts, its end dropped: \"" + QuotedInput(Line_) + "\"",
                         static_cast<int64_t>(Index_));
    Sink_.Add(Index_, Line_, untimed ? NoTimeValue : Times_.Start,
              untimed || reversed ? NoTimeValue : Times_.End - Times_.Start, std::move(Text_));
    Text_.clear();
  }

  TScript& Script_;
  TSubtitleSink Sink_;
  TState State_ = TState::Header;
  size_t Index_ = 0;
  std::string Line_;
  TCueTimes Times_;
  std::string Text_;
};

// "00:01:02,345" as SubRip writes it to "0:01:02.345"; SubRip's "no time" the placeholder.
void AppendSBVTime(std::string& out, std::string_view srtTime) {
  int32_t time = 0;
  if (ReadClockTime(srtTime, time)) AppendClock(out, time, TClockForm{.HourDigits = 1, .Separator = '.'});
  else out += kUntimedTime;
}

// One SubRip entry ("n", "start --> end", text lines) as an SBV cue.
void AppendCue(std::string& out, std::string_view entry) {
  const size_t numberEnd = entry.find("\r\n");
  const size_t timeEnd = entry.find("\r\n", numberEnd + 2);
  if (numberEnd == std::string_view::npos || timeEnd == std::string_view::npos) return;
  const std::string_view timeLine = entry.substr(numberEnd + 2, timeEnd - numberEnd - 2);
  const size_t arrow = timeLine.find(" --> ");
  std::string_view text = entry.substr(timeEnd + 2);
  // SubRip's placement code shows as text in SBV players.
  if (text.starts_with("{\\an") && text.size() > 5 && text[5] == '}') text.remove_prefix(6);
  if (!out.empty()) out += '\n';
  AppendSBVTime(out, timeLine.substr(0, arrow));
  out += ',';
  AppendSBVTime(out, arrow == std::string_view::npos ? std::string_view() : timeLine.substr(arrow + 5));
  out += '\n';
  for (size_t from = 0; from <= text.size();) {
    const size_t end = std::min(text.find("\r\n", from), text.size());
    out.append(text.substr(from, end - from));
    out += '\n';
    from = end + 2;
  }
}

}  // namespace

int ProbeSBV(std::string_view head) {
  std::string_view line;
  while (NextHeadLine(head, line)) {
    const std::string_view text = TrimView(line);
    TCueTimes times;
    if (ReadTimeLine(text, times)) return times.FractionDigits == 3 ? kProbeLikely : 0;
    if (!text.empty() && text.front() != '[') return 0;
  }
  return 0;
}

void LoadSBV(TScript& script, const TTextLines& lines, const TReadContext& context) {
  const int32_t before = script.Count();
  TSBVReader reader(script, context);
  TTextLines::TWalk walk = lines.Walk();
  for (std::string_view line; walk.Next(line);) reader.Line(walk.Index(), line);
  reader.Finish();
  if (script.Count() == before)
    throw EScriptError("No SBV cue: expected a time line such as \"0:00:01.000,0:00:02.500\" and its text");
}

// The entries are SubRip's, so that SBV shows what SubRip would, and a
// round trip through SBV gives back SubRip's every byte.
std::string BuildSBVText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  TWriteOptions plain = options;
  plain.KeepSRTTags = false;
  plain.Sink = nullptr;
  plain.Notes = nullptr;
  const std::string srt = BuildSRTText(script, plain, classNo);
  std::string out;
  out.reserve(srt.size());
  for (size_t from = 0; from < srt.size();) {
    const size_t end = std::min(srt.find("\r\n\r\n", from), srt.size());
    AppendCue(out, std::string_view(srt).substr(from, end - from));
    from = end + 4;
  }
  return out;
}

namespace {
constexpr const char* kSBVExtensions[] = {"sbv"};
}  // namespace

constexpr const char* kSBVAliases[] = {"youtube"};
constinit const TFormat kSBVFormat = {
    .Id = "sbv", .DisplayName = "YouTube SBV (*.SBV)", .DialogName = "SBV", .ReadExtensions = kSBVExtensions,
    .WriteExtension = "sbv", .ClassPrefix = "SBV", .Read = LoadSBV, .Build = BuildSBVText, .Encoding = "UTF-8",
    .Probe = ProbeSBV, .Aliases = kSBVAliases,
    .Notes = "no header, UTF-8; overlaps merged (--no-merge); untimed cues 9:59:59.000",
};

}  // namespace lanternix
