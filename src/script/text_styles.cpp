/*
 * Rewrites class spans as font, italic, bold and underline tags and remembers what styling was
 * lost on the way. Apply walks the tags of a text; for each span start SpanStyle merges the
 * classes into one style, and OpenTags gives the opening tags and, through its last argument, the
 * closing ones, which Apply stacks until the span ends. Losses add up over every Apply call on one
 * object, so LostNote is complete only after the last text. The style map is held by reference and
 * must outlive the object.
 */
#include "script/text_styles.h"

#include <algorithm>

#include "script/text.h"

namespace lanternix {

namespace {

struct TStandardColor {
  std::string_view Name;
  uint32_t Color;  // 0x00BBGGRR
};
// As the WebVTT standard lists them, for the text and, with "bg_", for its background.
constexpr TStandardColor kStandardColors[] = {
    {"white", 0xFFFFFF}, {"lime", 0x00FF00}, {"cyan", 0xFFFF00},    {"red", 0x0000FF},
    {"yellow", 0x00FFFF}, {"magenta", 0xFF00FF}, {"blue", 0xFF0000}, {"black", 0x000000},
};

struct TStandardStyles {
  std::map<std::string, TTextStyle, std::less<>> Styles;
  TStandardStyles() {
    for (const TStandardColor& c : kStandardColors) {
      Styles[std::string(c.Name)].Color = c.Color;
      Styles["bg_" + std::string(c.Name)].BackColor = c.Color;
    }
  }
};

// An unset part leaves what lies under it alone. The tests ask whether a value is present, not
// what it is, so an Italic of false does replace one of true.
void LayOver(TTextStyle& under, const TTextStyle& over) {
  if (over.Color) under.Color = over.Color;
  if (over.BackColor) under.BackColor = over.BackColor;
  if (!over.FontFamily.empty()) under.FontFamily = over.FontFamily;
  if (!over.FontSize.empty()) under.FontSize = over.FontSize;
  if (over.Italic) under.Italic = over.Italic;
  if (over.Bold) under.Bold = over.Bold;
  if (over.Underline) under.Underline = over.Underline;
}

// "<c.warn>" is a class span's start; a bare "<c>" styles nothing.
bool IsSpanStart(std::string_view tag) { return tag.size() > 4 && tag.substr(0, 3) == "<c."; }
bool IsSpanEnd(std::string_view tag) { return tag == "</c>"; }

// A family name with a quote or a blank would end the attribute.
std::string FaceValue(std::string_view family) {
  // Only the first family of a list is kept: "Arial, sans-serif" gives Arial. Without a comma,
  // find gives npos and the whole text is taken.
  std::string face(TrimView(family.substr(0, family.find(','))));
  std::erase_if(face, [](char c) { return c == '"' || c == '\''; });
  return face;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the pointer stays
// valid.
const TTextStyle* StandardTextStyle(std::string_view name) {
  static const TStandardStyles kStandard;
  const auto found = kStandard.Styles.find(name);
  return found == kStandard.Styles.end() ? nullptr : &found->second;
}

TTextStyle SpanStyle(const TTextStyles& styles, std::string_view classes) {
  TTextStyle style;
  while (!classes.empty()) {
    const size_t dot = classes.find('.');
    const std::string_view name = classes.substr(0, dot);
    if (const TTextStyle* standard = StandardTextStyle(name)) LayOver(style, *standard);
    if (const auto own = styles.find(name); own != styles.end()) LayOver(style, own->second);
    // Without the npos case, dot + 1 would wrap to 0 and the loop would never end.
    classes = dot == std::string_view::npos ? std::string_view() : classes.substr(dot + 1);
  }
  return style;
}

bool TClassMarkup::HasSpans(std::string_view text) { return text.find("<c.") != std::string_view::npos; }

std::string TClassMarkup::Apply(std::string_view text) {
  std::string out;
  std::vector<std::string> closings;  // what each open span ends with, innermost last
  size_t from = 0;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    const size_t length = TagLengthAt(text, at);
    const std::string_view tag = text.substr(at, length);
    const bool opens = length != 0 && IsSpanStart(tag), closes = length != 0 && IsSpanEnd(tag);
    // Other tags are kept: from does not move, so they are copied with the next run.
    if (!opens && !closes) continue;
    out.append(text.substr(from, at - from));
    if (opens) {
      std::string_view classes = tag.substr(3, tag.size() - 4);
      classes = classes.substr(0, classes.find_first_of(" \t"));  // an annotation names no class
      // Pushed even if the style shows nothing, so that this span's "</c>" does not take the
      // closing tags of the span around it.
      closings.emplace_back();
      out += OpenTags(SpanStyle(Styles_, classes), classes, closings.back());
    } else if (!closings.empty()) {
      out += closings.back();
      closings.pop_back();
    }
    from = at + length;
    // The loop searches from at + 1, which is then the first character after the tag.
    at = from - 1;
  }
  out.append(text.substr(from));
  for (auto closing = closings.rbegin(); closing != closings.rend(); ++closing) out += *closing;
  return out;
}

std::string TClassMarkup::OpenTags(const TTextStyle& style, std::string_view classes, std::string& closing) {
  unsigned set = 0;
  // Alpha counts only when its byte is not zero: 0x8000FFFF sets both colour and alpha, 0x0000FFFF
  // colour alone.
  if (style.Color) set |= kStyleColor | ((*style.Color >> 24) != 0 ? kStyleAlpha : 0);
  if (style.BackColor) set |= kStyleBackColor;
  if (!style.FontFamily.empty()) set |= kStyleFontFamily;
  if (!style.FontSize.empty()) set |= kStyleFontSize;
  // A style that says false needs no tag and loses nothing, just as an unset one.
  if (style.Italic.value_or(false)) set |= kStyleItalic;
  if (style.Bold.value_or(false)) set |= kStyleBold;
  if (style.Underline.value_or(false)) set |= kStyleUnderline;
  // With colour and background set (1 + 4) and only colour shown (1), lost is 4.
  if (const unsigned lost = set & ~unsigned{Shown_}) {
    Lost_ = static_cast<uint8_t>(Lost_ | lost);
    if (std::find(LostIn_.begin(), LostIn_.end(), classes) == LostIn_.end()) LostIn_.emplace_back(classes);
  }
  set &= Shown_;
  std::string font;
  if (set & kStyleColor) font += " color=\"#" + ColorToHex(*style.Color & 0xFFFFFF) + "\"";
  if (set & kStyleFontFamily) font += " face=\"" + FaceValue(style.FontFamily) + "\"";
  std::string opening = font.empty() ? "" : "<font" + font + ">";
  if (!font.empty()) closing = "</font>";
  for (const auto& [part, letter] : {std::pair{kStyleItalic, 'i'}, {kStyleBold, 'b'}, {kStyleUnderline, 'u'}}) {
    if (!(set & part)) continue;
    opening += std::string("<") + letter + ">";
    // Closing tags go in front, so they mirror the opening: "<font …><i><b>" ends with
    // "</b></i></font>".
    closing.insert(0, std::string("</") + letter + ">");
  }
  return opening;
}

std::string TClassMarkup::LostNote(std::string_view formatName) const {
  if (Lost_ == 0) return {};
  static constexpr std::pair<uint8_t, std::string_view> kNames[] = {
      {kStyleColor, "colour"},         {kStyleAlpha, "colour transparency"}, {kStyleBackColor, "background colour"},
      {kStyleFontFamily, "font family"}, {kStyleFontSize, "font size"},      {kStyleItalic, "italic"},
      {kStyleBold, "bold"},            {kStyleUnderline, "underline"}};
  std::vector<std::string_view> lost;
  for (const auto& [part, name] : kNames)
    if (Lost_ & part) lost.push_back(name);
  std::string parts;
  // Three parts read "a, b and c", two "a and b".
  for (size_t k = 0; k < lost.size(); ++k)
    parts += std::string(k == 0 ? "" : k + 1 == lost.size() ? " and " : ", ") + std::string(lost[k]);
  std::string spans;
  constexpr size_t kNamed = 3;
  // Names at most three spans; with five, the note ends in "and 2 more".
  for (size_t k = 0; k < LostIn_.size() && k < kNamed; ++k) spans += (k ? ", \"" : "\"") + LostIn_[k] + "\"";
  if (LostIn_.size() > kNamed) spans += " and " + std::to_string(LostIn_.size() - kNamed) + " more";
  return std::string(formatName) + " cannot show the " + parts + " of the classes " + spans + ": left out";
}

}  // namespace lanternix
