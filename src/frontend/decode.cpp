#include "frontend/decode.h"

#include <utility>

#include "formats/signature.h"
#include "frontend/text_encoding.h"
#include "script/text.h"

namespace lanternix {

namespace {

// One line for every file not read as plain UTF-8, so that a wrong guess
// shows and can be overridden. The encoding found is what was expected, an
// info; bytes it could not read change the text, a warning.
void LogDecoding(TScript& script, const TDecodedText& decoded) {
  const bool plain = decoded.Encoding == "UTF-8" && decoded.Decision != TEncodingDecision::Detected;
  if (!plain) script.LogInfo("Read as " + decoded.Encoding + " (" + DecisionName(decoded.Decision) + ")");
  if (decoded.InvalidCount > 0)
    script.LogWarning(Counted(decoded.InvalidCount, "byte sequence") + " invalid in " + decoded.Encoding +
                      " read as U+FFFD, the first in line " + std::to_string(decoded.FirstInvalidLine));
  if (decoded.Utf8LineCount > 0)
    script.LogWarning(Counted(decoded.Utf8LineCount, "line") + " in UTF-8 read as UTF-8, not " + decoded.Encoding +
                      ", the first in line " + std::to_string(decoded.FirstUtf8Line));
}

}  // namespace

TDecodedSource DecodeSource(std::string bytes, const std::string& chosenEncoding, TScript& doc) {
  TDecodedText decoded = DecodeText(std::move(bytes), chosenEncoding);
  LogDecoding(doc, decoded);
  return {TTextLines::Split(std::move(decoded.Text)),
          {decoded.Encoding, decoded.Decision == TEncodingDecision::ByteOrderMark}};
}

std::string HeadOf(const TTextLines& lines) {
  std::string head;
  TTextLines::TWalk walk = lines.Walk();
  for (std::string_view line; head.size() < kHeadSize && walk.Next(line);) {
    head.append(line, 0, kHeadSize - head.size());
    head += '\n';
  }
  return head;
}

}  // namespace lanternix
