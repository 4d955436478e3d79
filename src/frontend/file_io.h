// The only place where the core touches files. Failures raise EFileError
// with a message naming the path and the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/output_file.h"

namespace lanternix {

constexpr uint64_t kNoSizeLimit = UINT64_MAX;

// The whole file, byte for byte. A file larger than maxSize is refused with
// EFileError, after at most maxSize bytes are read.
std::string ReadFileBytes(const std::string& path, uint64_t maxSize = kNoSizeLimit);
// Its first size bytes at most.
std::string ReadFileHead(const std::string& path, size_t size);

// A stream read to its end, or written whole: the command line's pipes.
// name stands for the stream in messages; a stream longer than maxSize is
// refused as a file is.
std::string ReadStreamBytes(int fd, const std::string& name, uint64_t maxSize = kNoSizeLimit);
void WriteStreamBytes(int fd, std::string_view bytes, const std::string& name);

// Writes text to a temporary file beside path and renames it over path
// once complete and on disk, so a failed or interrupted write leaves an
// earlier file intact (see TOutputFile).
void WriteFileAtomically(const std::string& path, std::string_view text, TOnInterrupt onInterrupt = TOnInterrupt::Stop,
                         uint64_t maxSize = kDefaultMaxOutputSize);

}  // namespace lanternix
