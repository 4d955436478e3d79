// --check during a conversion: the findings of each output, from the
// document it is written from, so that the file is not read a second time.
#pragma once

#include <cstdint>
#include <string>

#include "script/checks.h"
#include "script/script.h"

namespace lanternix {

// One warning or error (or info, as the rule's severity says) per finding,
// naming the output at path; classNo is the output's class, 0 or less for all.
void LogOutputFindings(TScript& doc, const TCheckProfile& profile, const std::string& path, int32_t classNo);

}  // namespace lanternix
