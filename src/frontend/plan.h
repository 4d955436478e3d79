// The files a document's conversion writes: which formats, which classes,
// under which names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The files the ticked formats make of the document read from the file
// named name, in the order they are written: each format's output rule
// says which files its classes make.
std::vector<TOutput> PlanOutputs(const TScript& doc, const TSettings& settings, const std::string& name);

// A file name the file system cannot hold (a long class name in it) keeps
// its start, whole characters only, and its extension; a hash of the whole
// name keeps the shortened names of different classes apart.
std::string FittedPath(const std::string& path);

}  // namespace lanternix
