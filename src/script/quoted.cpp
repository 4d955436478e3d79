#include "script/quoted.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace lanternix {

namespace {

// The length of the UTF-8 sequence that starts at text[i], or 0 where none
// does: a stray continuation byte, an overlong lead (C0, C1), a lead past
// U+10FFFF, or a sequence cut short.
size_t SequenceLength(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

// How the character of that length at text[i] is shown, in escape: empty
// where it shows as itself.
void EscapeOf(std::string_view text, size_t i, size_t length, char (&escape)[8]) {
  const auto byte = static_cast<unsigned char>(text[i]);
  escape[0] = '\0';
  if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7F)))
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
}

// The text escaped, cut after limit characters shown.
std::string Shown(std::string_view text, size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit) + 8);
  size_t shown = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = SequenceLength(text, i);
    char escape[8];
    EscapeOf(text, i, length, escape);
    const std::string_view piece = escape[0] != '\0' ? std::string_view(escape) : text.substr(i, length);
    const size_t width = escape[0] != '\0' ? piece.size() : 1;
    if (shown + width > limit) return out + "…";
    out += piece;
    shown += width;
    i += std::max<size_t>(length, 1);
  }
  return out;
}

bool IsPlain(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

// Most messages are plain ASCII: they are given back as they are.
std::string EscapedControls(std::string_view text) {
  return IsPlain(text) ? std::string(text) : Shown(text, SIZE_MAX);
}

std::string QuotedInput(std::string_view text) { return Shown(text, kQuotedChars); }

}  // namespace lanternix
