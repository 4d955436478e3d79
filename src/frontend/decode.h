// Bytes to the UTF-8 lines every text reader is given, whatever the file's
// encoding was; the encoding found goes on to the outputs written "as the
// source". A byte reader's file skips this stage.
#pragma once

#include <string>

#include "script/script.h"
#include "script/text_lines.h"

namespace lanternix {

struct TSourceEncoding {
  std::string Encoding = "UTF-8";
  bool Marked = false;  // read by its byte-order mark
};

// A file a byte reader takes is never decoded: its text outputs written "as
// the source" are UTF-8, the document's own encoding, without a mark.
inline const TSourceEncoding kUndecodedSource{};

struct TDecodedSource {
  TTextLines Lines;
  TSourceEncoding Source;
};

// The chosen encoding, or the bytes' own when none is chosen. What the
// decoding found worth saying goes to the document's log; raises
// EEncodingError for an encoding that is not known.
TDecodedSource DecodeSource(std::string bytes, const std::string& chosenEncoding, TScript& doc);

// The start of the text, as the readers' probes look at it.
std::string HeadOf(const TTextLines& lines);

}  // namespace lanternix
