// RealText (.rt): a <window> whose <time begin=... end=...> tags time the text after them.
#pragma once

#include <string_view>

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadRealText(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is RealText: a <window> tag.
int ProbeRealText(std::string_view head);
std::string BuildRealTextText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kRealTextFormat;

}  // namespace lanternix
