// WebVTT (.vtt, .webvtt): the "WEBVTT" line, a header, then cues of an
// optional identifier, a "start --> end [settings]" line and payload lines.
#pragma once

#include <string>
#include <string_view>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadWebVTT(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is WebVTT: its first line names it.
int ProbeWebVTT(std::string_view head);
// One cue per entry of the SubRip timeline, UTF-8 with LF line ends.
std::string BuildWebVTTText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kWebVTTFormat;

}  // namespace lanternix
