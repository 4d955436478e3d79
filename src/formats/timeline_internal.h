// What the general writer and the SubRip writer share and nobody else needs.
#pragma once

#include <cstdint>
#include <string>

#include "script/script.h"

namespace lanternix {

// Whether BuildTimeLine takes the item's start and end as time points.
bool ChosenForTimeLine(const TScriptItem& item, TStatusSet statusSet, int32_t classNo);

// The whole SubRip file for one class (0 or less: all), merged or item by
// item as MergeSRTOverlaps says. Rebuilds TimeLine.
std::string BuildSRTText(TScript& script, int32_t classNo);

}  // namespace lanternix
