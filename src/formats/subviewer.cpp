// SubViewer 2: "[INFORMATION]" ... "[END INFORMATION]", "[SUBTITLE]" and a
// "[COLF]..." style line, then entries of a "00:00:01.00,00:00:02.00" time
// line and text lines, "[br]" breaking a line. The header's "[DELAY]" is
// left alone: files disagree on whether it counts frames or seconds.
#include "formats/subviewer.h"

#include <charconv>
#include <cstdint>

#include "formats/line_reader.h"

namespace lanternix {

namespace {

constexpr int64_t kMaxTime = INT32_MAX;

// Digits only, the whole of text.
bool ReadDigits(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 9) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && text.front() != '-' && text.front() != '+';
}

// "h:mm:ss.ff". The fraction is read as a decimal fraction: ".5" is half a
// second, ".50" and ".500" too.
bool ReadClock(std::string_view text, int32_t& time) {
  const size_t c1 = text.find(':');
  const size_t c2 = c1 == std::string_view::npos ? c1 : text.find(':', c1 + 1);
  const size_t dot = c2 == std::string_view::npos ? c2 : text.find('.', c2 + 1);
  if (dot == std::string_view::npos) return false;
  int64_t h = 0, m = 0, s = 0, f = 0;
  const std::string_view fraction = text.substr(dot + 1);
  if (!ReadDigits(text.substr(0, c1), h) || !ReadDigits(text.substr(c1 + 1, c2 - c1 - 1), m) ||
      !ReadDigits(text.substr(c2 + 1, dot - c2 - 1), s) || fraction.size() > 3 || !ReadDigits(fraction, f) ||
      m > 59 || s > 59)
    return false;
  for (size_t digits = fraction.size(); digits < 3; ++digits) f *= 10;
  const int64_t ms = ((h * 60 + m) * 60 + s) * 1000 + f;
  if (ms > kMaxTime) return false;
  time = static_cast<int32_t>(ms);
  return true;
}

bool ReadTimeLine(std::string_view line, int32_t& start, int32_t& end) {
  const size_t comma = line.find(',');
  return comma != std::string_view::npos && ReadClock(TrimView(line.substr(0, comma)), start) &&
         ReadClock(TrimView(line.substr(comma + 1)), end);
}

bool IsTimeLine(std::string_view line) {
  int32_t start = 0, end = 0;
  return ReadTimeLine(TrimView(line), start, end);
}

// The entry's text lines from index from on, joined by the line break tag.
// A blank line ends the entry only when a time line or the end of the file
// follows it: translators leave blank lines inside texts. Returns the index
// after the entry.
size_t ReadEntryText(const TTextLines& lines, size_t from, const std::string& lineBreakTag, std::string& text) {
  size_t i = from;
  while (i < lines.size() && !IsTimeLine(lines[i])) {
    const std::string_view line = TrimView(lines[i]);
    if (line.empty()) {
      size_t next = i + 1;
      while (next < lines.size() && TrimView(lines[next]).empty()) ++next;
      if (next == lines.size() || IsTimeLine(lines[next])) return next;
      i = next;
      continue;
    }
    if (!text.empty()) text += lineBreakTag;
    text += ReplaceAllCI(line, "[br]", lineBreakTag);
    ++i;
  }
  return i;
}

}  // namespace

int ProbeSubViewer(std::string_view head) {
  std::string_view line;
  while (NextHeadLine(head, line)) {
    const std::string_view text = TrimView(line);
    if (IsTimeLine(text)) return kProbeGuess;
    if (!text.empty() && text.front() != '[') return 0;
  }
  return 0;
}

void LoadSubViewer(TScript& script, const TTextLines& lines, const TReadContext& context) {
  if (lines.empty()) return;
  TSubtitleSink sink(script, context);
  for (size_t i = 0; i < lines.size();) {
    const std::string_view line = TrimView(lines[i]);
    int32_t start = 0, end = 0;
    if (!ReadTimeLine(line, start, end)) {
      // Outside the entries only the header's "[...]" lines belong.
      if (!line.empty() && line.front() != '[') sink.Skip(i, line, "not a SubViewer time line");
      ++i;
      continue;
    }
    std::string text;
    const size_t next = ReadEntryText(lines, i + 1, sink.LineBreakTag(), text);
    sink.Add(i, line, start, end - start, std::move(text));
    i = next;
  }
}

namespace {
// MicroDVD and SubViewer share ".sub": the content decides between them.
constexpr const char* kSubExtensions[] = {"sub"};
}  // namespace

constexpr const char* kSubViewerAliases[] = {"subviewer2"};
constinit const TFormat kSubViewerFormat = {
    .Id = "subviewer", .DisplayName = "SubViewer 2 (*.SUB)", .DialogName = "SubViewer 2", .ReadExtensions = kSubExtensions,
    .ClassPrefix = "SUB", .Read = LoadSubViewer, .Probe = ProbeSubViewer,
    .Aliases = kSubViewerAliases, .Notes = ".sub told from MicroDVD by content",
};

}  // namespace lanternix
