// Named text styles: what a class span of the document's text ("<c.warn>",
// as WebVTT marks its classes) looks like. A file's style sheet names them;
// the colour classes every WebVTT player knows ("yellow", "bg_blue") need none.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanternix {

// What a style sets; what it leaves unset comes from around the span.
struct TTextStyle {
  std::optional<uint32_t> Color;      // 0xAABBGGRR, alpha 0 opaque, as the document's colours
  std::optional<uint32_t> BackColor;  // the same
  std::string FontFamily;             // as the sheet lists it ("Arial, sans-serif")
  std::string FontSize;               // as the sheet gives it ("120%", "24px")
  std::optional<bool> Italic, Bold, Underline;

  bool operator==(const TTextStyle&) const = default;
};

// By class name, as the file spells it: WebVTT class names are case-sensitive.
using TTextStyles = std::map<std::string, TTextStyle, std::less<>>;

// The colour classes WebVTT players style without a sheet; nullptr for any other name.
const TTextStyle* StandardTextStyle(std::string_view name);

// A span's classes ("warn.big"), each laid over the ones before it; a sheet's
// style is laid over the standard one of its name, as a sheet overrides a player's.
TTextStyle SpanStyle(const TTextStyles& styles, std::string_view classes);

// What of a span's style a format can show as markup, and what it then loses.
enum TStyleParts : uint8_t {
  kStyleColor = 1, kStyleAlpha = 2, kStyleBackColor = 4, kStyleFontFamily = 8, kStyleFontSize = 16,
  kStyleItalic = 32, kStyleBold = 64, kStyleUnderline = 128,
};

// Class spans given up for the markup a format shows, within one output file.
class TClassMarkup {
 public:
  // shown: the TStyleParts the format writes (colour, italic, bold and
  // underline as <font color> <i> <b> <u>, the family as <font face>).
  TClassMarkup(const TTextStyles& styles, uint8_t shown) : Styles_(styles), Shown_(shown) {}

  // Whether the text holds a class span.
  static bool HasSpans(std::string_view text);
  // The text with each class span's "<c…>" and "</c>" made the tags of its
  // style; a span left open ends with the text.
  std::string Apply(std::string_view text);
  // One line naming what the file's spans set that the format cannot show;
  // empty when it lost nothing.
  std::string LostNote(std::string_view formatName) const;

 private:
  std::string OpenTags(const TTextStyle& style, std::string_view classes, std::string& closing);

  const TTextStyles& Styles_;
  uint8_t Shown_;
  uint8_t Lost_ = 0;
  std::vector<std::string> LostIn_;  // the spans that lost something, first ones first
};

}  // namespace lanternix
