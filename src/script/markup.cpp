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

// Whether the block holds the code with no value: "{\c}" or "{\1c}" takes
// the colour back to the style's, "{\r}" everything (or to another style).
bool HasBareCode(std::string_view codes, std::string_view code, bool nameMayFollow = false) {
  for (size_t at = codes.find(code); at != std::string_view::npos; at = codes.find(code, at + 1)) {
    const size_t next = at + code.size();
    if (next == codes.size() || codes[next] == '\\' || nameMayFollow) return true;
  }
  return false;
}

// What the resets of a block close: the tags that an earlier block may have opened.
std::string ResetTags(std::string_view codes) {
  if (HasBareCode(codes, "\\r", true)) return "</FONT></I></B></U></S>";
  return HasBareCode(codes, "\\c") || HasBareCode(codes, "\\1c") ? "</FONT>" : "";
}

// A reset closes what earlier blocks opened; where nothing of a kind is
// open, its closing tag goes. Every "<" of the text opens a tag here: the
// letters were escaped before.
std::string WithoutUnopenedClosers(const std::string& text) {
  static constexpr std::string_view kKinds[] = {"I", "B", "U", "S", "FONT"};
  int depth[std::size(kKinds)] = {};
  std::string r;
  size_t from = 0;  // text before this is in r
  for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
    const size_t end = text.find('>', open);
    if (end == std::string::npos) break;
    const std::string_view tag = std::string_view(text).substr(open + 1, end - open - 1);
    const bool closing = !tag.empty() && tag[0] == '/';
    const std::string_view name = closing ? tag.substr(1) : tag.substr(0, tag.find(' '));
    for (size_t k = 0; k < std::size(kKinds); ++k) {
      if (!SameText(name, kKinds[k])) continue;
      if (!closing) ++depth[k];
      else if (depth[k] > 0) --depth[k];
      else {
        r.append(text, from, open - from);
        from = end + 1;
      }
    }
  }
  return r.append(text, from);
}

}  // namespace

std::string TScript::SSAOverridesToTags(const std::string& codes) {
  std::string attributes;
  if (int32_t at = PosFromCI("\\fn", codes)) attributes += " FACE=\"" + CodeValue(codes, at, 3) + "\"";
  if (int32_t at = PosFromCI("\\fs", codes)) attributes += " SIZE=\"" + CodeValue(codes, at, 3) + "\"";
  if (int32_t at = PosFromCI("\\c&h", codes)) attributes += " COLOR=\"#" + ColorValue(codes, at) + "\"";
  // The primary colour's own name says the same.
  else if (int32_t at1 = PosFromCI("\\1c&h", codes)) attributes += " COLOR=\"#" + ColorValue(codes, at1 + 1) + "\"";
  std::string r = ResetTags(codes);
  if (!attributes.empty()) r += "<FONT" + attributes + ">";
  if (PosFromCI("\\i1", codes)) r += "<I>";
  if (PosFromCI("\\i0", codes)) r += "</I>";
  if (PosFromCI("\\b1", codes)) r += "<B>";
  if (PosFromCI("\\b0", codes)) r += "</B>";
  if (PosFromCI("\\u1", codes)) r += "<U>";
  if (PosFromCI("\\u0", codes)) r += "</U>";
  if (PosFromCI("\\s1", codes)) r += "<S>";
  if (PosFromCI("\\s0", codes)) r += "</S>";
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
  bool reset = false;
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
    reset |= !ResetTags(codes).empty();
    from = close + 1;
    const size_t brace = tags.find('{');
    done.append(tags, 0, brace);
    reopened = brace == std::string::npos ? std::string() : tags.substr(brace);
  }
  done += reopened;
  AppendPlain(done, source, from, std::string::npos);
  return reset ? WithoutUnopenedClosers(done) : done;
}

namespace {

// TagsToSSAText's replacements and StripTags in one pass, for the usual
// line-break tag "<BR>": the nine tags are tags as StripTags finds them,
// so replacing each where it stands and dropping the other tags gives the
// same text.
std::string OnePassSSAText(const std::string& escaped) {
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"<I>", "{\\i1}"}, {"</I>", "{\\i0}"}, {"<B>", "{\\b1}"}, {"</B>", "{\\b0}"},
      {"<U>", "{\\u1}"}, {"</U>", "{\\u0}"}, {"<S>", "{\\s1}"}, {"</S>", "{\\s0}"}, {"<BR>", "\\N"}};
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
    r = ReplaceAllCI(r, "<S>", "{\\s1}");
    r = ReplaceAllCI(r, "</S>", "{\\s0}");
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
