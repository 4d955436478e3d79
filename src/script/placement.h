// Where a text sits on the screen, told as the numpad numbers it: 1 bottom
// left, 2 bottom centre, 5 the middle, 8 top centre, 9 top right. It is how
// SubStation's "\an" codes say it, and every format's placement can be told
// in it. SubRip files carry those codes too, in override blocks ("{\an8}"),
// which only SubStation renderers read: other formats take the place from
// them and show none of their text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "script/records.h"

namespace lanternix {

class TScript;

// Where a text goes when nothing places it.
constexpr int kBottomCenter = 2;

// The anchor of a placement; a free placement counts as bottom, justified as centred.
int AnchorOf(const TSubTextFormatting& format);
// The placement's alignment set to the anchor (1..9).
void PlaceAt(int anchor, TSubTextFormatting& format);
// Rows from the bottom (0 bottom, 1 middle, 2 top) and columns from the left (0..2) of an anchor.
inline int AnchorRow(int anchor) { return (anchor - 1) / 3; }
inline int AnchorColumn(int anchor) { return (anchor - 1) % 3; }

// The length of the override block "{\...}" that opens at text[at], or 0.
size_t OverrideBlockLengthAt(std::string_view text, size_t at);
// The anchor the first "\an" code (or SubStation's older "\a") of the
// text's override blocks asks for; 0 where none places it.
int OverrideAnchor(std::string_view text);
// A point of the frame, in the units of the file that gave it.
struct TFramePoint {
  double X = 0, Y = 0;
};
// The point the first "\pos(x,y)" code of the text's override blocks asks for.
std::optional<TFramePoint> OverridePosition(std::string_view text);
// The text without its override blocks.
std::string WithoutOverrideBlocks(std::string_view text);

// Where an item goes: the "\an" code of its text (SubRip files place their
// entries so), else its own placement or its style's.
int ItemAnchor(const TScript& script, const TScriptItem& item);

}  // namespace lanternix
