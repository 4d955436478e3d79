// Lanternix native script (.lnx): one "[#KIND]" block of Key=Value lines
// per item, carrying every field by name.
#pragma once

#include <string_view>

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadLNX(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is a Lanternix script: its first line
// opens the script.
int ProbeLNX(std::string_view head);
std::string BuildLNXText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kLNXFormat;

}  // namespace lanternix
