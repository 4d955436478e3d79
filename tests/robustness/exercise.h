// One reader fed arbitrary bytes, then every writer, then every output read
// back: the path shared by the fuzzers and the regression replay. Only the
// errors the core is allowed to raise (EScriptError and its kinds) are caught
// here; anything else escapes and counts as a fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/script.h"

namespace lanternix::robust {

struct TReaderEntry {
  const char* Name;       // srt, ssa, sami, realtext, lnx, jacosub, zerog
  const char* Extension;  // of the files it reads, lower-case, with the dot
  void (*Load)(TScript& script, const TStringList& lines);
};

const std::vector<TReaderEntry>& Readers();
// The entry of that name, or nullptr.
const TReaderEntry* FindReader(std::string_view name);
// The reader of a file name's extension (any case), or nullptr.
const TReaderEntry* ReaderForFile(std::string_view fileName);

// Reads bytes with reader, writes the document in every output format into
// outDir (an existing, writable directory), and reads each output back with
// the reader of its format.
void ReadAndWriteAll(const TReaderEntry& reader, std::string_view bytes, const std::string& outDir);

}  // namespace lanternix::robust
