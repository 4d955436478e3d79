// Which reader a text's own look asks for, for a source with no name to
// go by: standard input.
#pragma once

#include "formats/registry.h"
#include "script/records.h"

namespace lanternix {

// The reader whose marks the first lines show, or nullptr.
const TFormat* GuessReaderFromContent(const TStringList& lines);

}  // namespace lanternix
