// Between retiming and planning: the fixes --fix asks for, held to the
// profile's rules. A fix is made only where it leaves the cue within every
// rule it touches; a cue that cannot be fixed safely keeps its fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/settings.h"
#include "script/script.h"

namespace lanternix {

// Each fix is an info at its entry; how many were made.
int32_t FixDocument(TScript& doc, const TSettings& settings);

// The text's words in at most maxLines lines of at most width characters,
// the lines as even as they go and the lower ones the longer; nothing where
// they do not fit. Tags go with the word they touch.
std::optional<std::string> WrapText(std::string_view text, std::string_view lineBreakTag, size_t width,
                                    size_t maxLines);

}  // namespace lanternix
