// Inline markup: SubStation Alpha override codes to the document's HTML-like
// tags and back, and the tag and marker searches the readers take texts apart with.
#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

#include "script/byte_scan.h"
#include "script/script.h"

namespace lanternix {

namespace {

constexpr int32_t kToEnd = std::numeric_limits<int32_t>::max();

std::string BreaksToTag(const std::string& text, const std::string& lineBreakTag) {
  std::string r;
  r.reserve(text.size());
  size_t copied = 0;  // text before this is in r
  for (size_t i = FindByte(text, '\\'); i != std::string::npos && i + 1 < text.size();
       i = FindByte(text, '\\', i + 1)) {
    const char code = text[i + 1];
    if (code != 'n' && code != 'N' && code != 'h') continue;
    r.append(text, copied, i - copied);
    if (code == 'h') r += "\u00A0";  // the hard space: a blank no renderer breaks a line at
    else r += lineBreakTag;
    copied = i + 2;
  }
  r.append(text, copied);
  return r;
}

// The value after a code: up to the next backslash or the end of the block.
std::string CodeValue(const std::string& codes, int32_t at, size_t codeLength) {
  const int32_t from = at + static_cast<int32_t>(codeLength);
  const int32_t next = PosFrom("\\", codes, from);
  return Copy(codes, from, next ? next - from : kToEnd);
}

std::string ColorValue(const std::string& codes, int32_t c) {
  const int32_t amp = PosFrom("&", codes, c + 5);
  const std::string h = Copy(codes, c + 4, amp && amp != c + 5 ? amp - (c + 4) : kToEnd);
  return Copy(h, 5, 2) + Copy(h, 3, 2) + Copy(h, 1, 2);
}

bool IsAttributeDelimiter(char c) { return c == ' ' || c == '>' || c == '"' || c == '\'' || c == '/'; }

std::string UpToDelimiter(std::string_view text, size_t from) {
  size_t end = from;
  while (end < text.size() && !IsAttributeDelimiter(text[end])) ++end;
  return std::string(text.substr(from, end - from));
}

// A brace after a backslash is text, as renderers show it.
bool IsEscapedBrace(const std::string& text, size_t at) { return at > 0 && text[at - 1] == '\\'; }

size_t FindBlockOpen(const std::string& text, size_t from) {
  size_t open = text.find('{', from);
  while (open != std::string::npos && IsEscapedBrace(text, open)) open = text.find('{', open + 1);
  return open;
}

// Text outside the blocks, "\{" and "\}" read as the braces they stand for.
void AppendPlain(std::string& out, const std::string& text, size_t from, size_t count) {
  const std::string_view part = std::string_view(text).substr(from, count);
  size_t copied = 0;  // part before this is in out
  for (size_t i = FindByte(part, '\\'); i != std::string_view::npos && i + 1 < part.size();
       i = FindByte(part, '\\', i + 1)) {
    if (part[i + 1] != '{' && part[i + 1] != '}') continue;
    out.append(part, copied, i - copied);
    copied = i + 1;
  }
  out.append(part, copied);
}

// A brace in a text would open an override block, so it goes out as "\{" or "\}". A whole block
// that starts with a backslash ("{\an8}") stays a block: SubRip files carry SubStation codes that
// their authors meant as codes.
std::string EscapeBraces(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  bool closeAhead = true;  // false once no "}" is left: hostile texts stay linear
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' && closeAhead && i + 1 < text.size() && text[i + 1] == '\\') {
      const size_t close = text.find('}', i + 1);
      closeAhead = close != std::string_view::npos;
      if (closeAhead) {
        r.append(text, i, close - i + 1);
        i = close;
        continue;
      }
    }
    if (c == '{' || c == '}') r += '\\';
    r += c;
  }
  return r;
}

}  // namespace

std::string TScript::SSAOverridesToTags(const std::string& codes) {
  std::string attributes;
  if (int32_t at = PosFromCI("\\fn", codes)) attributes += " FACE=\"" + CodeValue(codes, at, 3) + "\"";
  if (int32_t at = PosFromCI("\\fs", codes)) attributes += " SIZE=\"" + CodeValue(codes, at, 3) + "\"";
  if (int32_t at = PosFromCI("\\c&h", codes)) attributes += " COLOR=\"#" + ColorValue(codes, at) + "\"";
  std::string r = attributes.empty() ? "" : "<FONT" + attributes + ">";
  if (PosFromCI("\\i1", codes)) r += "<I>";
  if (PosFromCI("\\i0", codes)) r += "</I>";
  if (PosFromCI("\\b1", codes)) r += "<B>";
  if (PosFromCI("\\b0", codes)) r += "</B>";
  if (PosFromCI("\\u1", codes)) r += "<U>";
  if (PosFromCI("\\u0", codes)) r += "</U>";
  return r;
}

// Each pass turns the first brace block into tags. Text before the block
// never changes again and is moved to the result once. Tags holding a "{" (a
// face name with a brace) open the next block themselves: their tail from that
// "{" is kept apart and read before the text resumes after the replaced block,
// so the rest of the line is never copied again and hostile lines stay linear.
// Tags never hold a "}", so the block the tail opens always closes in the text.
std::string TScript::SSATextToTags(const std::string& text) const {
  // A "<" of SubStation text is a letter; in the document it would open a tag.
  // Most texts hold none, and are not copied for it.
  const bool angles = text.find('<') != std::string::npos || text.find('>') != std::string::npos;
  std::string source = angles ? BreaksToTag(ReplaceAll(ReplaceAll(text, "<", "&lt;"), ">", "&gt;"), LineBreakTag)
                              : BreaksToTag(text, LineBreakTag);
  // Without a brace there is no block to turn into tags and no brace to unescape.
  if (source.find('{') == std::string::npos && source.find('}') == std::string::npos) return source;
  std::string done;
  std::string reopened;  // empty, or the last tags from their first "{" on
  size_t from = 0;
  for (;;) {
    std::string codes;
    size_t close = 0;
    if (reopened.empty()) {
      const size_t open = FindBlockOpen(source, from);
      if (open == std::string::npos) break;
      close = source.find('}', open + 1);
      if (close == std::string::npos || close == open + 1) break;
      AppendPlain(done, source, from, open - from);
      codes = source.substr(open + 1, close - open - 1);
    } else {
      close = source.find('}', from);
      if (close == std::string::npos || (reopened.size() == 1 && close == from)) break;
      codes = reopened.substr(1) + source.substr(from, close - from);
    }
    const std::string tags = SSAOverridesToTags(codes);
    from = close + 1;
    const size_t brace = tags.find('{');
    done.append(tags, 0, brace);
    reopened = brace == std::string::npos ? std::string() : tags.substr(brace);
  }
  done += reopened;
  AppendPlain(done, source, from, std::string::npos);
  return done;
}

namespace {

// TagsToSSAText's replacements and StripTags in one pass, for the usual
// line-break tag "<BR>": the seven tags are tags as StripTags finds them,
// so replacing each where it stands and dropping the other tags gives the
// same text.
std::string OnePassSSAText(const std::string& escaped) {
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"<I>", "{\\i1}"}, {"</I>", "{\\i0}"}, {"<B>", "{\\b1}"}, {"</B>", "{\\b0}"},
      {"<U>", "{\\u1}"}, {"</U>", "{\\u0}"}, {"<BR>", "\\N"}};
  std::string r;
  r.reserve(escaped.size());
  const std::string_view text = escaped;
  size_t from = 0;  // text before this is in r
  for (size_t i = FindByte(text, '<'); i != std::string_view::npos; i = FindByte(text, '<', i)) {
    const size_t tag = TagLengthAt(text, i);
    if (tag == 0) {
      ++i;  // a letter
      continue;
    }
    r.append(text.substr(from, i - from));
    const auto* code = std::find_if(std::begin(kCodes), std::end(kCodes),
                                    [&](const auto& c) { return SameText(text.substr(i, tag), c.first); });
    if (code != std::end(kCodes)) r.append(code->second);
    from = i += tag;
  }
  r.append(text.substr(from));
  return r;
}

}  // namespace

std::string TScript::TagsToSSAText(std::string_view text) const {
  std::string stripped;
  if (SameText(LineBreakTag, "<BR>")) {
    stripped = OnePassSSAText(EscapeBraces(text));
  } else {
    std::string r = ReplaceAllCI(EscapeBraces(text), "<I>", "{\\i1}");
    r = ReplaceAllCI(r, "</I>", "{\\i0}");
    r = ReplaceAllCI(r, "<B>", "{\\b1}");
    r = ReplaceAllCI(r, "</B>", "{\\b0}");
    r = ReplaceAllCI(r, "<U>", "{\\u1}");
    r = ReplaceAllCI(r, "</U>", "{\\u0}");
    // Renderers take a lower-case "\n" for a break only where the line wraps anyway.
    r = ReplaceAllCI(r, LineBreakTag, "\\N");
    stripped = StripTags(r);
  }
  // Renderers show references as they stand: the letters go out as letters.
  if (stripped.find('&') == std::string::npos) return Trim(stripped);
  return Trim(DecodeTextEntities(stripped));
}

std::string TScript::ExtractBetween(std::string_view openMarker, std::string_view closeMarker, std::string_view text,
                                    int32_t start) {
  const int32_t open = PosFrom(openMarker, text, start);
  if (!open) return {};
  const int32_t from = open + static_cast<int32_t>(openMarker.size());
  const int32_t close = PosFrom(closeMarker, text, from);
  if (!close) return {};
  return Copy(text, from, close - from);
}

void TScript::FindTag(std::string_view text, std::string_view tagName, int32_t start,
                      THTMLTagInfo& info) {
  const std::string opening = "<" + std::string(tagName);
  info.TagStart = PosFromCI(opening, text, start);
  info.TagEnd = PosFrom(">", text, info.TagStart + 1);
  info.ContentStart = info.TagEnd + 1;
  info.ContentEnd = PosFromCI(opening, text, info.TagEnd);
  if (!info.ContentEnd) info.ContentEnd = static_cast<int32_t>(text.size()) + 1;
  info.TagName = LowerCase(tagName);
}

std::string TScript::GetTagAttribute(std::string_view tagText, std::string_view attrName) {
  // The first attrName (any case) with "=" right after it.
  size_t at = FindCI(tagText, attrName, 0);
  while (at != std::string_view::npos && !tagText.substr(at + attrName.size()).starts_with('='))
    at = FindCI(tagText, attrName, at + 1);
  if (at == std::string_view::npos) return {};
  const size_t v = at + attrName.size() + 1;  // the value's start
  if (v >= tagText.size()) return {};
  const char quote = tagText[v];
  if (quote != '"' && quote != '\'') return UpToDelimiter(tagText, v);
  const size_t close = tagText.find(quote, v + 1);
  if (close != std::string_view::npos && close > v + 1) return std::string(tagText.substr(v + 1, close - v - 1));
  return UpToDelimiter(tagText, v + 1);
}

}  // namespace lanternix
