// The files a document's conversion writes: which formats, which classes,
// under which names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/inputs.h"
#include "frontend/settings.h"
#include "script/script.h"

namespace lanternix {

// One file to write: where, which format, how it is built.
struct TOutput {
  const TFormat* Format;
  std::string Path;
  TBuildFunction Build;
  int32_t ClassNo;
};

// The files the ticked formats make of the document read from source, in
// the order they are written: each format's output rule says which files
// its classes make, the settings' Place where they go and Name what they
// are called. Standard input's outputs are named "stdin".
std::vector<TOutput> PlanOutputs(const TScript& doc, const TSettings& settings, const TInputFile& source);

// --name's text: {stem}, {ext}, {lang}, {class} and {format} between
// literal texts. Nothing, with problem saying why, for a text that does not
// read, holds a "/", or names no field that every output has a value for.
std::optional<TNameTemplate> ReadNameTemplate(std::string_view text, std::string& problem);

// A file name the file system cannot hold (a long class name in it) keeps
// its start, whole characters only, and its extension; a hash of the whole
// name keeps the shortened names of different classes apart.
std::string FittedPath(const std::string& path);

}  // namespace lanternix
