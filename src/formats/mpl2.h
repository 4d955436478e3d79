// MPL2: "[start][end]text" lines in tenths of a second.
#pragma once

#include "formats/format.h"

namespace lanternix {

void LoadMPL2(TScript& script, const TStringList& lines, const TReadContext& context);

}  // namespace lanternix
