// Sasami 2000 (.s2k) output: player commands and text lines, one block per subtitle.
#pragma once

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

std::string BuildS2KText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kS2KFormat;

}  // namespace lanternix
