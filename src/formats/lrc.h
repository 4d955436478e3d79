// LRC lyrics (.lrc, .elrc): "[mm:ss.xx]" stamps before each line, ID tags
// such as "[ti:Title]" and "[offset:+250]".
#pragma once

#include <string>
#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadLRC(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is LRC: a line opening with a stamp or an ID tag.
int ProbeLRC(std::string_view head);
// One "[mm:ss.xx]" line per item, an empty stamp where a gap follows it.
std::string BuildLRCText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kLRCFormat;

}  // namespace lanternix
