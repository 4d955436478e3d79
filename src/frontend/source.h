// The first step of a file's conversion: its bytes, from the file or from
// standard input, never more than the run allows.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/front_end.h"

namespace lanternix {

// Raises EFileError when the source cannot be read or is larger than maxSize.
std::string ReadSource(const std::string& path, uint64_t maxSize, IFrontEnd& ui);

}  // namespace lanternix
