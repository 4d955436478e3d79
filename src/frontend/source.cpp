#include "frontend/source.h"

#include <filesystem>
#include <system_error>

#include "frontend/file_io.h"

namespace lanternix {

std::string IFrontEnd::ReadStandardInput(uint64_t) { throw EFileError("Cannot read standard input: this front end has none"); }

void IFrontEnd::WriteStandardOutput(const std::string&) {
  throw EFileError("Cannot write standard output: this front end has none");
}

// A folder reaches this stage only where the command line was not asked to walk it.
std::string ReadSource(const std::string& path, uint64_t maxSize, IFrontEnd& ui) {
  if (path == kStandardStream) return ui.ReadStandardInput(maxSize);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw EFileError("Cannot read \"" + path + "\": it is a folder; add -r (--recursive) to convert the files in it");
  return ReadFileBytes(path, maxSize);
}

}  // namespace lanternix
