// SBV (YouTube's SubViewer): "0:00:01.000,0:00:02.500" time lines, each
// followed by its text lines, cues separated by blank lines.
#pragma once

#include <string>
#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadSBV(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is SBV: after blank and "[...]"
// header lines, a time line with millisecond fractions.
int ProbeSBV(std::string_view head);
// SubRip's entries (one per segment of the timeline, or per item without
// merging) in SBV's form, untimed ones with the placeholder times.
std::string BuildSBVText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kSBVFormat;

}  // namespace lanternix
