#include "script/placement.h"

#include <algorithm>
#include <charconv>

#include "script/script.h"

namespace lanternix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "\a" counts 1..3 at the bottom, 5..7 at the top and 9..11 in the middle.
int LegacyAnchor(int code) {
  static constexpr int kAnchors[] = {0, 1, 2, 3, 0, 7, 8, 9, 0, 4, 5, 6};
  return code > 0 && code <= 11 ? kAnchors[code] : 0;
}

// The anchor one block's codes ask for, or 0.
int BlockAnchor(std::string_view codes) {
  for (size_t at = codes.find("\\a"); at != std::string_view::npos; at = codes.find("\\a", at + 1)) {
    size_t digits = at + 2;
    const bool numpad = digits < codes.size() && codes[digits] == 'n';
    if (numpad) ++digits;
    size_t end = digits;
    while (end < codes.size() && IsDigit(codes[end]) && end - digits < 2) ++end;
    if (end == digits) continue;  // "\alpha" and the like
    const int code = std::stoi(std::string(codes.substr(digits, end - digits)));
    const int anchor = numpad ? (code >= 1 && code <= 9 ? code : 0) : LegacyAnchor(code);
    if (anchor != 0) return anchor;
  }
  return 0;
}

// A number of a code's arguments, blanks around it allowed; the rest of args after it.
std::optional<double> CodeNumber(std::string_view& args) {
  while (!args.empty() && args.front() == ' ') args.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), value);
  if (ec != std::errc()) return std::nullopt;
  args.remove_prefix(static_cast<size_t>(end - args.data()));
  while (!args.empty() && args.front() == ' ') args.remove_prefix(1);
  return value;
}

// The point one block's "\pos" asks for; one without two numbers moves nothing, as in renderers.
std::optional<TFramePoint> BlockPosition(std::string_view codes) {
  static constexpr std::string_view kPos = "\\pos(";
  for (size_t at = codes.find(kPos); at != std::string_view::npos; at = codes.find(kPos, at + 1)) {
    std::string_view args = codes.substr(at + kPos.size());
    const std::optional<double> x = CodeNumber(args);
    if (!x || args.empty() || args.front() != ',') continue;
    args.remove_prefix(1);
    const std::optional<double> y = CodeNumber(args);
    if (y && !args.empty() && args.front() == ')') return TFramePoint{*x, *y};
  }
  return std::nullopt;
}

// What find gives for the first of the text's override blocks it finds anything in.
template <class TFind>
auto FirstOfBlocks(std::string_view text, TFind find) -> decltype(find(text)) {
  for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    const size_t length = OverrideBlockLengthAt(text, at);
    if (length == 0) continue;
    if (auto found = find(text.substr(at + 1, length - 2))) return found;
    at += length - 1;
  }
  return {};
}

}  // namespace

std::optional<TFramePoint> OverridePosition(std::string_view text) { return FirstOfBlocks(text, BlockPosition); }

int AnchorOf(const TSubTextFormatting& format) {
  const int row = format.VAlign == 2 ? 2 : format.VAlign == 1 ? 1 : 0;
  const int column = format.HAlign == 0 ? 0 : format.HAlign == 2 ? 2 : 1;
  return row * 3 + column + 1;
}

void PlaceAt(int anchor, TSubTextFormatting& format) {
  format.VAlign = static_cast<uint8_t>(AnchorRow(anchor));
  format.HAlign = static_cast<uint8_t>(AnchorColumn(anchor));
}

size_t OverrideBlockLengthAt(std::string_view text, size_t at) {
  if (at + 1 >= text.size() || text[at] != '{' || text[at + 1] != '\\') return 0;
  // "\{" is a brace of the text, not a block.
  if (at > 0 && text[at - 1] == '\\') return 0;
  const size_t close = text.find('}', at + 2);
  return close == std::string_view::npos ? 0 : close - at + 1;
}

int OverrideAnchor(std::string_view text) { return FirstOfBlocks(text, BlockAnchor); }

std::string WithoutOverrideBlocks(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    const size_t length = OverrideBlockLengthAt(text, at);
    if (length == 0) continue;
    r.append(text.substr(from, at - from));
    from = at + length;
    at = from - 1;
  }
  r.append(text.substr(from));
  return r;
}

int ItemAnchor(const TScript& script, const TScriptItem& item) {
  if (const int anchor = OverrideAnchor(item.Text)) return anchor;
  TSubTextFormatting style;
  script.ResolveFormatting(item, style);
  return AnchorOf(style);
}

}  // namespace lanternix
