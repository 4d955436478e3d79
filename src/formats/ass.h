// Advanced SubStation Alpha (v4+) output (.ass). Files of this version are
// read by LoadSSA (ssa_reader.h), which reads both versions.
#pragma once

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

// The header, every style in v4+ form, one Dialogue line per Text item of classNo (and a Comment
// line per SubStation comment).
std::string BuildASSText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kASSFormat;

}  // namespace lanternix
