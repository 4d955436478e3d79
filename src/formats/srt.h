// SubRip (.srt): numbered entries of a time line and text lines.
#pragma once

#include <string_view>

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadSRT(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is SubRip: a time line, a digit
// before its arrow, is a guess (WebVTT has them too).
int ProbeSRT(std::string_view head);
// One entry per segment of the timeline (or per item without merging), as plain text.
std::string BuildSRTText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kSRTFormat;

}  // namespace lanternix
