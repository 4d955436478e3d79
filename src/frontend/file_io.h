// The only place where the core touches files. Failures raise EFileError
// with a message naming the path and the reason.
#pragma once

#include <string>

namespace lanternix {

// The whole file, byte for byte.
std::string ReadFileBytes(const std::string& path);

// Writes text to a temporary file beside path and renames it over path
// once complete, so a failed write leaves an earlier file intact.
void WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace lanternix
