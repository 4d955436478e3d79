// The conversions under the text encodings: UTF-8 checked and repaired,
// the bytes of an encoding to UTF-8 and back. What cannot be converted is
// replaced and counted; which encoding a file is in is decided elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanternix::transcode {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct TRepairCount {
  int64_t Count = 0;
  size_t FirstInput = 0;   // where the first bad sequence began in the input
  size_t FirstOutput = 0;  // and where its replacement went in the output

  void Add(size_t input, size_t output) {
    if (Count++ == 0) {
      FirstInput = input;
      FirstOutput = output;
    }
  }
};

// The offset of the first ill-formed UTF-8 sequence from from on, or npos.
size_t FirstInvalidUtf8(std::string_view text, size_t from = 0);

// Copies text with each ill-formed sequence from firstBad on replaced; one
// replacement stands for a sequence's longest ill-formed start.
std::string RepairUtf8(std::string_view text, size_t firstBad, std::string_view replacement,
                       TRepairCount& count);

// The bytes of encoding as UTF-8; each place the encoding does not allow
// becomes U+FFFD.
std::string ToUtf8(std::string_view bytes, const std::string& encoding, TRepairCount& count);

// UTF-8 text in encoding; each character it cannot hold becomes "?".
std::string FromUtf8(std::string_view text, const std::string& encoding, TRepairCount& count);

// Whether iconv converts between encoding and UTF-8 both ways.
bool CanConvert(const std::string& encoding);

// Whether encoding is a code page of one byte a character, each byte alone
// a whole one (windows-1252, KOI8-R; not Shift_JIS, not UTF-16).
bool IsSingleByte(const std::string& encoding);

}  // namespace lanternix::transcode
