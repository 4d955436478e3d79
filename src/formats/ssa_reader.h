// SubStation Alpha (.ssa): styles become the project defaults and group
// styles, Dialogue and Comment lines become items.
#pragma once

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadSSA(TScript& script, const TStringList& lines, const TReadContext& context);

}  // namespace lanternix
