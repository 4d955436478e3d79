// One reader fed arbitrary bytes, then every writer, then every output read
// back: the path shared by the fuzzers and the regression replay. Only the
// errors the core is allowed to raise (EScriptError and its kinds) are caught
// here; anything else escapes and counts as a fault. Nothing touches files.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/registry.h"

namespace lanternix::robust {

// Reads bytes with the format's reader, builds the document in every output
// format for all classes, the first and the last, with the options given,
// and reads each all-class output back with the reader of its format.
// A shift moves every time first, as --shift does, up to the ends of the range.
void ReadAndWriteAll(const TFormat& reader, std::string_view bytes, const TWriteOptions& options = {},
                     int32_t shiftMs = 0);

}  // namespace lanternix::robust
