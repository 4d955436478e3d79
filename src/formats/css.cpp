// The CSS that style sheets of WebVTT and SAMI give their classes: colours
// and the declarations the document's text styles hold.
#include "formats/css.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "formats/kept_tags.h"
#include "script/text.h"

namespace lanternix {

namespace {

// Reads CSS declarations into a text style, leaving a property as it was when its value can't be
// read. The body is split at semicolons, each piece into property and value, and the property
// picks the field to set. Colours go through one parser that tries the keyword, hex, function and
// named forms and yields 0xAABBGGRR, where alpha is turned round from CSS: 0 is opaque. An empty
// optional means "not a colour" all the way up.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A CSS number, "50%" read as the share of full that it is.
std::optional<double> CssNumber(std::string_view text, double full) {
  text = TrimView(text);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12px" is refused instead of being read as 12.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return percent ? value * full / 100 : value;
}

// A CSS number of 0..255 ("255", "50%"), for a colour's channel.
std::optional<uint32_t> Channel(std::string_view text) {
  const std::optional<double> value = CssNumber(text, 255);
  if (!value) return std::nullopt;
  // Out-of-range values are clamped, not refused, and adding 0.5 rounds: "50%" gives 127.5 and so
  // 128, "300" gives 255.
  return static_cast<uint32_t>(std::clamp(*value, 0.0, 255.0) + 0.5);
}

// A CSS alpha ("0.5", "50%") as the document's: 0 opaque, 255 clear.
std::optional<uint32_t> Alpha(std::string_view text) {
  const std::optional<double> value = CssNumber(text, 1);
  if (!value) return std::nullopt;
  // Rounded before it is inverted: "0.5" becomes 128, then 255 - 128 = 127.
  return 255 - static_cast<uint32_t>(std::clamp(*value, 0.0, 1.0) * 255 + 0.5);
}

// The caller must have checked that c is a hex digit. Setting bit 0x20 turns 'A'..'F' into lower
// case, so both cases share one subtraction.
uint32_t HexDigit(char c) {
  return static_cast<uint32_t>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa".
std::optional<uint32_t> HexColor(std::string_view hex) {
  if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  const bool shortForm = hex.size() == 3 || hex.size() == 4;
  if (!shortForm && hex.size() != 6 && hex.size() != 8) return std::nullopt;
  const auto channel = [&](size_t k) {
    // A short digit stands for itself doubled, and times 17 does that: "f" is 15 * 17 = 255, the
    // same as "ff".
    return shortForm ? HexDigit(hex[k]) * 17 : HexDigit(hex[2 * k]) * 16 + HexDigit(hex[2 * k + 1]);
  };
  const uint32_t alpha = hex.size() == 4 || hex.size() == 8 ? 255 - channel(3) : 0;
  // Red ends up in the lowest byte: "#ff8000" gives 0x000080FF, and "#f008" gives 0x770000FF, as
  // 255 - 136 is 0x77.
  return alpha << 24 | channel(2) << 16 | channel(1) << 8 | channel(0);
}

// "rgb(255, 0, 0)", "rgba(255 0 0 / 50%)".
std::optional<uint32_t> FunctionColor(std::string_view value) {
  const size_t open = value.find('(');
  // The search comes first: having found '(' proves that value is not empty, which back()
  // requires.
  if (open == std::string_view::npos || value.back() != ')') return std::nullopt;
  const std::string_view name = value.substr(0, open);
  if (name != "rgb" && name != "rgba") return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view args = value.substr(open + 1, value.size() - open - 2);
  for (size_t from = 0; from <= args.size();) {
    const size_t to = std::min(args.find_first_of(", /", from), args.size());
    // Neighbouring separators leave empty pieces, dropped here, so "255 0 0 / 50%" yields exactly
    // four parts.
    if (to > from) parts.push_back(args.substr(from, to - from));
    from = to + 1;
  }
  if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
  const std::optional<uint32_t> r = Channel(parts[0]), g = Channel(parts[1]), b = Channel(parts[2]);
  const std::optional<uint32_t> a = parts.size() == 4 ? Alpha(parts[3]) : 0u;
  if (!r || !g || !b || !a) return std::nullopt;
  return *a << 24 | *b << 16 | *g << 8 | *r;
}

}  // namespace

std::optional<uint32_t> CSSColor(std::string_view value) {
  if (value == "transparent") return 0xFF000000u;
  if (value.starts_with('#')) return HexColor(value.substr(1));
  if (value.find('(') != std::string_view::npos) return FunctionColor(value);
  // The named colour comes back as text whose first character is skipped, leaving hex digits. The
  // string must stay a local, since HexColor reads it through a view.
  const std::string named = KeptColor(value);
  if (named.empty()) return std::nullopt;
  return HexColor(std::string_view(named).substr(1));
}

namespace {

// One declaration of a class's rule; a value it cannot read leaves the style as it was.
void ApplyDeclaration(std::string_view property, std::string_view value, TTextStyle& style) {
  // Property names arrive in lower case, but values are compared as written. For either background
  // property the whole value must be one colour.
  if (property == "color") {
    if (const auto c = CSSColor(value)) style.Color = c;
  } else if (property == "background-color" || property == "background") {
    if (const auto c = CSSColor(value)) style.BackColor = c;
  } else if (property == "font-family") {
    style.FontFamily = value;
  } else if (property == "font-size") {
    style.FontSize = value;
  } else if (property == "font-style") {
    if (value == "italic" || value == "oblique") style.Italic = true;
    else if (value == "normal") style.Italic = false;
  } else if (property == "font-weight") {
    int32_t weight = 0;
    if (value == "bold" || value == "bolder") style.Bold = true;
    else if (value == "normal" || value == "lighter") style.Bold = false;
    else if (TryStrToInt(value, weight)) style.Bold = weight >= 600;
  } else if (property == "text-decoration" || property == "text-decoration-line") {
    // Underline is looked for anywhere in the value, so "underline dotted" counts; only a bare
    // "none" clears it, and "line-through" leaves it alone.
    if (value.find("underline") != std::string_view::npos) style.Underline = true;
    else if (value == "none") style.Underline = false;
  }
}

}  // namespace

void ApplyCSSDeclarations(std::string_view body, TTextStyle& style) {
  for (size_t d = 0; d < body.size();) {
    // The last declaration may lack its semicolon: find then returns npos, and min makes it end
    // with the body.
    const size_t end = std::min(body.find(';', d), body.size());
    const std::string_view declaration = body.substr(d, end - d);
    d = end + 1;
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = TrimView(declaration.substr(colon + 1));
    // The mark is cut off but gives no priority; when a property is repeated, the last readable
    // value wins.
    if (const size_t important = value.find("!important"); important != std::string_view::npos)
      value = TrimView(value.substr(0, important));
    ApplyDeclaration(LowerCase(TrimView(declaration.substr(0, colon))), value, style);
  }
}

}  // namespace lanternix
