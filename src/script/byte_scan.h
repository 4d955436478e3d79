// Byte searches eight bytes a step, for the short texts of subtitle lines,
// where memchr's start-up per call costs more than it saves.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lanternix {

inline uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// 0x80 in each byte of the word that is c, 0 in the others (exact: no byte
// is marked for a neighbour's sake).
inline uint64_t BytesEqual(uint64_t word, char c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const uint64_t x = word ^ (0x0101010101010101 * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The byte of the lowest address among those marked by BytesEqual.
inline size_t FirstMarkedByte(uint64_t marks) {
  return static_cast<size_t>(std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                        : std::countl_zero(marks)) / 8;
}

// The first a or b at or after from, or npos.
inline size_t FindEither(std::string_view text, char a, char b, size_t from = 0) {
  size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    const uint64_t word = LoadWord(text.data() + i);
    if (const uint64_t marks = BytesEqual(word, a) | BytesEqual(word, b)) return i + FirstMarkedByte(marks);
  }
  for (; i < text.size(); ++i)
    if (text[i] == a || text[i] == b) return i;
  return std::string_view::npos;
}

// How many lines SplitLineViews finds in text: one per LF, per CR not
// followed by an LF, and one for a last line without its line end.
inline size_t CountLines(std::string_view text) {
  size_t count = 0, i = 0;
  // Each step looks one byte ahead, for the LF after a CR.
  for (; i + 9 <= text.size(); i += 8) {
    const uint64_t word = LoadWord(text.data() + i);
    const uint64_t ends = BytesEqual(word, '\n') | (BytesEqual(word, '\r') & ~BytesEqual(LoadWord(text.data() + i + 1), '\n'));
    // One bit per line end, summed by a multiply: the machine may have no
    // instruction that counts bits.
    count += static_cast<size_t>(((ends >> 7) * 0x0101010101010101) >> 56);
  }
  for (; i < text.size(); ++i)
    count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  return count + (!text.empty() && text.back() != '\n' && text.back() != '\r');
}

// text.find(c, from).
inline size_t FindByte(std::string_view text, char c, size_t from = 0) { return FindEither(text, c, c, from); }

}  // namespace lanternix
