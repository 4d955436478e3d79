// MPL2: "[start][end]text" lines in tenths of a second.
#pragma once

#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadMPL2(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is MPL2: its first line is an MPL2 line.
int ProbeMPL2(std::string_view head);

// Its row of the registry.
extern const TFormat kMPL2Format;

}  // namespace lanternix
