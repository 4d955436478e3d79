// SubStation Alpha (.ssa): styles become the project defaults and group
// styles, Dialogue and Comment lines become items.
#pragma once

#include <string_view>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadSSA(TScript& script, const TTextLines& lines, const TReadContext& context);
// Whether the start of a file looks like SubStation Alpha of version 4: a
// "[Script Info]" or "[V4 Styles]" section; of version 4+ (ASS): its
// script type or its "[V4+ Styles]" section.
bool LooksLikeSSA(std::string_view head);
bool LooksLikeASS(std::string_view head);

}  // namespace lanternix
