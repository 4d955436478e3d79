// What the SAMI and RealText formats share: both are HTML-like texts whose
// timed elements are found with FindTag over the whole file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "script/records.h"

namespace lanternix {

// The file's lines as one text, each line followed by CR LF.
std::string JoinWithLineEnds(const TStringList& lines);

// A tag found by FindTag, cut out of the text it was found in. A tag whose
// ">" never comes runs to the end of the text and has no content, and ends
// the walk; Next is where the walk goes on (0 when nothing is left).
struct TFoundTag {
  std::string Own;      // from "<" up to, not including, the ">"
  std::string Content;  // after the ">" up to the next tag of the same name
  int32_t Next = 0;
};

// Visits every tag of that name (any letter case) in the text, in order.
// Each search starts where the last content ended, so a walk over a whole
// file stays linear in its size.
void ForEachTag(const std::string& text, const std::string& name,
                const std::function<void(const TFoundTag&)>& visit);

// In markup a line end is white space: a text wrapped over several lines
// keeps its words apart. A line end next to a line-break tag or a blank
// adds nothing, so no blank lands at the start or end of a shown line.
std::string UnwrapLines(std::string_view text);

// Text is "&nbsp;" when nothing visible is left of it.
void ClearIfBlank(std::string& text, std::string_view lineBreakTag);

// When an item stops being shown. A duration that no reader could work out
// (NoTimeValue) gets the fallback length of the last item of a script, not
// a start half a billion milliseconds back.
int32_t ShownEndTime(const TScriptItem& item);

}  // namespace lanternix
