// SubStation Alpha v4 output (.ssa).
#pragma once

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

// The header, the Default style and one per styled group, one Dialogue line per Text item of classNo.
std::string BuildSSAText(const TScript& script, const TWriteOptions& options, int32_t classNo);

}  // namespace lanternix
