#include "formats/txt.h"

#include "script/placement.h"
#include "script/script.h"
#include "script/text.h"

namespace lanternix {

namespace {

// The words a cue shows, its lines joined by a blank: a transcript reads on.
// Entities are letters here, as a reader of the text sees them.
std::string CueWords(const TScript& script, const TScriptItem& item) {
  std::string words;
  const std::string shown = DecodeTextEntities(MakePlainText(WithoutOverrideBlocks(item.Text), script.LineBreakTag));
  for (const std::string& line : SplitLines(shown)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty()) continue;
    if (!words.empty()) words += ' ';
    words += trimmed;
  }
  return words;
}

}  // namespace

std::string BuildTxtText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string out;
  // Wide: an item may end past the largest time a document holds.
  int64_t lastEnd = NoTimeValue;
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    if (item.Status != kStatusText || (classNo > 0 && item.Class != classNo)) continue;
    const std::string words = CueWords(script, item);
    if (words.empty()) continue;
    // Without a gap each cue is a line; with one, a pause that long starts a paragraph.
    const bool sameParagraph = options.TxtGapMs >= 0 && lastEnd != NoTimeValue && item.Time >= 0 &&
                               item.Time - lastEnd < options.TxtGapMs;
    if (!out.empty()) out += sameParagraph ? " " : options.TxtGapMs >= 0 ? "\r\n\r\n" : "\r\n";
    out += words;
    if (item.Time >= 0 && item.Length >= 0) lastEnd = int64_t{item.Time} + item.Length;
  }
  if (!out.empty()) out += "\r\n";
  return out;
}

constexpr const char* kTxtAliases[] = {"text", "transcript"};
constinit const TFormat kTxtFormat = {
    .Id = "txt", .DisplayName = "Plain text (*.TXT)", .DialogName = "TXT", .WriteExtension = "txt",
    .Build = BuildTxtText, .Aliases = kTxtAliases,
    .Notes = "a transcript: a cue a line, no times; --txt-gap SECONDS joins cues into paragraphs",
};

}  // namespace lanternix
