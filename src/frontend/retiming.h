// Between reading and writing, so that every output gets the same times.
#pragma once

#include "frontend/settings.h"
#include "script/script.h"

namespace lanternix {

// Moves and rescales every time as the settings ask, with a word for each
// time that had to be clamped. Unretimed outputs would pass for retimed
// ones: a retiming that does not read fails the file, and false says so.
bool RetimeDocument(TScript& doc, const TSettings& settings);

}  // namespace lanternix
