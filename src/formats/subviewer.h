// SubViewer 2: an "[INFORMATION]" header, then "00:00:01.00,00:00:02.00"
// time lines, each followed by its text lines.
#pragma once

#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadSubViewer(TScript& script, const TTextLines& lines, const TReadContext& context);
// Whether the start of a file looks like SubViewer 2: a time line comes
// after nothing but blank and "[...]" header lines.
bool LooksLikeSubViewer(std::string_view head);

}  // namespace lanternix
