// WebVTT (.vtt, .webvtt): the "WEBVTT" line, a header, then cues of an
// optional identifier, a "start --> end [settings]" line and payload lines.
#pragma once

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadWebVTT(TScript& script, const TStringList& lines, const TReadContext& context);
// One cue per entry of the SubRip timeline, UTF-8 with LF line ends.
std::string BuildWebVTTText(const TScript& script, const TWriteOptions& options, int32_t classNo);

}  // namespace lanternix
