// What the readers of one-line-per-subtitle formats (MicroDVD, MPL2,
// SubViewer) share: where their subtitles and their complaints go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/format.h"
#include "formats/signature.h"
#include "script/quoted.h"
#include "script/script.h"

namespace lanternix {

// "why, skipped: "the line"". The line is quoted short: a file that is not
// subtitles at all can hold "lines" of megabytes.
inline std::string SkippedLine(std::string_view line, std::string_view why) {
  return std::string(why) + ", skipped: \"" + QuotedInput(line) + "\"";
}

// Takes a reader's subtitles into the document's one class for the file.
class TSubtitleSink {
 public:
  TSubtitleSink(TScript& script, const TReadContext& context)
      : Script_(script), Context_(context), Class_(script.AddClass(context.ClassName)) {}

  // A line the reader could not read.
  void Skip(size_t index, std::string_view line, std::string_view why) {
    Script_.LogError(SkippedLine(line, why), static_cast<int64_t>(index));
  }

  // A subtitle from line index, shown from start for length ms (NoTimeValue:
  // until the next one). One with nothing to show is left out.
  void Add(size_t index, std::string_view line, int32_t start, int32_t length, std::string text) {
    if (StripTags(text).empty()) {
      Script_.LogWarning(SkippedLine(line, "empty subtitle"), static_cast<int64_t>(index));
      return;
    }
    auto item = Script_.NewItem();
    item->Status = kStatusText;
    item->Class = Class_;
    item->ElementNumber = ++Count_;
    item->LastChanged = Context_.FileDate;
    item->Time = start;
    item->Length = length;
    item->Text = std::move(text);
    Script_.AddItem(std::move(item));
  }

  const std::string& LineBreakTag() const { return Script_.LineBreakTag; }

 private:
  TScript& Script_;
  const TReadContext& Context_;
  int32_t Class_;
  int32_t Count_ = 0;
};

}  // namespace lanternix
