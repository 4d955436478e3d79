// SubRip (.srt): numbered entries of a time line and text lines.
#pragma once

#include <string_view>

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadSRT(TScript& script, const TTextLines& lines, const TReadContext& context);
// Whether the start of a file looks like SubRip: a time line, a digit
// before its arrow; WebVTT, which has them too, begins with its name.
bool LooksLikeSRT(std::string_view head);
// One entry per segment of the timeline (or per item without merging), as plain text.
std::string BuildSRTText(const TScript& script, const TWriteOptions& options, int32_t classNo);

}  // namespace lanternix
