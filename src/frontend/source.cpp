#include "frontend/source.h"

#include "frontend/file_io.h"

namespace lanternix {

std::string IFrontEnd::ReadStandardInput(uint64_t) { throw EFileError("Cannot read standard input: this front end has none"); }

void IFrontEnd::WriteStandardOutput(const std::string&) {
  throw EFileError("Cannot write standard output: this front end has none");
}

std::string ReadSource(const std::string& path, uint64_t maxSize, IFrontEnd& ui) {
  return path == kStandardStream ? ui.ReadStandardInput(maxSize) : ReadFileBytes(path, maxSize);
}

}  // namespace lanternix
