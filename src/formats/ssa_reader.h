// SubStation Alpha (.ssa): styles become the project defaults and group
// styles, Dialogue and Comment lines become items.
#pragma once

#include <string_view>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadSSA(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is SubStation Alpha of version 4: a
// "[Script Info]" or "[V4 Styles]" section; of version 4+ (ASS), surer: its
// script type or its "[V4+ Styles]" section.
int ProbeSSA(std::string_view head);
int ProbeASS(std::string_view head);

}  // namespace lanternix
