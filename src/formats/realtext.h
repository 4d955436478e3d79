// RealText (.rt): a <window> whose <time begin=... end=...> tags time the text after them.
#pragma once

#include <string_view>

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadRealText(TScript& script, const TTextLines& lines, const TReadContext& context);
// Whether the start of a file looks like RealText: a <window> tag.
bool LooksLikeRealText(std::string_view head);
std::string BuildRealTextText(const TScript& script, const TWriteOptions& options, int32_t classNo);

}  // namespace lanternix
