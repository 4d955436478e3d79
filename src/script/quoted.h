// How a message shows what it quotes of a file, a name or a command line:
// a text from outside may hold terminal escapes (ESC ] 0 ; ... BEL retitles
// a terminal, ESC [ 2 J clears it) and "lines" of megabytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lanternix {

// The characters of a quote shown, escapes counted as what they show.
constexpr size_t kQuotedChars = 80;

// The text with its control characters escaped: C0 ones and DEL as \x1B,
// C1 ones as \u009B, and bytes that are no UTF-8 as \xFF. The log does this
// to every message, so that no input reaches a terminal as a command.
std::string EscapedControls(std::string_view text);

// What a message quotes of an input: escaped as above and cut after
// kQuotedChars characters, whole ones, with "…" where it was cut.
std::string QuotedInput(std::string_view text);

}  // namespace lanternix
