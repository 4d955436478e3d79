// SubViewer 2: an "[INFORMATION]" header, then "00:00:01.00,00:00:02.00"
// time lines, each followed by its text lines.
#pragma once

#include "formats/format.h"

namespace lanternix {

void LoadSubViewer(TScript& script, const TStringList& lines, const TReadContext& context);

}  // namespace lanternix
