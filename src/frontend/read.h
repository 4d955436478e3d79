// A file to the document, by the reader the settings, the file's name or
// its content choose: a text reader takes the decoded lines, a byte reader
// the bytes as they came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/settings.h"
#include "script/script.h"
#include "script/text_lines.h"

namespace lanternix {

// What a file gives its readers.
struct TSourceContent {
  std::string_view Bytes;             // as they came; empty where MayReadBytes said no
  const TTextLines* Lines = nullptr;  // decoded; nullptr where only a byte reader may take the file
  // Where the decoding's lines begin in the document's log: they go for a
  // byte reader, which never sees the decoded text.
  size_t DecodingLogStart = 0;
};

// Whether a byte reader may take the file: the one --from names, or one
// whose extension or probe knows it. Only then are its bytes worth keeping
// beside the decoded text.
bool MayReadBytes(const std::string& path, std::string_view bytes, const TSettings& settings);

// Reads into the document, which holds what the files before left it and
// what the decoding said. The reader --from names, or the one the file's
// extension names, or else the one its content looks like; standard input
// has no extension. Nothing is read, with a word in the log, when no reader
// fits. A reader's failure is logged; what it read so far stays. Returns
// the reader whose document stays, nullptr for none.
const TFormat* ReadDocument(TScript& doc, const TSourceContent& content, const std::string& path, int32_t number,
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
