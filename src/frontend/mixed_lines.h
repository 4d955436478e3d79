// A file guessed in a one-byte code page may hold lines in UTF-8: files
// joined from several sources, or edited in a UTF-8 editor. A line of a
// one-byte code page is next to never valid UTF-8 by chance: its letters
// would all have to pair as lead and trail bytes. So such a line is read as
// UTF-8 and the rest in the code page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/text_encoding.h"

namespace lanternix {

struct TSpan {
  size_t Start, End;
};

// The lines of bytes that are UTF-8 beyond ASCII, each without its line
// end. A CR and an LF each end a line here: a CR LF has an empty one
// between them.
std::vector<TSpan> Utf8Lines(std::string_view bytes);

// The bytes without those lines, the line ends of every line kept.
std::string WithoutLines(std::string_view bytes, const std::vector<TSpan>& lines);

// The code-page lines are decoded in one go and the UTF-8 lines put back
// between them. Nothing where the code page does not keep each line end.
std::optional<TDecodedText> DecodeMixedLines(std::string_view bytes, const std::vector<TSpan>& utf8Lines,
                                             const std::string& codePageLines, const std::string& codePage);

}  // namespace lanternix
