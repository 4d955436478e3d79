// SubRip (.srt): numbered entries of a time line and text lines.
#pragma once

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadSRT(TScript& script, const TStringList& lines, const TReadContext& context);
// One entry per segment of the timeline (or per item without merging), as plain text.
std::string BuildSRTText(const TScript& script, const TWriteOptions& options, int32_t classNo);

}  // namespace lanternix
