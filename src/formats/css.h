// The CSS that style sheets of WebVTT and SAMI give their classes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "script/text_styles.h"

namespace lanternix {

// A CSS colour ("#ff0", "rgb(255 0 0 / 50%)", "red") as the document's
// 0xAABBGGRR; nothing for a value it cannot hold.
std::optional<uint32_t> CSSColor(std::string_view value);

// A rule's declarations ("color: red; font-style: italic") laid over the
// style; a value it cannot read leaves the style as it was.
void ApplyCSSDeclarations(std::string_view body, TTextStyle& style);

}  // namespace lanternix
