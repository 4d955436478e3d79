// SubViewer 2: an "[INFORMATION]" header, then "00:00:01.00,00:00:02.00"
// time lines, each followed by its text lines.
#pragma once

#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadSubViewer(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is SubViewer 2: a time line comes
// after nothing but blank and "[...]" header lines.
int ProbeSubViewer(std::string_view head);

// Its row of the registry.
extern const TFormat kSubViewerFormat;

}  // namespace lanternix
