// Byte searches sixteen or eight bytes a step, for the short texts of
// subtitle lines, where memchr's start-up per call costs more than it saves.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
#ifdef __SSE2__
  const __m128i as = _mm_set1_epi8(a), bs = _mm_set1_epi8(b);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const int marks = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, as), _mm_cmpeq_epi8(bytes, bs)));
    if (marks != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(marks)));
  }
#endif
  for (; i + 8 <= text.size(); i += 8) {
    const uint64_t word = LoadWord(text.data() + i);
    if (const uint64_t marks = BytesEqual(word, a) | BytesEqual(word, b)) return i + FirstMarkedByte(marks);
  }
  for (; i < text.size(); ++i)
    if (text[i] == a || text[i] == b) return i;
  return std::string_view::npos;
}

// How many line ends text holds: each LF, and each CR not followed by an LF.
inline size_t CountLineEnds(std::string_view text) {
  size_t count = 0, i = 0;
#ifdef __SSE2__
  // Sixteen bytes a step, the line ends of each byte position summed in its
  // lane (at most 255 steps before the lanes are added up); each step looks
  // one byte ahead, for the LF after a CR.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  while (i + 17 <= text.size()) {
    __m128i lanes = _mm_setzero_si128();
    for (int steps = 0; steps < 255 && i + 17 <= text.size(); ++steps, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 1));
      const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(bytes, cr));
      lanes = _mm_sub_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), loneCr));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < text.size(); ++i)
    count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  return count;
}

// How many lines SplitLineViews finds in text: one per line end, and one for
// a last line without its line end.
inline size_t CountLines(std::string_view text) {
  return CountLineEnds(text) + (!text.empty() && text.back() != '\n' && text.back() != '\r');
}

// Where the line after the line end at end (a CR or an LF of text) begins:
// a CR LF is one line end.
inline size_t AfterLineEnd(std::string_view text, size_t end) {
  return end + 1 + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n');
}

// add(start, size) for each line of text, split at CR LF, CR or LF; a line
// end at the very end adds no empty line. The CRs and LFs are found sixteen
// bytes a step where the machine can: a film's lines are short, and a
// search per line costs more than the line.
template <class TAdd>
void ForEachLine(std::string_view text, TAdd&& add) {
  size_t start = 0;  // of the line being read
  const auto lineEnd = [&](size_t at) {
    if (at < start) return;  // the LF of a CR LF, taken with its CR
    add(start, at - start);
    start = AfterLineEnd(text, at);
  };
  size_t i = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
    for (auto ends = static_cast<unsigned>(_mm_movemask_epi8(found)); ends != 0; ends &= ends - 1)
      lineEnd(i + static_cast<size_t>(std::countr_zero(ends)));
  }
#endif
  for (; i < text.size(); ++i)
    if (text[i] == '\n' || text[i] == '\r') lineEnd(i);
  if (start < text.size()) add(start, text.size() - start);
}

// Whether every line end of text is a CR LF (a text without any is so).
inline bool AllLineEndsCrLf(std::string_view text) {
  const auto bad = [text](size_t i) {
    return (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ||
           (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  };
  size_t i = 0;
#ifdef __SSE2__
  if (!text.empty() && bad(0)) return false;
  // Each step looks one byte behind, for the CR before an LF, and one ahead.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (i = 1; i + 17 <= text.size(); i += 16) {
    const auto at = [&text](size_t from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from)); };
    const __m128i bytes = at(i);
    const __m128i loneLf = _mm_andnot_si128(_mm_cmpeq_epi8(at(i - 1), cr), _mm_cmpeq_epi8(bytes, lf));
    const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(at(i + 1), lf), _mm_cmpeq_epi8(bytes, cr));
    if (_mm_movemask_epi8(_mm_or_si128(loneLf, loneCr)) != 0) return false;
  }
  if (text.empty()) return true;
#endif
  for (; i < text.size(); ++i)
    if (bad(i)) return false;
  return true;
}

// The first CR or LF at or after from (0-based); the text's size when none is.
inline size_t FindLineEnd(std::string_view text, size_t from) {
  const size_t end = FindEither(text, '\n', '\r', from);
  return end == std::string_view::npos ? text.size() : end;
}

// text.find(c, from).
inline size_t FindByte(std::string_view text, char c, size_t from = 0) { return FindEither(text, c, c, from); }

}  // namespace lanternix
