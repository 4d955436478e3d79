// Telling a file's format by the start of its text, for files whose name
// names no reader or the wrong one. Each reader that can be told so has a
// probe: how sure it is, from 0 (not this format) to 100 (certainly), that
// the first few kilobytes of the decoded text are of its format (of the
// bytes as they came, for a format read as bytes). The most sure reader
// takes the file, so no probe needs to know another format.
#pragma once

#include <cstddef>
#include <string_view>

#include "script/text.h"

namespace lanternix {

using TProbeFunction = int (*)(std::string_view head);

// The scores probes give: a format's own name or header line is certain,
// a structure only some formats have is likely, a line shape many share is
// a guess.
constexpr int kProbeCertain = 100;
constexpr int kProbeLikely = 80;
constexpr int kProbeGuess = 50;

// How much of a file's text the signatures are shown.
constexpr size_t kHeadSize = 4096;

// The start of a file, for the probes of both kinds of format: a UTF-8
// file's bytes are its text.
struct TFileHead {
  std::string_view Text;   // decoded, as the readers of text see it
  std::string_view Bytes;  // as they came; empty where no byte reader may take the file
};

// The lines of head, one after another, the last maybe cut short; false once none is left.
inline bool NextHeadLine(std::string_view& head, std::string_view& line) {
  if (head.empty()) return false;
  const size_t end = head.find_first_of("\r\n");
  line = head.substr(0, end);
  head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
  return true;
}

// The first line of head that holds more than blanks, trimmed.
inline std::string_view FirstTextLine(std::string_view head) {
  std::string_view line;
  while (NextHeadLine(head, line))
    if (!TrimView(line).empty()) return TrimView(line);
  return {};
}

// Whether a line of head, blanks trimmed, begins with prefix (any letter case).
inline bool SomeLineStartsWith(std::string_view head, std::string_view prefix) {
  std::string_view line;
  while (NextHeadLine(head, line))
    if (SameText(TrimView(line).substr(0, prefix.size()), prefix)) return true;
  return false;
}

}  // namespace lanternix
