// The paths given to the files a run converts: a folder stands for the
// files under it that some reader takes, in name order.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/settings.h"

namespace lanternix {

// A file of the run.
struct TInputFile {
  std::string Path;    // as given, or the folder given joined with the names under it; "-": standard input
  std::string Folder;  // the folder given that it was found in; empty for a file given itself
};

// Why the paths given make no list: nothing is converted.
struct EInputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A path that is no folder, or any path without settings.Recursive, is
// taken as it is: its conversion says what is wrong with it. Under a folder
// given, hidden files and folders, the output folder and files no reader
// takes are left out; a linked folder is entered only with
// settings.FollowLinks, and no folder twice. A folder that cannot be read,
// or folders that hold no file to convert where nothing else is given,
// raise EInputError.
std::vector<TInputFile> ListInputs(const std::vector<std::string>& paths, const TSettings& settings);

}  // namespace lanternix
