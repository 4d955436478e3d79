// What the SAMI and RealText formats share: both are HTML-like texts whose
// timed elements are found over the whole file's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "script/records.h"

namespace lanternix {

// A tag found in a text, as views into it. A tag whose ">" never comes runs
// to the end of the text and has no content, and ends the walk.
struct TFoundTag {
  std::string_view Own;      // from "<" up to, not including, the ">"
  std::string_view Content;  // after the ">" up to the next tag of the same name
};

// Visits every tag of that name (any letter case) in the text, in order.
// The tag after a content is where that content ends: each stretch of the
// text is searched once, so a walk over a whole file stays linear in its size.
void ForEachTag(std::string_view text, std::string_view name, const std::function<void(const TFoundTag&)>& visit);

// In markup a line end is white space: a text wrapped over several lines
// keeps its words apart. A line end next to a line-break tag or a blank
// adds nothing, so no blank lands at the start or end of a shown line.
std::string UnwrapLines(std::string_view text);

// Whether Trim(MakePlainText(text, lineBreakTag)) is empty or "&nbsp;".
bool ShowsOnlyBlank(std::string_view text, std::string_view lineBreakTag);
// Text is "&nbsp;" when nothing visible is left of it.
void ClearIfBlank(std::string& text, std::string_view lineBreakTag);

// Every what (any letter case) in out from index from on written as with,
// as ReplaceAllCI would, in place: the two are of a length.
void ReplaceSameLengthCI(std::string& out, size_t from, std::string_view what, std::string_view with);

// When an item stops being shown. A duration that no reader could work out
// (NoTimeValue) gets the fallback length of the last item of a script, not
// a start half a billion milliseconds back.
int32_t ShownEndTime(const TScriptItem& item);

}  // namespace lanternix
