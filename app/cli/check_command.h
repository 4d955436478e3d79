// lanternix check [options] FILE...: each file read as a conversion reads
// it, and what the profile's rules find in it printed at its entry.
#pragma once

#include <string>
#include <vector>

#include "script/checks.h"

namespace lanternix::cli {

// argv[0] is "check". 0: no finding of severity error, 1: some, or a file
// that could not be read; 2: bad usage.
int RunCheck(int argc, char** argv);

// A finding as a line of JSON Lines.
std::string FindingJson(const std::string& file, const TFinding& finding);

}  // namespace lanternix::cli
