// SAMI (.smi, .sami): a head with a CSS rule per caption class, then
// <SYNC Start=ms> blocks holding one <P Class=name> paragraph per class.
#pragma once

#include <string_view>

#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadSAMI(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is SAMI: a <SAMI> tag.
int ProbeSAMI(std::string_view head);
// One class through the timeline: a SYNC per segment. Empty without timed text.
std::string BuildSAMIText(const TScript& script, const TWriteOptions& options, int32_t classNo);
// Every class in one file, a SYNC per item.
std::string BuildSAMIMultiClassText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kSAMIFormat;

}  // namespace lanternix
