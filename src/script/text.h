// Byte-string helpers shared by the readers and writers. Texts are 8-bit
// byte strings; letter case is ASCII case. Positions count from 1, 0 = none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/byte_scan.h"
#include "script/records.h"

namespace lanternix {

// Blanks and control characters: what trimming removes.
inline bool IsTrimmedChar(char c) { return static_cast<unsigned char>(c) <= 32; }
// Removes characters of code 32 or less from both ends.
std::string Trim(std::string_view s);
// The same without a copy. Inline, as SameText: readers and writers ask
// them of every line and every tag.
inline std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsTrimmedChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimmedChar(s.back())) s.remove_suffix(1);
  return s;
}
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
inline char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Whether a and b are the same but for ASCII letter case.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  return true;
}

// Where pattern first begins at or after from (0-based), ignoring letter
// case, without copying the text; npos when nowhere.
size_t FindCI(std::string_view text, std::string_view pattern, size_t from = 0);
// Position of the first Pattern that begins at or after Start (below 1 counts as 1).
int32_t PosFrom(std::string_view pattern, std::string_view text, int32_t start = 1);
// The same, ignoring letter case, without copying the text.
int32_t PosFromCI(std::string_view pattern, std::string_view text, int32_t start = 1);
// The characters from position start (1-based), count of them, clipped to the text.
std::string Copy(std::string_view text, int32_t start, int32_t count);

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);
std::string ReplaceAllCI(std::string_view text, std::string_view what, std::string_view with);
// The same on the text itself: in place, without a copy, when what and with are as long.
void ReplaceAllCIInPlace(std::string& text, std::string_view what, std::string_view with);
// Trim on the text itself.
void TrimInPlace(std::string& text);

// Optional leading blanks, an optional sign, decimal digits, within int32.
bool TryStrToInt(std::string_view s, int32_t& value);
// As TryStrToInt, raising EConvertError for a text that is not an integer.
int32_t StrToInt(std::string_view s);
// The integer a text holds, or fallback.
int32_t StrToIntDef(std::string_view s, int32_t fallback);

// "1 line", "2 lines": a count and its noun, plural with an s.
std::string Counted(int64_t count, std::string_view noun);

// What follows the last "/" of a path: the file's name.
std::string FileNamePart(std::string_view path);

// Splits at CR LF, CR or LF. A final line end adds no empty line.
TStringList SplitLines(std::string_view text);
// The same lines as views into the text.
std::vector<std::string_view> SplitLineViews(std::string_view text);

// The length of the tag the "<" at text[at] opens, or 0 where that "<" is a
// letter: a tag is "<", an optional "/", a tag name the formats use (or a
// WebVTT timestamp) and a ">" before any other "<" and the line's end.
size_t TagLengthAt(std::string_view text, size_t at);
// Drops every tag, as TagLengthAt finds them; a "<" that opens none stays.
std::string StripTags(std::string_view text);

// The plain text of a marked-up text, in one pass and in pieces: onText(run)
// for each run of its letters, onBreak() for each line-break tag (any case,
// found before any tag). Tags are left out; a "<" that opens none is a letter.
template <class TOnText, class TOnBreak>
void WalkPlainText(std::string_view text, std::string_view lineBreakTag, TOnText&& onText, TOnBreak&& onBreak) {
  const char breakStart = lineBreakTag.empty() ? '<' : lineBreakTag.front();
  size_t from = 0;  // the start of the run not yet given
  for (size_t i = FindEither(text, '<', breakStart); i != std::string_view::npos;
       i = FindEither(text, '<', breakStart, i)) {
    size_t skip = 0;
    const bool isBreak = !lineBreakTag.empty() && SameText(text.substr(i, lineBreakTag.size()), lineBreakTag);
    if (isBreak) skip = lineBreakTag.size();
    else if (text[i] == '<') skip = TagLengthAt(text, i);
    if (skip == 0) {
      ++i;
      continue;
    }
    if (i > from) onText(text.substr(from, i - from));
    if (isBreak) onBreak();
    from = i += skip;
  }
  if (from < text.size()) onText(text.substr(from));
}
// "&lt;", "&gt;", "&amp;" and "&quot;" (any case) as the letters they
// stand for, in one pass: "&amp;lt;" is "&lt;". For formats without entities.
std::string DecodeTextEntities(std::string_view text);
// Characters of UTF-8 text: the bytes that do not continue a sequence.
size_t CodePointCount(std::string_view text);
// Line-break tags (any case) become CR LF, and tags are dropped, as WalkPlainText walks.
std::string MakePlainText(std::string_view text, std::string_view lineBreakTag = "<BR>");
// 0x00BBGGRR as six upper-case hex digits RRGGBB.
std::string ColorToHex(uint32_t value);

}  // namespace lanternix
