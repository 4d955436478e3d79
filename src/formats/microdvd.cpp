// MicroDVD: "{1025}{1100}Text|second line", frame numbers at the file's
// frame rate. The first entry may state that rate instead of a text
// ("{1}{1}23.976"); without it the rate given for the run applies. An empty
// end ("{1025}{}") lasts until the next subtitle.
#include "formats/microdvd.h"

#include <charconv>
#include <cctype>
#include <cstdint>

#include "formats/line_reader.h"
#include "script/frame_rate.h"

namespace lanternix {

namespace {

// A number in brackets at from ("{25}", "[10]"); empty brackets give -1.
bool ReadNumberField(std::string_view line, char open, char close, size_t& from, int32_t& number) {
  if (from >= line.size() || line[from] != open) return false;
  const size_t end = line.find(close, from + 1);
  if (end == std::string_view::npos) return false;
  const std::string_view digits = TrimView(line.substr(from + 1, end - from - 1));
  from = end + 1;
  number = -1;
  if (digits.empty()) return true;
  const auto [last, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return ec == std::errc() && last == digits.data() + digits.size() && number >= 0;
}

// The rate a first entry states, "23.976" or, from some locales, "23,976",
// within ffmpeg's bounds: a text such as "100" stays a text.
bool ReadRateLine(std::string_view text, TFrameRate& fps) {
  TFrameRate rate;
  if (!ReadFrameRate(text, rate) || rate.Num <= 3 * rate.Den || rate.Num >= 100 * rate.Den) return false;
  fps = rate;
  return true;
}

bool IsHex(std::string_view s) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "$BBGGRR" as the document's RRGGBB; a short value has its leading zeros left out.
std::string ColorValue(std::string_view value) {
  if (!value.empty() && value.front() == '$') value.remove_prefix(1);
  if (!IsHex(value)) return {};
  uint32_t bgr = 0;
  std::from_chars(value.data(), value.data() + value.size(), bgr, 16);
  return ColorToHex(bgr);
}

void ReadStyleLetters(std::string_view value, TMicroDVDStyle& style) {
  for (char c : value) {
    switch (c | 0x20) {
      case 'i': style.Italic = true; break;
      case 'b': style.Bold = true; break;
      case 'u': style.Underline = true; break;
      case 's': style.Strike = true; break;
      default: break;
    }
  }
}

// One code's effect; false for a letter that is no MicroDVD code.
bool ApplyCode(char letter, std::string_view value, TMicroDVDStyle& style) {
  switch (letter | 0x20) {
    case 'y': ReadStyleLetters(value, style); return true;
    case 'c': style.Color = ColorValue(value); return true;
    case 'f': style.Face = std::string(value); return true;
    case 's': style.Size = std::string(value); return true;
    // Position, offset and character set: read, nothing in the document shows them.
    case 'p': case 'o': case 'h': return true;
    default: return false;
  }
}

// How many characters the codes at the start of text take; 0 when it starts with none.
size_t ReadMicroDVDCodes(std::string_view text, TMicroDVDStyle& line, TMicroDVDStyle& following) {
  size_t at = 0;
  // A code is "{x:value}"; anything else in braces is text, as ffmpeg shows it.
  while (at + 3 < text.size() && text[at] == '{' && text[at + 2] == ':') {
    const size_t close = text.find('}', at + 3);
    if (close == std::string_view::npos) break;
    const char letter = text[at + 1];
    const std::string_view value = TrimView(text.substr(at + 3, close - at - 3));
    const bool upper = letter >= 'A' && letter <= 'Z';
    if (!ApplyCode(letter, value, upper ? following : line)) break;
    at = close + 1;
  }
  return at;
}

}  // namespace

bool SplitNumberedLine(std::string_view line, char open, char close, TNumberedLine& entry) {
  size_t at = 0;
  if (!ReadNumberField(line, open, close, at, entry.Start) || entry.Start < 0 ||
      !ReadNumberField(line, open, close, at, entry.End))
    return false;
  entry.Text = TrimView(line.substr(at));
  return true;
}

std::string TMicroDVDStyle::OpenTags() const {
  std::string r;
  if (!Face.empty() || !Size.empty() || !Color.empty()) {
    r = "<font";
    if (!Face.empty()) r += " face=\"" + Face + "\"";
    if (!Size.empty()) r += " size=\"" + Size + "\"";
    if (!Color.empty()) r += " color=\"#" + Color + "\"";
    r += ">";
  }
  if (Bold) r += "<b>";
  if (Italic) r += "<i>";
  if (Underline) r += "<u>";
  if (Strike) r += "<s>";
  return r;
}

std::string TMicroDVDStyle::CloseTags() const {
  std::string r;
  if (Strike) r += "</s>";
  if (Underline) r += "</u>";
  if (Italic) r += "</i>";
  if (Bold) r += "</b>";
  if (!Face.empty() || !Size.empty() || !Color.empty()) r += "</font>";
  return r;
}

void TMicroDVDStyle::Add(const TMicroDVDStyle& other) {
  Italic = Italic || other.Italic;
  Bold = Bold || other.Bold;
  Underline = Underline || other.Underline;
  Strike = Strike || other.Strike;
  if (!other.Face.empty()) Face = other.Face;
  if (!other.Size.empty()) Size = other.Size;
  if (!other.Color.empty()) Color = other.Color;
}

std::string MicroDVDTextToTags(std::string_view text, const std::string& lineBreakTag, TLineMarks marks) {
  std::string r;
  TMicroDVDStyle following;
  for (size_t from = 0;;) {
    const size_t bar = text.find('|', from);
    std::string_view line = TrimView(text.substr(from, bar == std::string_view::npos ? bar : bar - from));
    TMicroDVDStyle own;
    // Codes and marks may come in either order.
    for (;;) {
      size_t taken = ReadMicroDVDCodes(line, own, following);
      if (marks) taken += marks(line.substr(taken), own);
      if (taken == 0) break;
      line = TrimView(line.substr(taken));
    }
    TMicroDVDStyle style = following;
    style.Add(own);
    if (from > 0) r += lineBreakTag;
    if (!line.empty()) r += style.OpenTags() + std::string(line) + style.CloseTags();
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  return r;
}

int ProbeMicroDVD(std::string_view head) {
  TNumberedLine entry;
  const std::string_view first = FirstTextLine(head);
  return first.starts_with("{DEFAULT}") || SplitNumberedLine(first, '{', '}', entry) ? kProbeLikely : 0;
}

void LoadMicroDVD(TScript& script, const TTextLines& lines, const TReadContext& context) {
  if (!context.Fps.IsSet()) throw EScriptError("The frame rate must be above 0 to read MicroDVD frames");
  if (lines.empty()) return;
  TSubtitleSink sink(script, context);
  TFrameRate fps = context.Fps;
  bool firstEntry = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimView(lines[i]);
    // "{DEFAULT}{}..." sets a default style some players know; it is no subtitle.
    if (line.empty() || line.starts_with("{DEFAULT}")) continue;
    TNumberedLine entry;
    if (!SplitNumberedLine(line, '{', '}', entry)) {
      sink.Skip(i, line, "not a MicroDVD subtitle line");
      continue;
    }
    const bool rateLine = firstEntry && entry.Start <= 1 && ReadRateLine(entry.Text, fps);
    firstEntry = false;
    if (rateLine) continue;
    int32_t start = 0, end = 0;
    if (!FrameTime(entry.Start, fps, start) || (entry.End >= 0 && !FrameTime(entry.End, fps, end))) {
      sink.Skip(i, line, "frame number out of range");
      continue;
    }
    sink.Add(i, line, start, entry.End >= 0 ? end - start : NoTimeValue,
             MicroDVDTextToTags(entry.Text, sink.LineBreakTag()));
  }
}

namespace {
// MicroDVD and SubViewer share ".sub": the content decides between them.
constexpr const char* kSubExtensions[] = {"sub"};
}  // namespace

constexpr const char* kMicroDVDAliases[] = {"mdvd"};
constinit const TFormat kMicroDVDFormat = {
    .Id = "microdvd", .DisplayName = "MicroDVD (*.SUB)", .DialogName = "MicroDVD", .ReadExtensions = kSubExtensions,
    .ClassPrefix = "SUB", .Read = LoadMicroDVD, .Probe = ProbeMicroDVD,
    .Aliases = kMicroDVDAliases, .Notes = "counts frames: --fps where the file states no rate; .sub told from SubViewer 2 by content",
};

}  // namespace lanternix
