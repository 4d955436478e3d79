// TTML: an XML tree of tt, head (styling, layout, metadata) and body, div,
// p and span, whose begin, end and dur count from the parent's begin (from
// the previous sibling's end in a seq container). Namespaces are told by
// their URI, never by the prefix a file happens to choose. Real files mix
// the 2006 DFXP namespaces with the current ones, write timeBase smpte with
// frame numbers past the frame rate, and use HTML's "&nbsp;"; all are read.
// Apple Music lyrics count every time from zero and time each word: their
// lines are read whole, at the line's times.
#include "formats/ttml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "formats/timed_markup.h"
#include "script/placement.h"
#include "script/text_styles.h"
#include "script/quoted.h"

namespace lanternix {

namespace {

// ---- Names -----------------------------------------------------------------

enum class TNs : uint8_t { None, TT, Styling, Parameter, Metadata, Xml, EbuStyling, ImscStyling, Smpte, Apple, Other };

// NamespaceOf matches these as prefixes and ProbeTTML searches the root tag for them, so an entry
// added here widens both reading and detection.
constexpr std::string_view kTTBases[] = {"http://www.w3.org/ns/ttml", "http://www.w3.org/2006/10/ttaf1",
                                         "http://www.w3.org/2006/04/ttaf1"};

// What follows the base decides: a base ending in "#parameter" is Parameter, the bare base is TT.
// A known base with an unknown ending matches nothing below and falls through to Other, so its
// names are ignored, not mistaken for TTML ones.
TNs NamespaceOf(std::string_view uri) {
  for (std::string_view base : kTTBases) {
    if (!uri.starts_with(base)) continue;
    const std::string_view rest = uri.substr(base.size());
    if (rest.empty()) return TNs::TT;
    // Both endings are accepted, since the older namespaces and the current ones differ here.
    if (rest == "#styling" || rest == "#style") return TNs::Styling;
    if (rest == "#parameter") return TNs::Parameter;
    if (rest == "#metadata") return TNs::Metadata;
    if (rest.starts_with("/profile/imsc1#styling")) return TNs::ImscStyling;
  }
  if (uri == "http://www.w3.org/XML/1998/namespace") return TNs::Xml;
  if (uri == "urn:ebu:tt:style") return TNs::EbuStyling;
  // A prefix match, because the year that ends this URI varies between files.
  if (uri.starts_with("http://www.smpte-ra.org/schemas/2052-1/")) return TNs::Smpte;
  if (uri == "http://music.apple.com/lyric-ttml-internal") return TNs::Apple;
  return TNs::Other;
}

// The prefixes in scope, innermost last.
class TNamespaces {
 public:
  // Pushes the declarations on node and returns the stack height from before, to be handed back to
  // Leave. Call it before resolving the node's own name: an xmlns attribute already holds for the
  // element that carries it. The bindings are views into the parsed document, which has to outlive
  // them.
  size_t Enter(const pugi::xml_node& node) {
    const size_t mark = Bindings_.size();
    for (const pugi::xml_attribute& a : node.attributes()) {
      const std::string_view name = a.name();
      if (name == "xmlns") Bindings_.emplace_back(std::string_view(), NamespaceOf(a.value()));
      else if (name.starts_with("xmlns:")) Bindings_.emplace_back(name.substr(6), NamespaceOf(a.value()));
    }
    return mark;
  }
  // Marks must be given back in reverse order of Enter, as the resize drops everything pushed
  // since. Where an exception ends the read the scopes are not unwound, and the reader goes away
  // with them.
  void Leave(size_t mark) { Bindings_.resize(mark); }

  // An attribute without a prefix is in no namespace, an element without one in the default.
  TNs Of(std::string_view prefix, bool attribute) const {
    // The xml prefix is bound by the XML standard itself, so it counts without a declaration.
    if (prefix == "xml") return TNs::Xml;
    if (prefix.empty() && attribute) return TNs::None;
    // Searched from the back, so an inner declaration of a prefix hides an outer one.
    for (auto it = Bindings_.rbegin(); it != Bindings_.rend(); ++it)
      if (it->first == prefix) return it->second;
    // A prefix nobody declared gives Other, which makes the element or attribute unknown instead
    // of failing the file.
    return prefix.empty() ? TNs::None : TNs::Other;
  }

 private:
  std::vector<std::pair<std::string_view, TNs>> Bindings_;
};

// A name as namespace kind plus local part; Local is a view into the document's own text.
struct TName {
  TNs Ns = TNs::None;
  std::string_view Local;
  bool Is(TNs ns, std::string_view local) const { return Ns == ns && Local == local; }
};

// "tts:color" splits at the colon into the prefix "tts", looked up in names, and the local part
// "color". Without a colon the whole text is the local part and the attribute flag decides whether
// the default namespace applies.
TName Resolve(std::string_view qualified, const TNamespaces& names, bool attribute) {
  const size_t colon = qualified.find(':');
  if (colon == std::string_view::npos) return {names.Of({}, attribute), qualified};
  return {names.Of(qualified.substr(0, colon), attribute), qualified.substr(colon + 1)};
}

// An element's attributes with their names resolved, made once as it is entered.
struct TAttribute {
  TName Name;
  std::string_view Value;
};
using TAttributes = std::vector<TAttribute>;

// Needs the node's own scope entered first, or prefixes declared on the node itself would resolve
// to Other. The declarations are left out of the list, so a namespace that is declared but unused
// does not show in it.
TAttributes AttributesOf(const pugi::xml_node& node, const TNamespaces& names) {
  TAttributes list;
  for (const pugi::xml_attribute& a : node.attributes()) {
    const std::string_view name = a.name();
    if (name == "xmlns" || name.starts_with("xmlns:")) continue;
    list.push_back({Resolve(name, names, true), a.value()});
  }
  return list;
}

// A missing attribute and an empty one both give an empty view; use Has where the difference
// matters, as Enter does for xml:lang.
std::string_view Get(const TAttributes& list, TNs ns, std::string_view local) {
  for (const TAttribute& a : list)
    if (a.Name.Is(ns, local)) return a.Value;
  return {};
}

// A plain attribute (style, region); converters also write it in the TTML namespace ("tt:style").
std::string_view GetPlain(const TAttributes& list, std::string_view local) {
  const std::string_view plain = Get(list, TNs::None, local);
  return plain.empty() ? Get(list, TNs::TT, local) : plain;
}

bool Has(const TAttributes& list, TNs ns, std::string_view local) {
  return std::any_of(list.begin(), list.end(), [&](const TAttribute& a) { return a.Name.Is(ns, local); });
}

// Where the reader was in the file, for the log.
struct TPlace {
  int64_t Line = 1;
  int64_t Column = 1;
};

class TLineIndex {
 public:
  explicit TLineIndex(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') Starts_.push_back(i + 1);
  }
  TPlace At(ptrdiff_t offset) const {
    const size_t at = static_cast<size_t>(std::max<ptrdiff_t>(offset, 0));
    const auto it = std::upper_bound(Starts_.begin(), Starts_.end(), at);
    const size_t line = static_cast<size_t>(it - Starts_.begin());
    return {static_cast<int64_t>(line), static_cast<int64_t>(at - Starts_[line - 1] + 1)};
  }

 private:
  // The leading 0 keeps the upper_bound in At from landing on the first element, so line is at
  // least 1 and line - 1 is a valid index.
  std::vector<size_t> Starts_{0};
};

// ---- Times -----------------------------------------------------------------

using TSeconds = long double;
// Infinity lets an open end go through min, max and comparisons without a special case. Arithmetic
// that needs a finite end has to test for it, as TextDuring and AddItem do.
constexpr TSeconds kIndefinite = std::numeric_limits<TSeconds>::infinity();

// Divisors for the time units: Frames is frames per second as a fraction, SubFrames the parts of
// one frame, Ticks the ticks per second. ReadParameters keeps all of them above zero, so the
// divisions need no check.
struct TClock {
  TFrameRate Frames{30, 1};  // effective: frameRate times its multiplier
  TSeconds SubFrames = 1;
  TSeconds Ticks = 1;
};

// The first character must be a digit or a dot, which shuts out signs and the words "inf" and
// "nan" that from_chars would take. Trailing characters and values beyond double's range fail too,
// so a result is finite and not negative.
std::optional<TSeconds> Decimal(std::string_view text) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Digits only, to the last character: empty text, a plus sign, a negative value, trailing
// characters and a number too large for 64 bits all give nullopt.
std::optional<int64_t> Whole(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Den over Num is the length of one frame. At 30000/1001 frames a second, 30 frames last 30 * 1001
// / 30000 = 1.001 seconds.
TSeconds FrameSeconds(TSeconds frames, const TClock& clock) {
  return frames * static_cast<TSeconds>(clock.Frames.Den) / static_cast<TSeconds>(clock.Frames.Num);
}

// "01:02:03.5", "01:02:03:12", "01:02:03:12.1"; Apple writes "3:58.640"
// (minutes and seconds) and its players read it so.
std::optional<TSeconds> ClockTime(std::string_view text, const TClock& clock, bool& framesPastRate) {
  // At 30 frames a second "01:02:03:12" gives 3600 + 120 + 3 = 3723 seconds plus 12 / 30, so
  // 3723.4. framesPastRate is only ever raised here, not cleared, so one flag can gather the whole
  // file.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t colon = text.find(':', start);
    // After the last colon the length is far too large, and substr cuts it to what is left.
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  // "3:58.640" becomes hours 0, minutes 3, seconds 58.640, that is 238.64 seconds.
  if (parts.size() == 2) parts.insert(parts.begin(), "0");
  const auto hours = Whole(parts[0]), minutes = Whole(parts[1]);
  const auto seconds = Decimal(parts[2]);
  // Seconds with a fraction cannot be followed by frames, as both would state the part below one
  // second.
  if (!hours || !minutes || !seconds || (parts.size() == 4 && parts[2].find('.') != std::string_view::npos))
    return std::nullopt;
  TSeconds total = static_cast<TSeconds>(*hours * 3600 + *minutes * 60) + *seconds;
  if (parts.size() == 4) {
    const size_t dot = parts[3].find('.');
    const auto frames = Whole(parts[3].substr(0, dot));
    const auto subFrames = dot == std::string_view::npos ? std::optional<int64_t>(0) : Whole(parts[3].substr(dot + 1));
    if (!frames || !subFrames) return std::nullopt;
    const TSeconds rate = static_cast<TSeconds>(clock.Frames.Num) / static_cast<TSeconds>(clock.Frames.Den);
    // The rate is rounded up first: at 29.97 the frames 0 to 29 are ordinary and 30 is the first
    // to raise the flag. The frame is still counted at its full length below, so 30 frames there
    // add 1.001 seconds.
    framesPastRate = framesPastRate || static_cast<TSeconds>(*frames) >= std::ceil(rate);
    // Subframes are a fraction of one frame: "12.1" with a subFrameRate of 2 counts as 12.5
    // frames.
    total += FrameSeconds(static_cast<TSeconds>(*frames) + static_cast<TSeconds>(*subFrames) / clock.SubFrames, clock);
  }
  return total;
}

// "12.3s", "150ms", "3.5m", "1h", "25f", "1000t"; a bare number is seconds,
// as Apple's and Amara's files mean it.
std::optional<TSeconds> OffsetTime(std::string_view text, const TClock& clock, bool& unitless) {
  // Steps back over the trailing letters to part number and metric: "150ms" splits into 150 and
  // "ms" and gives 0.15 seconds. The metrics are matched in lower case only, and an unknown one
  // makes the time unreadable.
  size_t unit = text.size();
  while (unit > 0 && std::isalpha(static_cast<unsigned char>(text[unit - 1]))) --unit;
  const auto value = Decimal(text.substr(0, unit));
  if (!value) return std::nullopt;
  const std::string_view metric = text.substr(unit);
  if (metric.empty()) unitless = true;
  if (metric.empty() || metric == "s") return *value;
  if (metric == "ms") return *value / 1000;
  if (metric == "m") return *value * 60;
  if (metric == "h") return *value * 3600;
  if (metric == "f") return FrameSeconds(*value, clock);
  if (metric == "t") return *value / clock.Ticks;
  return std::nullopt;
}

// ---- Styles ----------------------------------------------------------------

enum TProperty : uint8_t {
  // The values index TStyleSet and kPropertyNames, so a new property goes at the same place in
  // both lists and before kPropertyCount, which sizes the arrays.
  kFontStyle, kFontWeight, kTextDecoration, kColor, kBackgroundColor, kFontFamily, kFontSize,
  kTextAlign, kDisplayAlign, kOrigin, kExtent, kPropertyCount
};
constexpr std::string_view kPropertyNames[kPropertyCount] = {
    "fontStyle", "fontWeight", "textDecoration", "color",  "backgroundColor", "fontFamily",
    "fontSize",  "textAlign",  "displayAlign",   "origin", "extent"};

// What a style, an element or a region sets; empty: not set. The values
// point into the parsed document.
using TStyleSet = std::array<std::string_view, kPropertyCount>;

// Empty means not set, so over can replace a value but cannot clear one.
void Overlay(TStyleSet& onto, const TStyleSet& over) {
  for (size_t k = 0; k < onto.size(); ++k)
    if (!over[k].empty()) onto[k] = over[k];
}

// Only attributes in the TTML styling namespace count. The names are compared with kPropertyNames
// in full, so any other styling attribute is passed over silently.
void ApplyInline(const TAttributes& attributes, TStyleSet& set) {
  for (const TAttribute& a : attributes) {
    if (a.Name.Ns != TNs::Styling) continue;
    for (size_t k = 0; k < kPropertyCount; ++k)
      if (a.Name.Local == kPropertyNames[k]) set[k] = a.Value;
  }
}

// Only the properties TTML passes from parent to child; a region's place and
// displayAlign are its own.
TStyleSet Inherited(const TStyleSet& set) {
  TStyleSet r = set;
  r[kBackgroundColor] = r[kDisplayAlign] = r[kOrigin] = r[kExtent] = {};
  return r;
}

struct TColorName {
  std::string_view Name;
  uint32_t Rgb;
};
// Colours as 0xRRGGBB; ReadColor swaps red and blue when it converts them.
constexpr TColorName kColorNames[] = {
    {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},    {"white", 0xFFFFFF},
    {"maroon", 0x800000}, {"red", 0xFF0000},    {"purple", 0x800080},  {"fuchsia", 0xFF00FF},
    {"magenta", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00},    {"olive", 0x808000},
    {"yellow", 0xFFFF00}, {"navy", 0x000080},   {"blue", 0x0000FF},    {"teal", 0x008080},
    {"aqua", 0x00FFFF},   {"cyan", 0x00FFFF},
};

// A TTML colour as the document's 0xAABBGGRR (alpha 0 opaque); "transparent" is fully clear.
std::optional<uint32_t> ReadColor(std::string_view text) {
  text = TrimView(text);
  // Swaps red and blue and turns the alpha round, as TTML has 255 for opaque and the document has
  // 0. "#FF8000" becomes 0x000080FF, and "#FF800080" with its alpha of 128 becomes 0x7F0080FF.
  const auto document = [](uint32_t rgb, uint32_t alpha) {
    return ((255 - alpha) << 24) | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  };
  if (text == "transparent") return document(0, 0);
  for (const TColorName& c : kColorNames)
    if (SameText(text, c.Name)) return document(c.Rgb, 255);
  if (text.starts_with('#') && (text.size() == 7 || text.size() == 9)) {
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // With eight digits the last two are the alpha, so the colour is what is left after shifting
    // them out.
    return text.size() == 7 ? document(value, 255) : document(value >> 8, value & 0xFF);
  }
  const bool rgba = text.starts_with("rgba(");
  if (!rgba && !text.starts_with("rgb(")) return std::nullopt;
  if (!text.ends_with(')')) return std::nullopt;
  // Cuts off the function name with its bracket at the front and one bracket at the end: for
  // "rgb(1,2,3)", ten characters long, it takes five from position 4, "1,2,3".
  std::string_view inside = text.substr(rgba ? 5 : 4, text.size() - (rgba ? 6 : 5));
  std::array<uint32_t, 4> v{0, 0, 0, 255};
  for (size_t k = 0; k < (rgba ? 4u : 3u); ++k) {
    const size_t comma = inside.find(',');
    // A missing component is an empty text here, which Whole refuses, so "rgb(1,2)" is no colour.
    // The alpha of rgba is read as 0 to 255 like the others.
    const auto n = Whole(TrimView(inside.substr(0, comma)));
    if (!n || *n > 255) return std::nullopt;
    v[k] = static_cast<uint32_t>(*n);
    inside = comma == std::string_view::npos ? std::string_view() : inside.substr(comma + 1);
  }
  return document((v[0] << 16) | (v[1] << 8) | v[2], v[3]);
}

// The markup a span's style asks for where its parent's did not.
struct TMarks {
  bool Italic = false, Bold = false, Underline = false;
  std::optional<uint32_t> Color;  // 0xBBGGRR
};

// Reads the resolved style of an element, not just what it sets itself. A colour that is fully
// clear makes no markup, just as white does not.
TMarks MarksOf(const TStyleSet& set) {
  TMarks m;
  m.Italic = set[kFontStyle] == "italic" || set[kFontStyle] == "oblique";
  m.Bold = set[kFontWeight] == "bold";
  m.Underline = set[kTextDecoration].find("underline") != std::string_view::npos &&
                set[kTextDecoration].find("noUnderline") == std::string_view::npos;
  // White is what every TTML text is without a colour: no markup for it.
  if (const auto c = ReadColor(set[kColor]); c && (*c >> 24) < 255 && (*c & 0xFFFFFF) != 0xFFFFFF)
    m.Color = *c & 0xFFFFFF;
  return m;
}

// Opening tags for what inner shows that outer did not; closing holds their ends.
std::string OpenTags(const TMarks& inner, const TMarks& outer, std::string& closing) {
  // Ends are put in front of those already in closing, so they come out in reverse order of the
  // opening tags and the pairs nest: italic then bold opens, bold then italic closes. A mark that
  // outer has already is not opened again.
  std::string open;
  const auto add = [&](bool on, std::string_view tag) {
    if (!on) return;
    open += "<" + std::string(tag) + ">";
    closing.insert(0, "</" + std::string(tag) + ">");
  };
  add(inner.Italic && !outer.Italic, "i");
  add(inner.Bold && !outer.Bold, "b");
  add(inner.Underline && !outer.Underline, "u");
  if (inner.Color && inner.Color != outer.Color) {
    open += "<font color=\"#" + ColorToHex(*inner.Color) + "\">";
    closing.insert(0, "</font>");
  }
  return open;
}

// ---- Layout ----------------------------------------------------------------

struct TFrame {
  // Width and Height stay 0 when the root gives no usable extent, and ReadPair then refuses pixel
  // values because there is nothing to measure them against.
  double Width = 0, Height = 0;        // the root's tts:extent in pixels; 0: none
  double Columns = 32, Rows = 15;       // ttp:cellResolution
};

// "10% 80%", "64px 48px", "2c 1c": a point as fractions of the picture.
std::optional<std::pair<double, double>> ReadPair(std::string_view text, const TFrame& frame) {
  // Each half is divided by its own side of the frame. In a frame of 640 by 480, "64px 48px" gives
  // 0.1 and 0.1; with 32 columns and 15 rows, "2c 1c" gives 0.0625 and about 0.067. If either half
  // does not read, the pair as a whole is nullopt.
  text = TrimView(text);
  const size_t blank = text.find_first_of(" \t");
  if (blank == std::string_view::npos) return std::nullopt;
  const auto part = [&](std::string_view v, bool horizontal) -> std::optional<double> {
    v = TrimView(v);
    size_t unit = v.size();
    while (unit > 0 && std::isalpha(static_cast<unsigned char>(v[unit - 1]))) --unit;
    if (unit > 0 && v[unit - 1] == '%') --unit;
    const auto n = Decimal(v.substr(0, unit));
    if (!n) return std::nullopt;
    const std::string_view metric = v.substr(unit);
    const double value = static_cast<double>(*n);
    if (metric == "%") return value / 100;
    if (metric == "c") return value / (horizontal ? frame.Columns : frame.Rows);
    // The test on the side's size also guards the division against zero.
    if (metric == "px" && (horizontal ? frame.Width : frame.Height) > 0) return value / (horizontal ? frame.Width : frame.Height);
    // "rw" and "rh" are percentages of the root's width and height, so each is taken only on its
    // own axis.
    if (metric == "rw" && horizontal) return value / 100;
    if (metric == "rh" && !horizontal) return value / 100;
    return std::nullopt;
  };
  const auto x = part(text.substr(0, blank), true), y = part(text.substr(blank), false);
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

// Thirds of the picture make the rows and columns of the numpad.
int Third(double fraction) { return fraction < 1.0 / 3 ? 0 : fraction < 2.0 / 3 ? 1 : 2; }

// The anchor of a paragraph: where displayAlign puts it in its region, and
// textAlign along it. Without a region the text goes where subtitles go.
int AnchorFor(const TStyleSet& style, bool inRegion, const TFrame& frame) {
  // A missing or unreadable origin or extent counts as the full picture. For origin "10% 80%",
  // extent "80% 10%", centred and displayAlign "after", x is 0.1 + 0.4 = 0.5 and y is 0.8 + 0.1 =
  // 0.9: middle column, bottom row, anchor 2.
  const auto origin = ReadPair(style[kOrigin], frame).value_or(std::make_pair(0.0, 0.0));
  const auto extent = ReadPair(style[kExtent], frame).value_or(std::make_pair(1.0, 1.0));
  const std::string_view align = style[kTextAlign], display = style[kDisplayAlign];
  // Anything that is neither a left nor a right alignment, an unset one included, is centred in
  // the region.
  const double x = align == "left" || align == "start"  ? origin.first
                   : align == "right" || align == "end" ? origin.first + extent.first
                                                         : origin.first + extent.first / 2;
  int row = 0;  // from the bottom
  if (inRegion) {
    const double y = display == "after" ? origin.second + extent.second
                     : display == "center" ? origin.second + extent.second / 2
                                           : origin.second;
    // Third counts from the top and the numpad rows from the bottom, hence the subtraction.
    row = 2 - Third(y);
  }
  return row * 3 + Third(x) + 1;
}

// ---- The reader --------------------------------------------------------------

// One piece of a paragraph's content with the time it is shown.
struct TPiece {
  // Text is shown characters, Break a line break with an empty Value, Markup the opening or
  // closing tags of a span.
  enum TKind : uint8_t { Text, Break, Markup } Kind;
  std::string Value;
  // Half open: shown from Begin up to but not including End, which is how TextDuring tests it.
  TSeconds Begin, End;
  bool Preserve = false;  // xml:space="preserve": its blanks stay as they are
};

// What an element hands down to its children. Each element works on its own copy, which Enter
// amends, so siblings do not affect each other. The views point into the parsed document.
struct TContext {
  TSeconds Begin = 0, End = kIndefinite;
  TStyleSet Style{};  // inherited content style
  std::string_view Region;
  std::string_view Lang;
  std::string_view Agent;
  bool Preserve = false;
  bool Seq = false;  // the element's children run one after another
};

// Walks the tree once. The head fills Styles_, Regions_ and Agents_; the body then passes a
// TContext down through div and p; each paragraph is flattened into timed pieces, cut at their
// time points and added to the script as items. One reader serves one document, since the tables
// and warning flags are not reset.
class TTTMLReader {
 public:
  TTTMLReader(TScript& script, const TReadContext& context, std::string_view text)
      : Script_(script), Context_(context), Lines_(text) {}

  void Read(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    // Entered before the root's name is resolved, because the root usually declares the very
    // prefix it uses.
    const size_t mark = Names_.Enter(root);
    const TName name = Resolve(root.name(), Names_, false);
    if (!name.Is(TNs::TT, "tt"))
      throw EScriptError(At(root) + "the root element is \"" + QuotedInput(root.name()) +
                         "\", not \"tt\" in a TTML namespace");
    const TAttributes attributes = AttributesOf(root, Names_);
    // Has to come before any time or length is read: Clock_, Frame_ and Apple_ are set here and
    // used by everything after.
    ReadParameters(root, attributes);
    TContext top;
    top.Lang = Get(attributes, TNs::Xml, "lang");
    top.Preserve = Get(attributes, TNs::Xml, "space") == "preserve";
    Class_ = Script_.AddClass(Context_.ClassName);
    // ClassFor compares the language of each paragraph with this one to tell the file's main
    // language from others.
    if (!top.Lang.empty()) Script_.Classes[static_cast<size_t>(Class_)].Lang = std::string(top.Lang);
    for (const pugi::xml_node& child : root.children())
      if (IsTT(child, "head")) ReadHead(child);
    // A second pass over the children, so that the head is complete before the body looks up its
    // styles, regions and agents, in whichever order the two stand.
    for (const pugi::xml_node& child : root.children())
      if (IsTT(child, "body")) ReadTimed(child, top, 0);
    // Said once for the file, with the line of the first element concerned, rather than once for
    // each time.
    if (FramesPastRate_)
      Script_.LogWarning("frame numbers at or past the frame rate, counted on as frames", FramesPastLine_);
    if (Unitless_) Script_.LogWarning("times without a unit, read as seconds", UnitlessLine_);
    Names_.Leave(mark);
  }

 private:
  std::string At(const pugi::xml_node& node) const {
    // pugixml places an element at its name, after the "<".
    const TPlace p = Lines_.At(node.offset_debug() - (node.type() == pugi::node_element ? 1 : 0));
    return "line " + std::to_string(p.Line) + ", column " + std::to_string(p.Column) + ": ";
  }
  int64_t LineOf(const pugi::xml_node& node) const { return Lines_.At(node.offset_debug()).Line; }

  // Enters and leaves the child's scope by itself, as a child may declare its own prefix; the
  // caller's scope is as before afterwards.
  bool IsTT(const pugi::xml_node& node, std::string_view local) {
    if (node.type() != pugi::node_element) return false;
    const size_t mark = Names_.Enter(node);
    const bool is = Resolve(node.name(), Names_, false).Is(TNs::TT, local);
    Names_.Leave(mark);
    return is;
  }

  void ReadParameters(const pugi::xml_node& root, const TAttributes& a) {
    // Looks for an attribute used in Apple's namespace on the root; a bare declaration does not
    // count, since AttributesOf drops those. Apple_ makes times count from zero and span times be
    // ignored.
    Apple_ = std::any_of(a.begin(), a.end(), [](const TAttribute& x) { return x.Name.Ns == TNs::Apple; });
    int64_t rate = 30;
    // A rate that is missing, unreadable or zero leaves 30, so the divisor stays above zero.
    if (const auto r = Whole(Get(a, TNs::Parameter, "frameRate")); r && *r > 0) rate = *r;
    int64_t num = 1, den = 1;
    if (const std::string_view m = TrimView(Get(a, TNs::Parameter, "frameRateMultiplier")); !m.empty()) {
      const size_t blank = m.find(' ');
      const auto n = Whole(m.substr(0, blank));
      const auto d = blank == std::string_view::npos ? std::optional<int64_t>() : Whole(TrimView(m.substr(blank)));
      // Both numbers or neither: half a multiplier would change the rate by an arbitrary factor.
      if (n && d && *n > 0 && *d > 0) num = *n, den = *d;
      else Script_.LogWarning("ttp:frameRateMultiplier \"" + QuotedInput(m) + "\" is not two numbers, left out", LineOf(root));
    }
    // Kept as a fraction so that no rounding builds up: rate 30 with the multiplier "1000 1001" is
    // 30000 over 1001.
    Clock_.Frames = {rate * num, den};
    if (const auto s = Whole(Get(a, TNs::Parameter, "subFrameRate")); s && *s > 0) Clock_.SubFrames = static_cast<TSeconds>(*s);
    const bool rateGiven = Has(a, TNs::Parameter, "frameRate");
    // The default when tickRate is absent: frame rate times subframe rate if the file states a
    // frame rate, otherwise one tick a second. With frameRate 25 and subFrameRate 2, "100t" is 100
    // / 50 = 2 seconds. A tickRate given below overrides it.
    Clock_.Ticks = rateGiven ? static_cast<TSeconds>(rate) * Clock_.SubFrames : 1;
    if (const auto t = Whole(Get(a, TNs::Parameter, "tickRate")); t && *t > 0) Clock_.Ticks = static_cast<TSeconds>(*t);
    const std::string_view base = Get(a, TNs::Parameter, "timeBase");
    if (base == "smpte") Script_.LogWarning("ttp:timeBase \"smpte\" read as media time", LineOf(root));
    else if (base == "clock") Script_.LogWarning("ttp:timeBase \"clock\" read as media time", LineOf(root));
    if (const auto extent = ReadPair(Get(a, TNs::Styling, "extent"), TFrame{1, 1, 1, 1}); extent) {
      // Pixels given as "1920px 1080px" read as fractions of a 1x1 frame: the figures themselves.
      Frame_.Width = extent->first;
      // These stay in force for the whole file, as the size that pixel origins and extents are
      // divided by.
      Frame_.Height = extent->second;
    }
    if (const std::string_view cells = TrimView(Get(a, TNs::Parameter, "cellResolution")); !cells.empty()) {
      const size_t blank = cells.find(' ');
      const auto c = Whole(cells.substr(0, blank));
      const auto r = blank == std::string_view::npos ? std::optional<int64_t>() : Whole(TrimView(cells.substr(blank)));
      // Columns come first, then rows. Zero or unreadable figures leave the default grid, which
      // also keeps ReadPair from dividing by zero.
      if (c && r && *c > 0 && *r > 0) Frame_.Columns = static_cast<double>(*c), Frame_.Rows = static_cast<double>(*r);
    }
    const std::string_view profile = Get(a, TNs::Parameter, "profile");
    const std::string_view contentProfiles = Get(a, TNs::Parameter, "contentProfiles");
    // Refused before anything of the body is read, since an image profile has no text to offer.
    if (profile.find("/image") != std::string_view::npos || contentProfiles.find("/image") != std::string_view::npos)
      RefuseImages(root);
  }

  [[noreturn]] void RefuseImages(const pugi::xml_node& node) const {
    throw EScriptError(At(node) + "a TTML file of images (IMSC Image Profile or smpte:image): only text is read");
  }

  // ---- head ----

  void ReadHead(const pugi::xml_node& head) {
    const size_t mark = Names_.Enter(head);
    for (const pugi::xml_node& part : head.children()) {
      if (part.type() != pugi::node_element) continue;
      const size_t partMark = Names_.Enter(part);
      const TName name = Resolve(part.name(), Names_, false);
      if (name.Is(TNs::TT, "styling")) ForEachChild(part, "style", [this](const pugi::xml_node& n, const TAttributes& a) {
          // The attributes are stored unresolved against other styles, and Referenced follows the
          // names later, so a style may name one that comes after it. A second style with the same
          // id replaces the first.
          Styles_[std::string(Get(a, TNs::Xml, "id"))] = {a, n};
        });
      else if (name.Is(TNs::TT, "layout")) ForEachChild(part, "region", [this](const pugi::xml_node& n, const TAttributes& a) {
          // Regions resolve their styles at once, unlike styles, so this relies on styling
          // standing before layout, the order TTML gives them.
          ReadRegion(n, a);
        });
      else if (name.Is(TNs::TT, "metadata")) ReadAgents(part);
      Names_.Leave(partMark);
    }
    Names_.Leave(mark);
  }

  // Calls take for the children with that TTML name while their namespace scope is open, so take
  // can resolve names inside the child. An SMPTE image among the children refuses the file.
  template <class TTake>
  void ForEachChild(const pugi::xml_node& parent, std::string_view local, TTake take) {
    for (const pugi::xml_node& child : parent.children()) {
      if (child.type() != pugi::node_element) continue;
      const size_t mark = Names_.Enter(child);
      const TName name = Resolve(child.name(), Names_, false);
      if (name.Is(TNs::TT, local)) take(child, AttributesOf(child, Names_));
      else if (name.Is(TNs::Smpte, "image")) RefuseImages(child);
      Names_.Leave(mark);
    }
  }

  void ReadRegion(const pugi::xml_node& node, const TAttributes& a) {
    // Layers from weakest to strongest: the styles the region names, its nested style children in
    // order, then the attributes on the region itself.
    TStyleSet set = Referenced(GetPlain(a, "style"));
    // A region's own style children style it too.
    ForEachChild(node, "style", [&](const pugi::xml_node&, const TAttributes& inner) {
      Overlay(set, Referenced(GetPlain(inner, "style")));
      ApplyInline(inner, set);
    });
    ApplyInline(a, set);
    Regions_[std::string(Get(a, TNs::Xml, "id"))] = set;
  }

  // ttm:agent elements name the speakers that ttm:agent attributes refer to.
  void ReadAgents(const pugi::xml_node& metadata) {
    // An agent's name is the trimmed text of a child whose tag ends in "name"; with several, the
    // last one stays. An agent without one is stored with an empty name, and ActorFor then falls
    // back to the id.
    for (const pugi::xml_node& child : metadata.children()) {
      if (child.type() != pugi::node_element) continue;
      const size_t mark = Names_.Enter(child);
      if (Resolve(child.name(), Names_, false).Is(TNs::Metadata, "agent")) {
        const TAttributes a = AttributesOf(child, Names_);
        std::string name;
        for (const pugi::xml_node& n : child.children())
          if (std::string_view(n.name()).ends_with("name")) name = Trim(n.text().get());
        Agents_[std::string(Get(a, TNs::Xml, "id"))] = name;
      }
      Names_.Leave(mark);
    }
  }

  // The styles a style attribute names, each with the styles it names
  // before it, later ones over earlier ones.
  TStyleSet Referenced(std::string_view ids, int depth = 0) {
    // For the ids "a b" where both set a colour, that of b stays, as it is laid over a. Ids that
    // are not in the table are skipped. The result is a fresh set, so nothing in Styles_ changes.
    TStyleSet set{};
    if (depth > 16) return set;  // a style that names itself, at last remove
    size_t start = 0;
    while (start < ids.size()) {
      while (start < ids.size() && ids[start] == ' ') ++start;
      size_t end = ids.find(' ', start);
      if (end == std::string_view::npos) end = ids.size();
      if (end > start) {
        const auto it = Styles_.find(std::string(ids.substr(start, end - start)));
        if (it != Styles_.end()) {
          // The named styles go in first and the style's own attributes on top, so a style can
          // override what it builds on.
          Overlay(set, Referenced(GetPlain(it->second.Attributes, "style"), depth + 1));
          TStyleSet own{};
          ApplyInline(it->second.Attributes, own);
          Overlay(set, own);
        }
      }
      start = end;
    }
    return set;
  }

  // ---- body ----

  std::optional<TSeconds> Time(std::string_view text) {
    // Empty text gives nullopt without a warning, which Interval reads as "not given". Text that
    // is there but does not read also gives nullopt, and Interval tells the two apart by looking
    // at the text again.
    text = TrimView(text);
    if (text.empty()) return std::nullopt;
    bool unitless = false;
    // A colon marks a clock time; without one the text is a number with a unit.
    const bool clock = text.find(':') != std::string_view::npos;
    auto t = clock ? ClockTime(text, Clock_, FramesPastRate_) : OffsetTime(text, Clock_, unitless);
    Unitless_ = Unitless_ || unitless;
    return t;
  }

  // The element's active interval in context; false when a time does not read.
  bool Interval(const pugi::xml_node& node, const TAttributes& a, const TContext& parent, TSeconds syncBase,
                TSeconds& begin, TSeconds& end) {
    // With base 10 and begin "2s", end "4s", dur "3s", the element starts at 12 and ends at the
    // earlier of 14 and 15, so 14. Without end and dur it lasts as long as its parent.
    const std::string_view b = Get(a, TNs::None, "begin"), e = Get(a, TNs::None, "end"), d = Get(a, TNs::None, "dur");
    // For Apple's files both begin and end then count from the start of the file, whatever the
    // parent's begin is.
    const TSeconds base = Apple_ ? 0 : syncBase;
    const std::optional<TSeconds> tb = Time(b), te = Time(e), td = Time(d);
    // One unreadable time leaves out the element with all it contains, since a guessed time could
    // show the text at the wrong moment.
    for (auto [text, time] : {std::pair{b, tb}, {e, te}, {d, td}}) {
      if (!TrimView(text).empty() && !time) {
        Script_.LogWarning("the time \"" + QuotedInput(text) + "\" does not read; <" +
                               QuotedInput(node.name()) + "> left out", LineOf(node));
        return false;
      }
    }
    // The flags stay set once raised, so the test against kNoLine keeps the line of the first
    // element.
    if (Unitless_ && UnitlessLine_ == TDiagnostic::kNoLine) UnitlessLine_ = LineOf(node);
    if (FramesPastRate_ && FramesPastLine_ == TDiagnostic::kNoLine) FramesPastLine_ = LineOf(node);
    begin = base + tb.value_or(0);
    end = parent.End;
    // end counts from the base, dur from the element's own begin.
    if (te) end = std::min(end, base + *te);
    if (td) end = std::min(end, begin + *td);
    end = std::min(end, parent.End);
    // Clipped to the parent only after dur has been added: an element that starts before its
    // parent loses the part before it and does not move its end.
    begin = std::max(begin, parent.Begin);
    return true;
  }

  // body, div: their children one after another or together.
  // Returns when it ends, for the sibling after it in a seq container.
  TSeconds ReadTimed(const pugi::xml_node& node, const TContext& parent, TSeconds syncBase) {
    const size_t mark = Names_.Enter(node);
    const TAttributes a = AttributesOf(node, Names_);
    TContext here = parent;
    const bool active = Enter(node, a, parent, syncBase, here);
    if (active) {
      // In a seq container next carries the end of one child to the start of the following one.
      // From 10, paragraphs with dur 2s and 3s run from 10 to 12 and from 12 to 15. Otherwise each
      // child counts from the container's begin.
      TSeconds next = here.Begin;
      for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const size_t childMark = Names_.Enter(child);
        const TName name = Resolve(child.name(), Names_, false);
        Names_.Leave(childMark);
        const TSeconds base = here.Seq ? next : here.Begin;
        // A child that is neither div nor p hands back its base, so metadata and the like take no
        // time in a sequence.
        TSeconds childEnd = base;
        if (name.Is(TNs::TT, "div")) childEnd = ReadTimed(child, here, base);
        else if (name.Is(TNs::TT, "p")) childEnd = ReadParagraph(child, here, base);
        else if (name.Is(TNs::Smpte, "image")) RefuseImages(child);
        if (here.Seq) next = childEnd;
      }
    }
    Names_.Leave(mark);
    // An element left out returns the point it would have started from, and its next sibling in a
    // sequence takes its place.
    return active ? here.End : syncBase;
  }

  // The element's own context: its times, style, region, language and speaker.
  bool Enter(const pugi::xml_node& node, const TAttributes& a, const TContext& parent, TSeconds syncBase, TContext& here) {
    // Fills here, which the caller has set to a copy of parent. False means the element is to be
    // skipped with its content: a time did not read, or nothing is left of the interval after
    // clipping.
    if (!Interval(node, a, parent, syncBase, here.Begin, here.End)) return false;
    if (Has(a, TNs::Smpte, "backgroundImage")) RefuseImages(node);
    // The styles named come first and the attributes on the element over them.
    TStyleSet own = Referenced(GetPlain(a, "style"));
    ApplyInline(a, own);
    // Background, region place and displayAlign do not go down to children; they survive only in
    // LastOwn_.
    Overlay(here.Style, Inherited(own));
    // Overwritten by the next Enter, so whoever needs it must copy it before reading any children,
    // as ReadParagraph does.
    LastOwn_ = own;
    if (const std::string_view r = GetPlain(a, "region"); !r.empty()) here.Region = r;
    // Has is asked, not emptiness, because an empty xml:lang takes back the language inherited
    // from the parent.
    if (const std::string_view l = Get(a, TNs::Xml, "lang"); Has(a, TNs::Xml, "lang")) here.Lang = l;
    if (const std::string_view s = Get(a, TNs::Xml, "space"); !s.empty()) here.Preserve = s == "preserve";
    if (const std::string_view g = Get(a, TNs::Metadata, "agent"); !g.empty()) here.Agent = g;
    // Set from this element alone: a seq container does not make its children's children
    // sequential.
    here.Seq = Get(a, TNs::None, "timeContainer") == "seq";
    return here.Begin < here.End || here.End == kIndefinite;
  }

  TSeconds ReadParagraph(const pugi::xml_node& node, const TContext& parent, TSeconds syncBase) {
    const size_t mark = Names_.Enter(node);
    const TAttributes a = AttributesOf(node, Names_);
    TContext here = parent;
    const bool active = Enter(node, a, parent, syncBase, here);
    if (active) {
      // Copied before CollectContent, whose spans each overwrite LastOwn_.
      const TStyleSet paragraphOwn = LastOwn_;
      std::vector<TPiece> pieces;
      // The paragraph's own marks count as already open for its spans. AddItem wraps the whole
      // text in them, so a span writes tags only for what it adds.
      TMarks outer = MarksOf(here.Style);
      CollectContent(node, here, outer, pieces);
      AddSegments(here, paragraphOwn, pieces);
    }
    Names_.Leave(mark);
    return active ? here.End : syncBase;
  }

  void AddText(std::string_view text, const TContext& here, std::vector<TPiece>& pieces) {
    // Angle brackets become references, since the document keeps its tags in the text and a
    // literal bracket from the file would be taken for markup. Ampersands stay as they are.
    std::string value;
    value.reserve(text.size());
    for (const char c : text) {
      if (c == '<') value += "&lt;";
      else if (c == '>') value += "&gt;";
      else value += c;
    }
    if (here.Preserve) {
      size_t start = 0;
      // With xml:space "preserve" a line feed is a real line break: "a", line feed, "b" gives
      // text, break, text. The rest after the last line feed is added behind the loop.
      for (size_t nl; (nl = value.find('\n', start)) != std::string::npos; start = nl + 1) {
        pieces.push_back({TPiece::Text, value.substr(start, nl - start), here.Begin, here.End, true});
        pieces.push_back({TPiece::Break, {}, here.Begin, here.End, true});
      }
      pieces.push_back({TPiece::Text, value.substr(start), here.Begin, here.End, true});
      return;
    }
    // Each run of blanks shrinks to one space, but one at the start or end of the piece is kept:
    // it may separate this piece from its neighbour, and only TextDuring sees both.
    std::string collapsed;
    for (const char c : value) {
      const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      if (!blank) collapsed += c;
      else if (collapsed.empty() || collapsed.back() != ' ') collapsed += ' ';
    }
    pieces.push_back({TPiece::Text, std::move(collapsed), here.Begin, here.End, false});
  }

  // Flattens nested spans into one list in reading order, every piece with the interval of the
  // element it stands in. outer is the markup already open around node, handed down so that nested
  // spans do not repeat it.
  void CollectContent(const pugi::xml_node& node, const TContext& here, const TMarks& outer, std::vector<TPiece>& pieces) {
    TSeconds next = here.Begin;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        AddText(child.value(), here, pieces);
        continue;
      }
      if (child.type() != pugi::node_element) continue;
      const size_t mark = Names_.Enter(child);
      const TName name = Resolve(child.name(), Names_, false);
      if (name.Is(TNs::TT, "br")) {
        pieces.push_back({TPiece::Break, {}, here.Begin, here.End, here.Preserve});
      } else if (name.Is(TNs::TT, "span")) {
        const TAttributes a = AttributesOf(child, Names_);
        TContext inner = here;
        // Word-timed lyrics: the line is the subtitle, not its words.
        const TSeconds base = here.Seq ? next : here.Begin;
        // Without its own times a word in Apple's files starts at 0 and ends with its parent, and
        // clipping to the parent gives it exactly the line's interval.
        if (Enter(child, Apple_ ? WithoutTimes(a) : a, here, base, inner)) {
          // A span that is left out does not move next, so the following one in a sequence takes
          // its start.
          next = inner.End;
          const TMarks marks = MarksOf(inner.Style);
          std::string closing;
          const std::string open = OpenTags(marks, outer, closing);
          // Opening and closing tags carry the same interval, so TextDuring takes both or neither
          // and the tags stay paired in each segment.
          if (!open.empty()) pieces.push_back({TPiece::Markup, open, inner.Begin, inner.End});
          CollectContent(child, inner, marks, pieces);
          if (!closing.empty()) pieces.push_back({TPiece::Markup, closing, inner.Begin, inner.End});
        }
      } else if (name.Is(TNs::Smpte, "image")) {
        RefuseImages(child);
      }
      Names_.Leave(mark);
    }
  }

  // Takes a copy by value, leaving the caller's list whole; only unprefixed time attributes go,
  // styles and the rest stay.
  static TAttributes WithoutTimes(TAttributes a) {
    std::erase_if(a, [](const TAttribute& x) {
      return x.Name.Ns == TNs::None && (x.Name.Local == "begin" || x.Name.Local == "end" || x.Name.Local == "dur");
    });
    return a;
  }

  // The paragraph's text during [from, to): its pieces shown then, blanks
  // collapsed across pieces and trimmed at each line's ends.
  std::string TextDuring(const std::vector<TPiece>& pieces, TSeconds from, TSeconds to) const {
    // One moment inside the segment stands for all of it, because AddSegments cuts at the begin
    // and end of every piece and so none changes within. An open end has no middle, so its start
    // is used.
    const TSeconds mid = to == kIndefinite ? from : (from + to) / 2;
    std::string out;
    // A collapsed blank is written only once a character follows it on its
    // line, so that no line starts or ends with one.
    bool pendingBlank = false, lineHasText = false, seenText = false;
    for (const TPiece& p : pieces) {
      if (!(p.Begin <= mid && mid < p.End)) continue;
      if (p.Kind == TPiece::Break) {
        out += Script_.LineBreakTag;
        // A new line starts with no text and no blank owed, which drops blanks on both sides of
        // the break.
        pendingBlank = lineHasText = false;
      } else if (p.Kind == TPiece::Markup) {
        // A blank before a span goes before its opening tags, one after it after its closing ones.
        if (pendingBlank && lineHasText && !p.Value.starts_with("</")) {
          out += ' ';
          pendingBlank = false;
        }
        out += p.Value;
      } else {
        for (const char c : p.Value) {
          // Only collapsed text holds back its blanks; a preserved piece writes them at once and
          // they count as text.
          if (c == ' ' && !p.Preserve) {
            pendingBlank = true;
            continue;
          }
          if (pendingBlank && lineHasText) out += ' ';
          pendingBlank = false;
          out += c;
          lineHasText = seenText = true;
        }
      }
    }
    // Tags and breaks alone are nothing to show, so such a segment gives an empty text.
    return seenText ? out : std::string();
  }

  void AddSegments(const TContext& here, const TStyleSet& paragraphOwn,
                   const std::vector<TPiece>& pieces) {
    // Cuts the paragraph wherever its content changes. With the paragraph from 0 to 6 and a second
    // span from 2, the points are 0, 2 and 6: one item from 0 to 2 with the first text, one from 2
    // to 6 with both.
    std::vector<TSeconds> points{here.Begin, here.End};
    for (const TPiece& p : pieces) points.insert(points.end(), {p.Begin, p.End});
    std::sort(points.begin(), points.end());
    // unique drops only equal neighbours, so the points have to be sorted first; no segment of
    // zero length is left.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](TSeconds t) { return t < here.Begin || t > here.End; }),
                 points.end());
    std::string pending;
    TSeconds pendingFrom = 0, pendingTo = 0;
    // Writes the item held back, if there is one. It is held so that the loop can still lengthen
    // it when the next segment shows the same text.
    const auto flush = [&] {
      if (!pending.empty()) AddItem(here, paragraphOwn, pending, pendingFrom, pendingTo);
      pending.clear();
    };
    for (size_t k = 0; k + 1 < points.size(); ++k) {
      const TSeconds from = points[k], to = points[k + 1];
      std::string text = TextDuring(pieces, from, to);
      // Spans timed alike in a row give one item, not one per boundary.
      if (text == pending && pendingTo == from) {
        pendingTo = to;
        continue;
      }
      // Flushed before the test for visible text, so a gap ends the item, and the same text after
      // the gap starts a new one.
      flush();
      if (TrimView(StripTags(text)).empty()) continue;
      pending = std::move(text);
      pendingFrom = from;
      pendingTo = to;
    }
    // The last item has no following segment to push it out.
    flush();
  }

  static int32_t Milliseconds(TSeconds t) {
    // Held to half the int32 range, so a start plus a length, both made from such values, cannot
    // overflow. For example 1.2346 seconds rounds to 1235.
    const TSeconds ms = std::round(t * 1000);
    return static_cast<int32_t>(std::clamp<TSeconds>(ms, 0, std::numeric_limits<int32_t>::max() / 2));
  }

  void AddItem(const TContext& here, const TStyleSet& paragraphOwn, const std::string& text,
               TSeconds from, TSeconds to) {
    auto item = Script_.NewItem();
    item->Time = Milliseconds(from);
    // The length is the difference of the two rounded ends, not a rounded difference, so
    // neighbouring items meet exactly: 0.0334 to 0.0667 gives 33 to 67, length 34. An open end is
    // stored as NoTimeValue.
    item->Length = to == kIndefinite ? NoTimeValue : std::max(Milliseconds(to) - item->Time, 0);
    const TMarks marks = MarksOf(here.Style);
    std::string closing;
    const std::string open = OpenTags(marks, TMarks{}, closing);
    // The paragraph's marks go round the whole text here, which is why the spans inside were
    // compared against them.
    item->Text = open + text + closing;
    item->Class = ClassFor(here.Lang);
    item->Status = kStatusText;
    item->ElementNumber = ++Count_;
    item->LastChanged = Context_.FileDate;
    if (!here.Agent.empty()) item->Actor = ActorFor(here.Agent);
    // Must come before the item is moved into the script.
    Place(here, paragraphOwn, *item);
    Script_.AddItem(std::move(item));
  }

  void Place(const TContext& here, const TStyleSet& paragraphOwn, TScriptItem& item) {
    // The region's style lies beneath and the inherited style of the content over it. An unknown
    // region id, or none, leaves inRegion false, and AnchorFor then stays in the bottom row.
    TStyleSet style{};
    const auto region = Regions_.find(std::string(here.Region));
    const bool inRegion = region != Regions_.end();
    if (inRegion) style = region->second;
    Overlay(style, here.Style);
    // Taken from the paragraph itself, because Inherited keeps the background out of here.Style.
    if (!paragraphOwn[kBackgroundColor].empty()) style[kBackgroundColor] = paragraphOwn[kBackgroundColor];
    const int anchor = AnchorFor(style, inRegion, Frame_);
    const auto back = ReadColor(style[kBackgroundColor]);
    // A fully clear background is the same as none.
    const bool hasBack = back && (*back >> 24) < 255;
    const std::string_view family = style[kFontFamily];
    const bool hasFamily = !family.empty() && family != "default";
    // An item that looks like any ordinary subtitle gets no format of its own, so it is left
    // without an override.
    if (anchor == kBottomCenter && !hasBack && !hasFamily) return;
    // Starts from the project's defaults, so that only anchor, background and font differ from
    // them.
    item.Format = static_cast<const TScript&>(Script_).ProjectDefaults();
    PlaceAt(anchor, *item.Format);
    if (hasBack) item.Format->BackColor = *back;
    if (hasFamily) item.Format->FontName = std::string(family);
  }

  // A paragraph in another language than the file's goes into a class of that language.
  int32_t ClassFor(std::string_view lang) {
    const std::string& main = Script_.Classes[static_cast<size_t>(Class_)].Lang;
    if (lang.empty() || lang == main) return Class_;
    // For a class named "Main", a paragraph in "fr" goes to "Main-fr", which is made at the first
    // such paragraph and found again by name afterwards.
    const std::string name = Context_.ClassName + "-" + std::string(lang);
    if (const int32_t known = Script_.ClassIndexOf(name); known >= 0) return known;
    try {
      const int32_t added = Script_.AddClass(name);
      Script_.Classes[static_cast<size_t>(added)].Lang = std::string(lang);
      return added;
    } catch (const ETableFullError&) {
      // With no room for another class the text is kept in the file's main class rather than lost.
      return Class_;
    }
  }

  int32_t ActorFor(std::string_view agent) {
    const auto it = Agents_.find(std::string(agent));
    // An agent that is not declared in the head, or has no name, is shown by its id.
    const std::string name = it != Agents_.end() && !it->second.empty() ? it->second : std::string(agent);
    try {
      return Script_.AddActor(name);
    } catch (const ETableFullError&) {
      // With the actor table full the item is still added, with actor number 0.
      return 0;
    }
  }

  struct TStyleElement {
    TAttributes Attributes;
    pugi::xml_node Node;
  };

  TScript& Script_;
  // Held by reference, so the caller's context has to live as long as the reader.
  const TReadContext& Context_;
  TLineIndex Lines_;
  TNamespaces Names_;
  TClock Clock_;
  TFrame Frame_;
  std::map<std::string, TStyleElement, std::less<>> Styles_;
  std::map<std::string, TStyleSet, std::less<>> Regions_;
  std::map<std::string, std::string, std::less<>> Agents_;
  TStyleSet LastOwn_{};  // what the element last entered set itself, inherited or not
  int32_t Class_ = 0;
  int32_t Count_ = 0;
  bool Apple_ = false;
  bool FramesPastRate_ = false;
  bool Unitless_ = false;
  // kNoLine means that no line has been noted yet; Interval sets these two once.
  int64_t FramesPastLine_ = TDiagnostic::kNoLine;
  int64_t UnitlessLine_ = TDiagnostic::kNoLine;
};

// HTML's names that real TTML files use though XML knows none of them.
constexpr std::pair<std::string_view, std::string_view> kHTMLEntities[] = {
    {"&nbsp;", "\xC2\xA0"}, {"&hellip;", "\xE2\x80\xA6"}, {"&mdash;", "\xE2\x80\x94"}, {"&ndash;", "\xE2\x80\x93"}};

// The text with HTML's entity names as their characters; the count of those replaced.
size_t ReplaceHTMLEntities(std::string& text) {
  // Works on the raw text before parsing, as pugixml knows only XML's own entities.
  size_t count = 0;
  for (const auto& [name, character] : kHTMLEntities) {
    // Goes on behind the character just put in, so it is not searched again.
    for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += character.size()) {
      text.replace(at, name.size(), character);
      ++count;
    }
  }
  return count;
}

// A DTD may declare entities that expand a few bytes into gigabytes, or that
// name files and addresses: TTML needs none, so a file with one is refused.
void RefuseDeclarations(const pugi::xml_document& doc, const TLineIndex& lines) {
  // A doctype without entities or external parts is let through. The nodes exist only because
  // LoadTTML parses with parse_doctype.
  for (const pugi::xml_node& node : doc.children()) {
    if (node.type() != pugi::node_doctype) continue;
    const std::string_view body = node.value();
    if (body.find("<!ENTITY") != std::string_view::npos || body.find("SYSTEM") != std::string_view::npos ||
        body.find("PUBLIC") != std::string_view::npos) {
      const TPlace p = lines.At(node.offset_debug());
      throw EScriptError("line " + std::to_string(p.Line) + ", column " + std::to_string(p.Column) +
                         ": a document type declaration with entities or external parts: not read");
    }
  }
}

}  // namespace

// Prepares the text, parses it, refuses declarations and then reads. The document owns the strings
// that the reader's views point to, so it is declared before the reader and outlives it.
void LoadTTML(TScript& script, const TTextLines& lines, const TReadContext& context) {
  std::string storage;
  std::string text(lines.JoinedWithCrLf(storage));
  storage.clear();
  // Removed before the index is made, so that columns in the first line count from the first real
  // character.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (const size_t replaced = ReplaceHTMLEntities(text); replaced > 0)
    script.LogWarning("HTML entity names (\"&nbsp;\") read as their characters, " + std::to_string(replaced) + " in all");
  // Built from the text after the replacements, the same bytes pugixml parses, so its offsets fit.
  // No replacement adds or removes a line feed, so the line numbers are still those of the lines
  // passed in.
  const TLineIndex index(text);
  pugi::xml_document doc;
  // No pugixml option fetches anything: a DTD is only kept as text, to be looked at.
  const unsigned options = (pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata) & ~pugi::parse_comments;
  // Text of blanks alone is kept by parse_ws_pcdata, because the blank between two spans is part
  // of the subtitle.
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    const TPlace p = index.At(parsed.offset);
    throw EScriptError("line " + std::to_string(p.Line) + ", column " + std::to_string(p.Column) +
                       ": not well-formed XML: " + parsed.description());
  }
  // Has to run before the reader, which assumes plain content.
  RefuseDeclarations(doc, index);
  // An undeclared entity stays as written by pugixml: say so rather than show it.
  TTTMLReader reader(script, context, text);
  reader.Read(doc);
}

namespace {

// The root element's start tag, past the declaration, comments, a DOCTYPE and instructions.
std::string_view RootTag(std::string_view head) {
  // Gives the tag from its opening bracket up to, not including, the closing one. The head may be
  // cut off anywhere: a tag without its end is returned as far as it goes, and an unfinished
  // comment or instruction gives an empty view.
  size_t at = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (true) {
    const size_t open = head.find('<', at);
    // Only blanks come before the root's markup.
    if (open == std::string_view::npos || open + 1 >= head.size() || !TrimView(head.substr(at, open - at)).empty())
      return {};
    at = open;
    const char next = head[at + 1];
    if (next == '?' || next == '!') {
      // A comment may contain closing brackets, so it is followed to its full end mark; other
      // declarations and instructions end at the first bracket.
      const std::string_view close = head.substr(at, 4) == "<!--" ? "-->" : ">";
      at = head.find(close, at);
      if (at == std::string_view::npos) return {};
      at += close.size();
      continue;
    }
    return head.substr(at, head.find('>', at) - at);
  }
}

}  // namespace

int ProbeTTML(std::string_view head) {
  // Judges by the root tag alone, without parsing. A root named tt with a TTML namespace in its
  // tag is certain; the name alone is a guess, and any other root gives 0.
  const std::string_view tag = RootTag(head);
  if (tag.empty()) return 0;
  const size_t nameEnd = tag.find_first_of(" \t\r\n/>", 1);
  std::string_view name = tag.substr(1, nameEnd == std::string_view::npos ? std::string_view::npos : nameEnd - 1);
  // The prefix is dropped, so "tt:tt" is recognised like "tt".
  if (const size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
  if (name != "tt") return 0;
  for (std::string_view base : kTTBases)
    if (tag.find(base) != std::string_view::npos) return kProbeCertain;
  return kProbeGuess;
}

}  // namespace lanternix

// ---- Writing -----------------------------------------------------------------

namespace lanternix {

namespace {

using TProfile = TWriteOptions::TTTMLProfile;

// The document's markup a span can carry, as the text runs under it.
struct TRunStyle {
  // These are flags, not depths: one closing tag ends the style however often it was opened.
  bool Italic = false, Bold = false, Underline = false;
  std::string Color;  // "#RRGGBB"; empty: the default
  friend bool operator==(const TRunStyle&, const TRunStyle&) = default;
};

// The referential styles of a run: EBU-TT-D allows no inline styles and no
// nested spans, so each run names every style it wears.
std::string StyleIds(const TRunStyle& style) {
  // Italic text in "#FF0000" gives "italic colorFF0000". The ids have to match those that Head
  // defines, the colour without its "#" included.
  std::string ids;
  const auto add = [&ids](std::string_view id) { ids += (ids.empty() ? "" : " ") + std::string(id); };
  if (style.Italic) add("italic");
  if (style.Bold) add("bold");
  if (style.Underline) add("underline");
  if (!style.Color.empty()) add("color" + style.Color.substr(1));
  return ids;
}

void AppendEscapedText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // A reference already in the text passes unchanged, so nothing is escaped twice: "a & b" gets
    // its ampersand escaped, while "&lt;" stays as it is.
    const char c = text[i];
    // The document keeps "<" and ">" as references already; a bare "&" is a character.
    if (c == '&' && !(text.substr(i, 4) == "&lt;" || text.substr(i, 4) == "&gt;" || text.substr(i, 5) == "&amp;"))
      out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
}

// A document text as p content: its tags become spans and <br/>, other tags go.
class TContentWriter {
 public:
  // Appends to out and adds the colours it meets to colors, both owned by the caller. A writer is
  // meant for one text, as its open styles carry on from one Write to the next.
  TContentWriter(std::string& out, std::set<std::string>& colors, std::string_view lineBreakTag)
      : Out_(out), Colors_(colors), Break_(lineBreakTag) {}

  void Write(std::string_view text) {
    // Text from runStart to i has not been written yet. It goes out with the style in force before
    // the next tag changes that style.
    size_t runStart = 0;
    for (size_t i = 0; i < text.size();) {
      // Tested before the tags, since the break may itself be written as one. An empty break text
      // is ruled out first: it would match everywhere without moving i, and the loop would not
      // end.
      if (!Break_.empty() && SameText(text.substr(i, Break_.size()), Break_)) {
        Flush(text.substr(runStart, i - runStart));
        Out_ += "<br/>";
        i += Break_.size();
        runStart = i;
        continue;
      }
      const size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
      // An opening bracket without a closing one later in the text is no tag and stays as text.
      if (close == std::string_view::npos) {
        ++i;
        continue;
      }
      Flush(text.substr(runStart, i - runStart));
      Tag(text.substr(i + 1, close - i - 1));
      i = runStart = close + 1;
    }
    Flush(text.substr(runStart));
  }

 private:
  // Changes only the style for the runs to come. Names it does not know change nothing, so those
  // tags vanish while the text between them stays.
  void Tag(std::string_view tag) {
    const bool closing = tag.starts_with('/');
    if (closing) tag.remove_prefix(1);
    const size_t nameEnd = tag.find_first_of(" \t/");
    const std::string name = LowerCase(std::string(tag.substr(0, nameEnd)));
    if (name == "i") Style_.Italic = !closing;
    else if (name == "b") Style_.Bold = !closing;
    else if (name == "u") Style_.Underline = !closing;
    else if (name == "font" && closing && !Fonts_.empty()) Fonts_.pop_back();
    else if (name == "font" && !closing) Font(TScript::GetTagAttribute("<" + std::string(tag) + ">", "color"));
    // The innermost open font decides; when it closes, the colour of the one around it comes back.
    Style_.Color = Fonts_.empty() ? std::string() : Fonts_.back();
  }

  void Font(std::string color) {
    if (!color.empty() && color[0] != '#') color.insert(0, "#");
    // Only six digits with "#" make a colour here; "ff0000" becomes "#FF0000", and any other
    // length counts as no colour given.
    if (color.size() != 7) color.clear();
    // Upper case throughout, so one colour written two ways gives one style in the head.
    for (char& c : color) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A font without a colour keeps the one around it.
    if (color.empty() && !Fonts_.empty()) color = Fonts_.back();
    // Pushed even when empty, so that each closing font tag takes off its own entry and not that
    // of an outer one.
    Fonts_.push_back(color);
    if (!color.empty()) Colors_.insert(color);
  }

  void Flush(std::string_view run) {
    if (run.empty()) return;
    // The span opens and closes around this single run, so line breaks always fall between spans
    // and spans do not nest.
    const std::string ids = StyleIds(Style_);
    if (!ids.empty()) Out_ += "<span style=\"" + ids + "\">";
    AppendEscapedText(Out_, run);
    if (!ids.empty()) Out_ += "</span>";
  }

  static std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  std::string& Out_;
  std::set<std::string>& Colors_;
  std::string_view Break_;
  TRunStyle Style_;
  std::vector<std::string> Fonts_;  // the colours of the fonts open, innermost last
};

// 3723004 gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 milliseconds:
// "01:02:03.004". Negative times count as 0.
std::string ClockOf(int32_t ms) {
  char buf[32];
  const int32_t t = std::max(ms, 0);
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", t / 3600000, t / 60000 % 60, t / 1000 % 60, t % 1000);
  return buf;
}

// Every region fills the safe area; displayAlign and textAlign put the text at its anchor.
std::string RegionElement(int anchor) {
  // Row 0 is the bottom one, as in AnchorFor, so the list starts with "after".
  static constexpr const char* kDisplay[] = {"after", "center", "before"};
  static constexpr const char* kText[] = {"left", "center", "right"};
  return "      <region xml:id=\"r" + std::to_string(anchor) + "\" tts:origin=\"10% 10%\" tts:extent=\"80% 80%\"" +
         " tts:displayAlign=\"" + kDisplay[AnchorRow(anchor)] + "\" tts:textAlign=\"" + kText[AnchorColumn(anchor)] +
         "\"/>\n";
}

std::string RootStart(TProfile profile, const std::string& lang) {
  std::string root = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tt xmlns=\"http://www.w3.org/ns/ttml\""
                     " xmlns:ttp=\"http://www.w3.org/ns/ttml#parameter\""
                     " xmlns:tts=\"http://www.w3.org/ns/ttml#styling\""
                     " xmlns:ttm=\"http://www.w3.org/ns/ttml#metadata\"";
  if (profile == TProfile::EBUTTD)
    root += " xmlns:ebuttm=\"urn:ebu:tt:metadata\" xmlns:ebutts=\"urn:ebu:tt:style\"";
  if (profile == TProfile::IMSC)
    root += " ttp:profile=\"http://www.w3.org/ns/ttml/profile/imsc1/text\""
            " ttp:contentProfiles=\"http://www.w3.org/ns/ttml/profile/imsc1.1/text\"";
  root += " ttp:timeBase=\"media\" xml:lang=\"";
  // The language can come from the options, so it is escaped like text, and a quote as well
  // because it stands inside an attribute value. Characters go in one at a time, so an ampersand
  // is escaped even where a reference follows.
  for (const char c : lang) {
    if (c == '"') root += "&quot;";
    else AppendEscapedText(root, std::string_view(&c, 1));
  }
  return root + "\">\n";
}

// Defines only the regions and colours the body uses, so the body has to be built first. Both are
// sets: each entry appears once and in sorted order, which keeps the output the same from run to
// run.
std::string Head(TProfile profile, const std::set<int>& anchors, const std::set<std::string>& colors) {
  std::string head = "  <head>\n";
  if (profile == TProfile::EBUTTD)
    head += "    <metadata>\n      <ebuttm:documentMetadata>\n"
            "        <ebuttm:documentEbuttVersion>v1.0</ebuttm:documentEbuttVersion>\n"
            "      </ebuttm:documentMetadata>\n    </metadata>\n";
  // "default" is named by the body element; the other ids are those StyleIds writes.
  head += "    <styling>\n"
          "      <style xml:id=\"default\" tts:color=\"white\" tts:fontFamily=\"proportionalSansSerif\"/>\n"
          "      <style xml:id=\"italic\" tts:fontStyle=\"italic\"/>\n"
          "      <style xml:id=\"bold\" tts:fontWeight=\"bold\"/>\n"
          "      <style xml:id=\"underline\" tts:textDecoration=\"underline\"/>\n";
  for (const std::string& color : colors)
    head += "      <style xml:id=\"color" + color.substr(1) + "\" tts:color=\"" + color + "\"/>\n";
  head += "    </styling>\n    <layout>\n";
  for (int anchor : anchors) head += RegionElement(anchor);
  return head + "    </layout>\n  </head>\n";
}

// A negative classNo means all classes, and 0 is a class of its own, unlike in BuildTimeLine,
// where 0 means all as well.
bool Written(const TScriptItem& item, int32_t classNo) {
  return (classNo < 0 || item.Class == classNo) && item.Status == kStatusText && item.Time >= 0;
}

}  // namespace

std::string BuildTTMLText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  // The class spans become the tags the writer turns into styles.
  TClassMarkup classes(script.TextStyles, kStyleColor | kStyleItalic | kStyleBold | kStyleUnderline);
  // The body is put together first, while anchors and colours gather what it uses; the head is
  // made from them at the end, although it stands before the body in the file.
  std::set<int> anchors;
  std::set<std::string> colors;
  std::string body;
  body.reserve(OutputEstimate(script, 80));
  bool any = false;
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    if (!Written(item, classNo)) continue;
    // The number serves twice: here as the region the paragraph names and in Head as the region
    // defined.
    const int anchor = ItemAnchor(script, item);
    anchors.insert(anchor);
    body += "      <p begin=\"" + ClockOf(item.Time) + "\" end=\"" + ClockOf(ShownEndTime(item)) + "\" region=\"r" +
            std::to_string(anchor) + "\">";
    const std::string text = WithoutOverrideBlocks(TClassMarkup::HasSpans(item.Text) ? classes.Apply(item.Text) : item.Text.str());
    // A new writer for each item, so a tag left open in one text does not colour the next.
    TContentWriter(body, colors, script.LineBreakTag).Write(text);
    body += "</p>\n";
    // Checked after each item, so an oversized output is noticed while it grows and not only when
    // it is complete.
    CheckOutputSize(body.size(), options.MaxOutputSize);
    any = true;
  }
  // Nothing to write gives an empty string, not a document with an empty body.
  if (!any) return {};
  std::string lang = options.TTMLLang;
  // The language is taken from the options, then from the class, and is "und", the standard code
  // for undetermined, if neither has one. Writing all classes skips the second step, as no single
  // class speaks for the file.
  if (lang.empty() && classNo >= 0 && classNo < kTableSize) lang = script.Classes[static_cast<size_t>(classNo)].Lang;
  if (lang.empty()) lang = "und";
  // Asked for after the loop, when all texts have been through classes.
  if (const std::string note = classes.LostNote("TTML"); !note.empty() && options.Notes) options.Notes->push_back(note);
  return RootStart(options.TTMLProfile, lang) + Head(options.TTMLProfile, anchors, colors) +
         "  <body style=\"default\">\n    <div>\n" + body + "    </div>\n  </body>\n</tt>\n";
}

namespace {
// "xml" says little about the content, which is why ProbeTTML looks at the root tag.
constexpr const char* kTTMLExtensions[] = {"ttml", "dfxp", "xml"};
}  // namespace

constexpr const char* kTTMLAliases[] = {"dfxp", "imsc"};
// Ties the functions above to the format's name, extensions and aliases; LoadTTML, BuildTTMLText
// and ProbeTTML are reached through these pointers, so their signatures have to fit TFormat.
constinit const TFormat kTTMLFormat = {
    .Id = "ttml", .DisplayName = "TTML (*.TTML)", .DialogName = "TTML", .ReadExtensions = kTTMLExtensions,
    .WriteExtension = "ttml", .ClassPrefix = "TTML", .Read = LoadTTML, .Build = BuildTTMLText,
    .Encoding = "UTF-8", .Probe = ProbeTTML, .Aliases = kTTMLAliases,
    .Notes = "IMSC 1.1 Text written, or --ttml-profile ebu-tt-d|dfxp; xml:lang from the source or --lang",
};

}  // namespace lanternix
