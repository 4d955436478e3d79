// ZeroG (.zeg): "E unused start end style {speaker} text" event lines.
#pragma once

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadZeroG(TScript& script, const TTextLines& lines, const TReadContext& context);

// Its row of the registry.
extern const TFormat kZeroGFormat;

}  // namespace lanternix
