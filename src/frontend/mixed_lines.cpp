#include "frontend/mixed_lines.h"

#include <algorithm>

#include "frontend/transcode.h"
#include "script/byte_scan.h"

namespace lanternix {

namespace {

using transcode::TRepairCount;

// Whether a line holds UTF-8 beyond ASCII and nothing that is not UTF-8.
bool IsUtf8Line(std::string_view line) {
  const auto high = std::find_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return high != line.end() &&
         transcode::FirstInvalidUtf8(line, static_cast<size_t>(high - line.begin())) == std::string_view::npos;
}

size_t LineEndBytes(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r'));
}

// Just past the count-th line-end byte of text from at.
size_t AfterLineEnds(std::string_view text, size_t at, size_t count) {
  for (; count > 0; --count) at = FindEither(text, '\n', '\r', at) + 1;
  return at;
}

}  // namespace

// The lines of bytes that are UTF-8, each without its line end. A CR and an
// LF each end a line here: a CR LF has an empty one between them.
std::vector<TSpan> Utf8Lines(std::string_view bytes) {
  std::vector<TSpan> lines;
  for (size_t start = 0;;) {
    const size_t end = std::min(FindEither(bytes, '\n', '\r', start), bytes.size());
    if (IsUtf8Line(bytes.substr(start, end - start))) lines.push_back({start, end});
    if (end == bytes.size()) return lines;
    start = end + 1;
  }
}

std::string WithoutLines(std::string_view bytes, const std::vector<TSpan>& lines) {
  std::string rest;
  size_t from = 0;
  for (const TSpan& line : lines) {
    rest.append(bytes.substr(from, line.Start - from));
    from = line.End;
  }
  return rest.append(bytes.substr(from));
}

std::optional<TDecodedText> DecodeMixedLines(std::string_view bytes, const std::vector<TSpan>& utf8Lines,
                                             const std::string& codePageLines, const std::string& codePage) {
  TRepairCount count;
  const std::string decoded = transcode::ToUtf8(codePageLines, codePage, count);
  if (LineEndBytes(decoded) != LineEndBytes(codePageLines)) return std::nullopt;
  TDecodedText result;
  std::string& out = result.Text;
  out.reserve(decoded.size() + bytes.size() - codePageLines.size());
  size_t from = 0, at = 0, firstInvalid = 0, firstUtf8 = 0;
  // The decoded text of bytes[from, upTo), which are code-page lines and line ends.
  const auto appendDecoded = [&](size_t upTo) {
    const size_t decodedEnd = upTo == bytes.size()
                                  ? decoded.size()
                                  : AfterLineEnds(decoded, at, LineEndBytes(bytes.substr(from, upTo - from)));
    if (count.Count > 0 && count.FirstOutput >= at && count.FirstOutput < decodedEnd)
      firstInvalid = out.size() + count.FirstOutput - at;
    out.append(decoded, at, decodedEnd - at);
    at = decodedEnd;
  };
  for (const TSpan& line : utf8Lines) {
    appendDecoded(line.Start);
    if (&line == &utf8Lines.front()) firstUtf8 = out.size();
    out.append(bytes.substr(line.Start, line.End - line.Start));
    from = line.End;
  }
  appendDecoded(bytes.size());
  result.Encoding = codePage;
  result.Decision = TEncodingDecision::Detected;
  result.InvalidCount = count.Count;
  if (count.Count > 0) result.FirstInvalidLine = LineNumberAt(out, firstInvalid);
  result.Utf8LineCount = static_cast<int64_t>(utf8Lines.size());
  result.FirstUtf8Line = LineNumberAt(out, firstUtf8);
  return result;
}

}  // namespace lanternix
