// Warnings that name entries: a retiming that clamps them, a writer that
// shows them in no entry. A whole film may give one each, so they are
// named up to a point and the rest counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/script.h"

namespace lanternix {

// An entry as the log names it: its number in the source, and a time as the
// log prints times.
std::string EntryAt(const TScriptItem& item, int32_t time);

// The items (indexes of timed texts, ascending) a writer showed in no entry
// of the output at path, one warning each.
std::vector<std::string> DroppedEntries(const TScript& script, const std::vector<int32_t>& dropped,
                                        const std::string& path);

void LogEntryWarnings(TScript& script, const std::vector<std::string>& warnings);

}  // namespace lanternix
