/*
 * Byte-based string helpers: searching, trimming, replacing, reading integers, splitting lines and
 * recognising markup tags. FindCI carries the searches that ignore case, and the replacing
 * functions build on it or on find. PosFrom, PosFromCI and Copy count positions from 1, with 0 for
 * not found, and ToPos and FromPos translate between that and the offsets from 0 used elsewhere.
 * StripTags and MakePlainText share WalkPlainText and differ in what they do at a line break.
 */
#include "script/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "script/byte_scan.h"
#include "script/errors.h"
#include "script/quoted.h"

namespace lanternix {

namespace {

int32_t ToPos(size_t found) {
  return found == std::string_view::npos ? 0 : static_cast<int32_t>(found + 1);
}

// A start below 1 means the beginning of the text.
size_t FromPos(int32_t start) { return start < 1 ? 0 : static_cast<size_t>(start - 1); }

}  // namespace

size_t FindCI(std::string_view text, std::string_view pattern, size_t from) {
  // An empty pattern matches where the search starts, the end of the text included.
  if (pattern.empty()) return from <= text.size() ? from : std::string_view::npos;
  // The sizes are compared first, since the unsigned subtraction would wrap for a pattern longer
  // than the text.
  if (pattern.size() > text.size() || from > text.size() - pattern.size()) return std::string_view::npos;
  const char lower = LowerChar(pattern[0]);
  const char upper = UpperChar(pattern[0]);
  const size_t last = text.size() - pattern.size();
  // A first character without case ("<", "[") is found by memchr, the fastest over long stretches.
  const auto next = [&](size_t at) {
    // Both branches give text.size() when nothing is found, which is past last and so ends the
    // loop below.
    if (lower != upper) return std::min(FindEither(text, lower, upper, at), text.size());
    const void* found = std::memchr(text.data() + at, lower, text.size() - at);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
  };
  // Up to last a whole pattern still fits, so text[i + k] stays inside the text.
  for (size_t i = next(from); i <= last; i = next(i + 1)) {
    // The first character has already been matched by next.
    size_t k = 1;
    while (k < pattern.size() && LowerChar(text[i + k]) == LowerChar(pattern[k])) ++k;
    if (k == pattern.size()) return i;
  }
  return std::string_view::npos;
}

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmedChar(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsTrimmedChar(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperChar(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

int32_t PosFrom(std::string_view pattern, std::string_view text, int32_t start) {
  size_t from = FromPos(start);
  // Unlike FindCI, an empty pattern is never found here.
  if (from > text.size() || pattern.empty()) return 0;
  return ToPos(text.find(pattern, from));
}

int32_t PosFromCI(std::string_view pattern, std::string_view text, int32_t start) {
  size_t from = FromPos(start);
  if (from > text.size() || pattern.empty()) return 0;
  return ToPos(FindCI(text, pattern, from));
}

std::string Copy(std::string_view text, int32_t start, int32_t count) {
  size_t from = FromPos(start);
  if (from >= text.size() || count <= 0) return {};
  // A count reaching past the end is cut to what is there.
  return std::string(text.substr(from, static_cast<size_t>(count)));
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  // An empty pattern would match without moving on, and the loop would never end.
  if (what.empty()) return std::string(text);
  std::string r;
  size_t at = 0;
  // The search goes on in the source after each match, so inserted text is not searched again:
  // "aa" to "a" turns "aaaa" into "aa".
  for (size_t f; (f = text.find(what, at)) != std::string_view::npos; at = f + what.size()) {
    r.append(text.substr(at, f - at));
    r.append(with);
  }
  r.append(text.substr(at));
  return r;
}

std::string ReplaceAllCI(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(text);
  std::string r;
  size_t at = 0;
  for (size_t f; (f = FindCI(text, what, at)) != std::string_view::npos; at = f + what.size()) {
    r.append(text.substr(at, f - at));
    r.append(with);
  }
  r.append(text.substr(at));
  return r;
}

void ReplaceAllCIInPlace(std::string& text, std::string_view what, std::string_view with) {
  // Only equal sizes can be overwritten where they stand; any other size builds a new string.
  if (what.size() != with.size()) {
    text = ReplaceAllCI(text, what, with);
    return;
  }
  if (what.empty()) return;
  for (size_t f = FindCI(text, what, 0); f != std::string::npos; f = FindCI(text, what, f + what.size()))
    text.replace(f, with.size(), with);
}

void TrimInPlace(std::string& text) {
  const std::string_view kept = TrimView(text);
  const size_t from = static_cast<size_t>(kept.data() - text.data());
  // The tail is cut first, while from still counts from the old beginning. The offset was taken
  // before any erasing because kept points into text.
  text.erase(from + kept.size());
  text.erase(0, from);
}

// Accepts leading spaces and one sign, then digits to the very end, so a trailing space fails. On
// failure value is left as it was.
bool TryStrToInt(std::string_view s, int32_t& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Lets 2147483648 through, one above the largest int32_t, so that "-2147483648" can be read.
    // The check at each digit also keeps v from overflowing.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) v = -v;
  // Without a minus sign, 2147483648 is refused here.
  if (v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(std::string_view s) {
  int32_t v = 0;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + QuotedInput(s) + "' is not a valid integer value");
  return v;
}

int32_t StrToIntDef(std::string_view s, int32_t fallback) {
  int32_t v = 0;
  return TryStrToInt(s, v) ? v : fallback;
}

std::string Counted(int64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string FileNamePart(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path ending in a slash gives an empty name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The views point into text and are valid only as long as it is; SplitLines makes copies.
std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](size_t start, size_t size) { lines.push_back(text.substr(start, size)); });
  return lines;
}

TStringList SplitLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitLineViews(text);
  return TStringList(views.begin(), views.end());
}

size_t CodePointCount(std::string_view text) {
  size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: the bytes C3 A9 make one
  // code point.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

namespace {

// The tags of the document's markup and of the files it reads them from:
// HTML's text tags (SubRip, SAMI), RealText's and WebVTT's cue spans.
bool IsTagName(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "b",    "i",     "u",      "s",     "c",     "v",     "br",  "font",   "lang",  "ruby", "rt",    "span",
      "p",    "div",   "strike", "em",    "strong", "sub",  "sup", "big",    "small", "tt",   "q",     "a",
      "hr",   "center", "time",  "clear", "window", "pos",  "tu",  "tl",     "ol",    "ul",   "li",    "pre",
      "sync", "sami",  "head",   "body",  "title", "style", "table", "tr",   "td",    "required"};
  return std::any_of(std::begin(kNames), std::end(kNames), [name](std::string_view n) { return SameText(n, name); });
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A WebVTT timestamp tag's inside, "00:00:01.500": digits, colons and a point.
bool IsTimestamp(std::string_view inside) {
  return !inside.empty() && IsDigit(inside.front()) &&
         std::all_of(inside.begin(), inside.end(), [](char c) { return IsDigit(c) || c == ':' || c == '.'; });
}

}  // namespace

// Gives the length of the tag with both brackets, or 0 if the text there is no known tag. The
// caller passes the position of a "<", which is not checked. "<c.warn>" has the name "c" and gives
// 8; "<b1>" gives 0.
size_t TagLengthAt(std::string_view text, size_t at) {
  // A tag ends on its own line.
  const size_t close = text.find_first_of("<>\r\n", at + 1);
  // Meeting another "<" or a line end first means this "<" is plain text.
  if (close == std::string_view::npos || text[close] != '>') return 0;
  std::string_view inside = text.substr(at + 1, close - at - 1);
  // Comments and declarations ("<!-- -->") are tags as well.
  if (IsTimestamp(inside) || inside.starts_with('!')) return close - at + 1;
  if (inside.starts_with('/')) inside.remove_prefix(1);
  size_t nameEnd = 0;
  while (nameEnd < inside.size() && IsAsciiLetter(inside[nameEnd])) ++nameEnd;
  // The name ends the tag, or a blank, "/" or WebVTT's class "." follows it.
  if (nameEnd < inside.size() && !IsTrimmedChar(inside[nameEnd]) && inside[nameEnd] != '/' && inside[nameEnd] != '.')
    return 0;
  // With no letters the name is empty and matches nothing, so "a < b > c" keeps its brackets.
  return IsTagName(inside.substr(0, nameEnd)) ? close - at + 1 : 0;
}

std::string StripTags(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  // The callback for line breaks adds nothing, so the text on either side of a break is joined.
  WalkPlainText(text, {}, [&r](std::string_view run) { r += run; }, [] {});
  return r;
}

// One pass over the source, never over its own output: "&amp;lt;" becomes "&lt;" and not "<".
std::string DecodeTextEntities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
  std::string r;
  r.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t amp = FindByte(text, '&', i);
    // Without another "&" the count is huge, and substr cuts it to the rest of the text.
    r.append(text.substr(i, amp - i));
    if (amp == std::string_view::npos) break;
    const auto* entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                      [&](const auto& e) { return SameText(text.substr(amp, e.first.size()), e.first); });
    r += entity == std::end(kEntities) ? '&' : entity->second;
    // An "&" that begins no known entity is kept, and reading goes on right after it.
    i = amp + (entity == std::end(kEntities) ? 1 : entity->first.size());
  }
  return r;
}

std::string MakePlainText(std::string_view text, std::string_view lineBreakTag) {
  std::string r;
  r.reserve(text.size());
  WalkPlainText(text, lineBreakTag, [&r](std::string_view run) { r += run; }, [&r] { r += "\r\n"; });
  return r;
}

std::string ColorToHex(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.6X", value);
  std::string h(buf);
  // Swaps the first and last byte pairs: 0xFF8040 prints as "FF8040" and is returned as "4080FF".
  return h.substr(4, 2) + h.substr(2, 2) + h.substr(0, 2);
}

}  // namespace lanternix
