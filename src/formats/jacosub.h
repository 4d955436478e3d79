// JacoSub (.js, .jss): "start end directive {actor} text" event lines.
#pragma once

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadJacoSub(TScript& script, const TTextLines& lines, const TReadContext& context);

// Its row of the registry.
extern const TFormat kJacoSubFormat;

}  // namespace lanternix
