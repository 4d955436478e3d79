// Lanternix native script (.lnx): one "[#KIND]" block of Key=Value lines
// per item, carrying every field by name.
#pragma once

#include <string_view>

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadLNX(TScript& script, const TTextLines& lines, const TReadContext& context);
// Whether the start of a file looks like a Lanternix script: its first line
// opens the script.
bool LooksLikeLNX(std::string_view head);
std::string BuildLNXText(const TScript& script, const TWriteOptions& options, int32_t classNo);

}  // namespace lanternix
