/*
 * Looks up the font style bits of an item and wraps its text in matching tags, building a new
 * string only when needed.
 */
#include "script/item_style.h"

#include <utility>

#include "script/script.h"

namespace lanternix {

uint8_t ItemFontStyle(const TScript& script, const TScriptItem& item) {
  // The item's own format decides alone: even a FontStyle of 0 keeps the group's from applying.
  if (item.Format) return item.Format->FontStyle;
  const bool grouped = item.Group > 0 && item.Group <= kMaxTableEntry;
  return grouped && script.Groups[item.Group].Formatting ? script.Groups[item.Group].Formatting->FontStyle : 0;
}

// The result points into item.Text or scratch, so it holds only until either changes.
std::string_view StyledText(const TScript& script, const TScriptItem& item, std::string& scratch) {
  static constexpr std::pair<uint8_t, std::string_view> kTags[] = {
      {kFontBold, "B"}, {kFontItalic, "I"}, {kFontUnderline, "U"}, {kFontStrikeOut, "S"}};
  const uint8_t style = ItemFontStyle(script, item);
  if ((style & (kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut)) == 0) return item.Text;
  scratch.clear();
  for (const auto& [bit, tag] : kTags)
    if (style & bit) scratch.append("<").append(tag).append(">");
  scratch += std::string_view(item.Text);
  for (auto it = std::rbegin(kTags); it != std::rend(kTags); ++it)
    if (style & it->first) scratch.append("</").append(it->second).append(">");
  return scratch;
}

}  // namespace lanternix
