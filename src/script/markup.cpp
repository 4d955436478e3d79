// Inline markup: SubStation Alpha override codes to the document's HTML-like
// tags and back, and the tag and marker searches the readers take texts apart with.
#include <limits>

#include "script/script.h"

namespace lanternix {

namespace {

constexpr int32_t kToEnd = std::numeric_limits<int32_t>::max();

std::string BreaksToTag(const std::string& text, const std::string& lineBreakTag) {
  std::string r;
  r.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
      r += lineBreakTag;
      ++i;
    } else {
      r += text[i];
    }
  }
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

std::string UpToDelimiter(const std::string& text, size_t from) {
  size_t end = from;
  while (end < text.size() && !IsAttributeDelimiter(text[end])) ++end;
  return text.substr(from, end - from);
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
  return r;
}

// Each pass turns the first brace block into tags. Text before the first "{"
// never changes again, so it is moved to the result once instead of being
// rescanned, which keeps long lines linear.
std::string TScript::SSATextToTags(const std::string& text) const {
  std::string rest = BreaksToTag(text, LineBreakTag);
  std::string done;
  size_t from = 0;
  for (;;) {
    const size_t open = rest.find('{', from);
    if (open == std::string::npos) break;
    const size_t close = rest.find('}', open + 1);
    if (close == std::string::npos || close == open + 1) break;
    const std::string tags = SSAOverridesToTags(rest.substr(open + 1, close - open - 1));
    done.append(rest, from, open - from);
    if (tags.find('{') == std::string::npos) {
      done += tags;
      from = close + 1;
    } else {  // a face name holding "{": the next pass must see it
      rest = tags + rest.substr(close + 1);
      from = 0;
    }
  }
  done.append(rest, from, std::string::npos);
  return done;
}

std::string TScript::TagsToSSAText(const std::string& text) const {
  std::string r = ReplaceAllCI(text, "<I>", "{\\i1}");
  r = ReplaceAllCI(r, "</I>", "{\\i0}");
  r = ReplaceAllCI(r, "<B>", "{\\b1}");
  r = ReplaceAllCI(r, "</B>", "{\\b0}");
  r = ReplaceAllCI(r, LineBreakTag, "\\n");
  return Trim(StripTags(r));
}

std::string TScript::ExtractBetween(const std::string& openMarker, const std::string& closeMarker,
                                    const std::string& text, int32_t start) {
  const int32_t open = PosFrom(openMarker, text, start);
  if (!open) return {};
  const int32_t from = open + static_cast<int32_t>(openMarker.size());
  const int32_t close = PosFrom(closeMarker, text, from);
  if (!close) return {};
  return Copy(text, from, close - from);
}

void TScript::FindTag(const std::string& text, const std::string& tagName, int32_t start,
                      THTMLTagInfo& info) {
  const std::string opening = "<" + tagName;
  info.TagStart = PosFromCI(opening, text, start);
  info.TagEnd = PosFrom(">", text, info.TagStart + 1);
  info.ContentStart = info.TagEnd + 1;
  info.ContentEnd = PosFromCI(opening, text, info.TagEnd);
  if (!info.ContentEnd) info.ContentEnd = static_cast<int32_t>(text.size()) + 1;
  info.TagName = LowerCase(tagName);
}

std::string TScript::GetTagAttribute(const std::string& tagText, const std::string& attrName) {
  const int32_t at = PosFromCI(attrName + "=", tagText);
  if (!at) return {};
  const size_t v = static_cast<size_t>(at) - 1 + attrName.size() + 1;  // 0-based value start
  if (v >= tagText.size()) return {};
  const char quote = tagText[v];
  if (quote != '"' && quote != '\'') return UpToDelimiter(tagText, v);
  const size_t close = tagText.find(quote, v + 1);
  if (close != std::string::npos && close > v + 1) return tagText.substr(v + 1, close - v - 1);
  return UpToDelimiter(tagText, v + 1);
}

}  // namespace lanternix
