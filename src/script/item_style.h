// What an item's own style does to its whole text, for the formats that
// have no styles of their own to name: a scene of thoughts in an italic
// SubStation style stays in italics in SubRip, WebVTT and SAMI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/records.h"

namespace lanternix {

class TScript;

// The bold, italics, underline and strike-through (kFontBold...) of the item's own style:
// its own placement's, or its SubStation style's. The project's defaults
// are no file's text, and give none.
uint8_t ItemFontStyle(const TScript& script, const TScriptItem& item);

// The item's text within the tags of its style, in scratch where there are
// any; the text itself where there are none.
std::string_view StyledText(const TScript& script, const TScriptItem& item, std::string& scratch);

}  // namespace lanternix
