// The failures the document raises. Each message is meant for the user's log.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lanternix {

struct EScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A text that had to be a number, a date or a time and is not.
struct EConvertError : EScriptError {
  using EScriptError::EScriptError;
};

// Time arithmetic left the signed 32-bit range.
struct EOverflowError : EScriptError {
  using EScriptError::EScriptError;
};

// A 201st class, actor or group.
struct ETableFullError : EScriptError {
  using EScriptError::EScriptError;
};

// A file that cannot be read, created or written.
struct EFileError : EScriptError {
  using EScriptError::EScriptError;
};

// An output that would grow beyond the run's size limit. Writers that build
// their text in memory check as they go, before it grows any further.
struct EOutputTooLarge : EScriptError {
  using EScriptError::EScriptError;
};

inline void CheckOutputSize(uint64_t size, uint64_t limit) {
  if (size > limit)
    throw EOutputTooLarge("the output would be larger than the limit of " + std::to_string(limit) + " bytes");
}

}  // namespace lanternix
