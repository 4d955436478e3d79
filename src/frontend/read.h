// Decoded lines to the document, by the reader the settings, the file's
// name or its content choose.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/settings.h"
#include "script/script.h"
#include "script/text_lines.h"

namespace lanternix {

// Reads into the document, which holds what the files before left it and
// what the decoding said. The reader --from names, or the one the file's
// extension names, or else the one its content looks like; standard input
// has no extension. Nothing is read, with a word in the log, when no reader
// fits. A reader's failure is logged; what it read so far stays.
void ReadDocument(TScript& doc, const TTextLines& lines, const std::string& path, int32_t number,
                  const TSettings& settings);

// Whether the document holds a subtitle with a time, as every file read in
// its own format does: a file of parse errors, an empty file or a web page
// gives none.
bool HasTimedSubtitle(const TScript& script);

// Whether some reader takes the file: its extension names one, or the start
// of its text looks like a format that is read. Only that start is read; a
// file that cannot be read is taken by its extension alone.
bool HasReader(const std::string& path);

}  // namespace lanternix
