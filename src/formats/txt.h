// A plain transcript: each cue's words on a line of their own, no times, no
// markup; with a gap given, cues that follow closely run on as one paragraph.
#pragma once

#include <string>

#include "formats/format.h"

namespace lanternix {

std::string BuildTxtText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kTxtFormat;

}  // namespace lanternix
