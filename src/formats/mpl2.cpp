// MPL2: "[10][25]Text|second line", times in tenths of a second. A "/" at a
// line's start sets that line in italics ("\" bold and "_" underlined, as
// ffmpeg reads them too). Files made with MicroDVD tools carry MicroDVD's
// "{y:i}" and "{c:$BBGGRR}" codes as well; they are read like MicroDVD's.
#include "formats/mpl2.h"

#include <cstdint>
#include <limits>

#include "formats/line_reader.h"
#include "formats/microdvd.h"

namespace lanternix {

namespace {

constexpr int32_t kTenth = 100;

size_t ReadMarks(std::string_view text, TMicroDVDStyle& line) {
  size_t at = 0;
  for (; at < text.size(); ++at) {
    switch (text[at]) {
      case '/': line.Italic = true; break;
      case '\\': line.Bold = true; break;
      case '_': line.Underline = true; break;
      default: return at;
    }
  }
  return at;
}

bool TenthsTime(int32_t tenths, int32_t& time) {
  if (tenths > std::numeric_limits<int32_t>::max() / kTenth) return false;
  time = tenths * kTenth;
  return true;
}

}  // namespace

int ProbeMPL2(std::string_view head) {
  TNumberedLine entry;
  return SplitNumberedLine(FirstTextLine(head), '[', ']', entry) ? kProbeLikely : 0;
}

void LoadMPL2(TScript& script, const TTextLines& lines, const TReadContext& context) {
  if (lines.empty()) return;
  TSubtitleSink sink(script, context);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimView(lines[i]);
    if (line.empty()) continue;
    TNumberedLine entry;
    if (!SplitNumberedLine(line, '[', ']', entry)) {
      sink.Skip(i, line, "not an MPL2 subtitle line");
      continue;
    }
    int32_t start = 0, end = 0;
    if (!TenthsTime(entry.Start, start) || (entry.End >= 0 && !TenthsTime(entry.End, end))) {
      sink.Skip(i, line, "time out of range");
      continue;
    }
    sink.Add(i, line, start, entry.End >= 0 ? end - start : NoTimeValue,
             MicroDVDTextToTags(entry.Text, sink.LineBreakTag(), ReadMarks));
  }
}

namespace {
constexpr const char* kMPL2Extensions[] = {"mpl2", "mpl"};
}  // namespace

constexpr const char* kMPL2Aliases[] = {"mpl"};
constinit const TFormat kMPL2Format = {
    .Id = "mpl2", .DisplayName = "MPL2 (*.MPL2)", .DialogName = "MPL2", .ReadExtensions = kMPL2Extensions,
    .ClassPrefix = "MPL", .Read = LoadMPL2, .Probe = ProbeMPL2,
    .Aliases = kMPL2Aliases,
};

}  // namespace lanternix
