// MPL2: "[start][end]text" lines in tenths of a second.
#pragma once

#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadMPL2(TScript& script, const TTextLines& lines, const TReadContext& context);
// Whether the start of a file looks like MPL2: its first line does.
bool LooksLikeMPL2(std::string_view head);

}  // namespace lanternix
