// The registry's rows as --list-formats prints them: a table for people,
// JSON for programs. The README's table of formats is checked against it.
#pragma once

#include <string>

namespace lanternix::cli {

// Aligned columns: id, also (the aliases), name, extensions, read, write, notes.
std::string FormatTable();
// An array with one object per row: "id", "aliases", "name", "extensions", "read", "write", "notes".
std::string FormatJson();

}  // namespace lanternix::cli
