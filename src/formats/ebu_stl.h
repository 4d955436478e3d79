// EBU STL (EBU Tech 3264): a 1,024-byte GSI block, then 128-byte TTI blocks
// of timed text in one of five character tables. Read and written as bytes.
#pragma once

#include <string>
#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadEBUSTL(TScript& script, std::string_view bytes, const TReadContext& context);
std::string BuildEBUSTL(const TScript& script, const TWriteOptions& options, int32_t classNo);
// How sure it is that the bytes begin an EBU STL file: the GSI's code page
// number and disk format code.
int ProbeEBUSTL(std::string_view head);

// Its row of the registry.
extern const TFormat kEBUSTLFormat;

}  // namespace lanternix
