// SubStation Alpha, v4 (.ssa) and v4+ (.ass): a "[V4 Styles]" or "[V4+ Styles]"
// table of named styles and an "[Events]" list of Dialogue and Comment lines,
// each section's fields in the order of its own "Format:" line. Real files also
// write the v4 Marked field as a bare number (as v4+ writes its Layer), colours
// as &H hex or as decimal, and "true" as -1; all read.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/ssa_reader.h"
#include "formats/signature.h"
#include "script/placement.h"

namespace lanternix {

namespace {

constexpr size_t kNone = std::string::npos;

bool ContainsCI(std::string_view text, std::string_view pattern) { return PosFromCI(pattern, text) > 0; }

bool StartsWithCI(std::string_view text, std::string_view prefix) {
  const std::string_view trimmed = TrimView(text);
  return trimmed.size() >= prefix.size() && SameText(trimmed.substr(0, prefix.size()), prefix);
}

// The text strictly between two positions of the line.
std::string Between(std::string_view line, size_t from, size_t to) {
  return to > from + 1 ? std::string(line.substr(from + 1, to - from - 1)) : std::string();
}

// Positions of the first `limit` commas of the line from `from` on, at most.
void CommaPositions(std::string_view line, size_t from, size_t limit, std::vector<size_t>& commas) {
  commas.clear();
  for (size_t at = line.find(',', from); at != kNone && commas.size() < limit; at = line.find(',', at + 1))
    commas.push_back(at);
}

std::vector<size_t> CommaPositions(std::string_view line, size_t from, size_t limit) {
  std::vector<size_t> commas;
  CommaPositions(line, from, limit, commas);
  return commas;
}

// A format's name for a field, matched without letter case and with either spelling of "colour".
std::string FieldKey(std::string_view name) { return ReplaceAll(LowerCase(TrimView(name)), "color", "colour"); }

// The names a "Format:" line lists, as keys.
std::vector<std::string> FormatKeys(std::string_view line) {
  std::vector<std::string> keys;
  size_t from = line.find(':') + 1;
  for (size_t comma = line.find(',', from);; comma = line.find(',', from)) {
    keys.push_back(FieldKey(line.substr(from, comma == kNone ? kNone : comma - from)));
    if (comma == kNone) return keys;
    from = comma + 1;
  }
}

template <class TField, size_t N>
TField FieldOfKey(const std::string& key, const std::pair<const char*, TField> (&names)[N], TField other) {
  for (const auto& [name, field] : names)
    if (key == name) return field;
  return other;
}

// ---- Numbers ---------------------------------------------------------------

bool TryDecimal(std::string_view text, float& value) {
  const std::string copy = TrimLeft(text);
  float v = 0;
  const auto [end, error] = std::from_chars(copy.data(), copy.data() + copy.size(), v);
  if (error != std::errc() || end != copy.data() + copy.size()) return false;
  value = v;
  return true;
}

float DecimalDef(std::string_view text, float fallback) {
  float v = fallback;
  return TryDecimal(text, v) ? v : fallback;
}

// The value of a hex digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "&H" followed by up to eight hex digits and an optional closing "&".
bool TryHexColour(std::string_view text, uint32_t& value) {
  const std::string s = TrimLeft(text);
  if (s.size() < 3 || s[0] != '&' || (s[1] != 'H' && s[1] != 'h')) return false;
  size_t end = s.size();
  if (s[end - 1] == '&') --end;
  if (end <= 2 || end - 2 > 8) return false;
  uint32_t v = 0;
  for (size_t i = 2; i < end; ++i) {
    const int digit = HexDigit(s[i]);
    if (digit < 0) return false;
    v = v * 16 + static_cast<uint32_t>(digit);
  }
  value = v;
  return true;
}

// A colour number 0xAABBGGRR: decimal as v4 writes it (negative for the high
// bit, or beyond the signed range), or &H hex as v4+ and many v4 writers do.
bool TryColour(std::string_view text, uint32_t& value) {
  int32_t n = 0;
  if (TryStrToInt(text, n)) {
    value = static_cast<uint32_t>(n);
    return true;
  }
  const std::string s = TrimLeft(text);
  uint32_t u = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), u);
  if (error == std::errc() && end == s.data() + s.size() && !s.empty()) {
    value = u;
    return true;
  }
  return TryHexColour(text, value);
}

// ---- Styles --------------------------------------------------------------

enum class TStyleField : uint8_t {
  Name, FontName, FontSize, Primary, Secondary, Outline, Back, Bold, Italic, Underline, StrikeOut, ScaleX,
  ScaleY, Spacing, Angle, BorderStyle, OutlineWidth, ShadowWidth, Alignment, MarginL, MarginR, MarginV,
  MarginT, MarginB, Encoding, Other
};

using enum TStyleField;

const std::pair<const char*, TStyleField> kStyleFieldNames[] = {
    {"name", Name}, {"fontname", FontName}, {"fontsize", FontSize}, {"primarycolour", Primary},
    {"secondarycolour", Secondary}, {"tertiarycolour", Outline}, {"outlinecolour", Outline},
    {"backcolour", Back}, {"bold", Bold}, {"italic", Italic}, {"underline", Underline},
    {"strikeout", StrikeOut}, {"scalex", ScaleX}, {"scaley", ScaleY}, {"spacing", Spacing}, {"angle", Angle},
    {"borderstyle", BorderStyle}, {"outline", OutlineWidth}, {"shadow", ShadowWidth},
    {"alignment", Alignment}, {"marginl", MarginL}, {"marginr", MarginR}, {"marginv", MarginV},
    {"margint", MarginT}, {"marginb", MarginB}, {"encoding", Encoding},
};

const std::vector<TStyleField> kV4StyleOrder = {
    Name, FontName, FontSize, Primary, Secondary, Outline, Back, Bold, Italic, BorderStyle, OutlineWidth,
    ShadowWidth, Alignment, MarginL, MarginR, MarginV, Other /* AlphaLevel */, Encoding};
const std::vector<TStyleField> kV4PlusStyleOrder = {
    Name, FontName, FontSize, Primary, Secondary, Outline, Back, Bold, Italic, Underline, StrikeOut, ScaleX,
    ScaleY, Spacing, Angle, BorderStyle, OutlineWidth, ShadowWidth, Alignment, MarginL, MarginR, MarginV,
    Encoding};

struct TStyleFormat {
  bool NumpadAlignment = false;  // v4+: 1-9 as on a numeric keypad
  std::vector<TStyleField> Fields;
};

// v4 alignment: 1-3 bottom, +4 top, +8 middle; any other number is bottom left.
void ApplyAlignment(int32_t code, TSubTextFormatting& style) {
  static constexpr uint8_t kVAlignOfRow[3] = {0, 2, 1};  // rows 1-3, 5-7, 9-11
  const bool valid = code >= 1 && code <= 11 && code % 4 != 0;
  style.VAlign = valid ? kVAlignOfRow[(code - 1) / 4] : 0;
  style.HAlign = static_cast<uint8_t>(valid ? (code - 1) % 4 : 0);
}

// v4+ alignment: 1-3 bottom, 4-6 middle, 7-9 top; any other number is bottom left.
void ApplyNumpadAlignment(int32_t code, TSubTextFormatting& style) {
  const bool valid = code >= 1 && code <= 9;
  style.VAlign = static_cast<uint8_t>(valid ? (code - 1) / 3 : 0);
  style.HAlign = static_cast<uint8_t>(valid ? (code - 1) % 3 : 0);
}

void SetFontStyle(std::string_view value, uint8_t bit, TSubTextFormatting& style) {
  // Any number but 0 sets it: v4 writes -1 for true, others 1.
  if (StrToIntDef(value, 0) != 0) style.FontStyle |= bit;
}

// What a style has before its fields are read: fields the line leaves out or
// that do not read keep these.
TSubTextFormatting BlankStyle() {
  TSubTextFormatting style;
  style.Colors.assign(3, 0);
  style.HAlign = 1;
  style.MarginLeft = style.MarginRight = style.MarginTop = style.MarginBottom = 5;
  return style;
}

// False when a number the style cannot do without (the size, a colour) does not read.
bool ReadNumberField(TStyleField field, const std::string& value, uint32_t fallbackBack, TSubTextFormatting& style) {
  switch (field) {
    case FontSize: {
      float size = 0;
      if (value.empty()) return true;
      if (!TryDecimal(value, size) || size < 0 || size > 1e6f) return false;
      style.FontSize = size;
      return true;
    }
    case Primary: case Secondary: case Outline:
      return value.empty() || TryColour(value, style.Colors[static_cast<size_t>(field) - static_cast<size_t>(Primary)]);
    case Back:
      if (!value.empty() && !TryColour(value, style.BackColor)) style.BackColor = fallbackBack;
      return true;
    default: return true;
  }
}

void ReadPlainField(TStyleField field, const std::string& value, bool numpad, TSubTextFormatting& style) {
  switch (field) {
    case FontName: style.FontName = value; break;
    case Bold: SetFontStyle(value, kFontBold, style); break;
    case Italic: SetFontStyle(value, kFontItalic, style); break;
    case Underline: SetFontStyle(value, kFontUnderline, style); break;
    case StrikeOut: SetFontStyle(value, kFontStrikeOut, style); break;
    case ScaleX: style.ScaleX = DecimalDef(value, style.ScaleX); break;
    case ScaleY: style.ScaleY = DecimalDef(value, style.ScaleY); break;
    case Spacing: style.Spacing = DecimalDef(value, style.Spacing); break;
    case Angle: style.Angle = DecimalDef(value, style.Angle); break;
    case BorderStyle: style.BorderStyle = StrToIntDef(value, style.BorderStyle); break;
    case OutlineWidth: style.Outline = DecimalDef(value, style.Outline); break;
    case ShadowWidth: style.Shadow = DecimalDef(value, style.Shadow); break;
    case Alignment:
      if (numpad) ApplyNumpadAlignment(StrToIntDef(value, 2), style);
      else ApplyAlignment(StrToIntDef(value, 2), style);
      break;
    case MarginL: style.MarginLeft = StrToIntDef(value, style.MarginLeft); break;
    case MarginR: style.MarginRight = StrToIntDef(value, style.MarginRight); break;
    case MarginV: style.MarginTop = style.MarginBottom = StrToIntDef(value, style.MarginBottom); break;
    case MarginT: style.MarginTop = StrToIntDef(value, style.MarginTop); break;
    case MarginB: style.MarginBottom = StrToIntDef(value, style.MarginBottom); break;
    case Encoding: style.Encoding = StrToIntDef(value, style.Encoding); break;
    default: break;
  }
}

// The style line's fields after its "Style:", split at the commas, the last
// field the format lists taking the rest of the line.
std::vector<std::string> SplitFields(std::string_view line, size_t from, size_t count) {
  std::vector<std::string> fields;
  const std::vector<size_t> commas = CommaPositions(line, from, count > 0 ? count - 1 : 0);
  size_t start = from;
  for (size_t comma : commas) {
    fields.emplace_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.emplace_back(line.substr(start));
  return fields;
}

void StoreStyle(TScript& script, const std::string& name, const TSubTextFormatting& style, std::string_view line) {
  // Only the style named Default is the project's own: "DefaultVCD" is a style of its own.
  if (SameText(name, "default") || SameText(name, "*default")) {
    // The files after this one may take it: its sizes go with their resolution.
    script.ProjectDefaults() = style;
    script.ProjectDefaults().Resolution = script.SSAInfo.RenderLines;
    return;
  }
  int32_t group = 0;
  try {
    group = script.AddGroup(name);
  } catch (const ETableFullError&) {
    script.LogError("Error processing SSA Group Formatting: " + std::string(line));
    return;
  }
  script.Groups[static_cast<size_t>(group)].Formatting = style;
}

// A line without a name is no style; one whose size or colours do not read is logged and dropped.
void ReadStyleLine(TScript& script, std::string_view line, const TStyleFormat& format) {
  const std::vector<std::string> fields = SplitFields(line, line.find(':') + 1, format.Fields.size());
  const size_t nameAt = static_cast<size_t>(std::find(format.Fields.begin(), format.Fields.end(), Name) - format.Fields.begin());
  const std::string name = nameAt < fields.size() ? Trim(fields[nameAt]) : std::string();
  if (name.empty()) return;
  TSubTextFormatting style = BlankStyle();
  const uint32_t fallbackBack = script.ProjectDefaults().BackColor;
  for (size_t k = 0; k < fields.size() && k < format.Fields.size(); ++k) {
    if (!ReadNumberField(format.Fields[k], fields[k], fallbackBack, style)) {
      script.LogError("Error processing SSA Group Formatting: " + std::string(line));
      return;
    }
    ReadPlainField(format.Fields[k], fields[k], format.NumpadAlignment, style);
  }
  StoreStyle(script, name, style, line);
}

TStyleFormat StyleFormatOf(std::string_view formatLine, bool numpad) {
  TStyleFormat format{numpad, {}};
  for (const std::string& key : FormatKeys(formatLine)) format.Fields.push_back(FieldOfKey(key, kStyleFieldNames, Other));
  return format;
}

// ---- Sections ------------------------------------------------------------

// The first line whose text holds `header` in any letter case, or kNone.
size_t SectionStart(const TTextLines& lines, std::string_view header) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (ContainsCI(lines[i], header)) return i;
  return kNone;
}

// A title such as "[Group] Episode 1" holds a bracket too; a section header starts with one.
bool IsSectionHeader(std::string_view line) {
  const std::string_view trimmed = TrimView(line);
  return !trimmed.empty() && trimmed.front() == '[';
}

// The first line holding a styles header in any letter case (kNone for
// none), and whether the header is v4+'s (placed by the number pad).
struct TStylesHeader {
  size_t Line = kNone;
  bool Numpad = false;
};

TStylesHeader FindStylesHeader(const TTextLines& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (!ContainsCI(line, "[v4")) continue;
    if (ContainsCI(line, "[v4 styles]")) return {i, false};
    if (ContainsCI(line, "[v4+ styles]") || ContainsCI(line, "[v4++ styles]")) return {i, true};
  }
  return {};
}

void ReadStylesSection(TScript& script, const TTextLines& lines) {
  const TStylesHeader header = FindStylesHeader(lines);
  if (header.Line == kNone) {
    script.LogWarning("SSA File does not have [v4 Styles] Section: SSA v3 Assumed");
    return;
  }
  const bool numpad = header.Numpad;
  TStyleFormat format{numpad, numpad ? kV4PlusStyleOrder : kV4StyleOrder};
  for (size_t i = header.Line + 1; i < lines.size() && !IsSectionHeader(lines[i]); ++i) {
    const std::string_view line = lines[i];
    if (StartsWithCI(line, "format:")) {
      TStyleFormat given = StyleFormatOf(line, numpad);
      if (std::find(given.Fields.begin(), given.Fields.end(), Name) != given.Fields.end()) format = std::move(given);
    } else if (line.find("Style:") != kNone) {
      ReadStyleLine(script, line, format);
    }
  }
}

// Script Info entries that change the picture: kept for the SubStation writers.
constexpr const char* kRenderInfoKeys[] = {"playresx", "playresy", "wrapstyle", "scaledborderandshadow",
                                           "ycbcr matrix", "layoutresx", "layoutresy", "kerning"};

// The writers state the script type themselves; comments are the source's writer's own.
void ReadScriptInfo(TScript& script, const TTextLines& lines) {
  script.SSAInfo.FromSource = true;
  const size_t start = SectionStart(lines, "[script info]");
  if (start == kNone) return;
  for (size_t i = start + 1; i < lines.size() && !IsSectionHeader(lines[i]); ++i) {
    const std::string_view line = TrimView(lines[i]);
    const size_t colon = line.find(':');
    if (colon == kNone || line.front() == ';') continue;
    const std::string key = LowerCase(TrimView(line.substr(0, colon)));
    const bool renders = std::find(std::begin(kRenderInfoKeys), std::end(kRenderInfoKeys), key) != std::end(kRenderInfoKeys);
    if (renders) script.SSAInfo.RenderLines.emplace_back(line);
    else if (key != "scripttype") script.SSAInfo.InfoLines.emplace_back(line);
  }
}

bool IsReadSection(std::string_view header) {
  const std::string name = LowerCase(TrimView(header));
  return name == "[script info]" || name == "[v4 styles]" || name == "[v4+ styles]" || name == "[v4++ styles]" ||
         name == "[events]";
}

void KeepOtherSections(TScript& script, const TTextLines& lines) {
  TStringList& kept = script.SSAInfo.Sections;
  bool keeping = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsSectionHeader(lines[i]) && (IsReadSection(lines[i]) || !keeping)) keeping = !IsReadSection(lines[i]);
    if (keeping) kept.emplace_back(lines[i]);
  }
  while (!kept.empty() && TrimView(kept.back()).empty()) kept.pop_back();
}

size_t EventsStart(TScript& script, const TTextLines& lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("[Events]") != kNone) return i;
  script.LogError("SSA file does not have [Events] section");
  return 0;
}

// ---- Events --------------------------------------------------------------

// Marked stands for v4's Marked and v4+'s Layer alike: real files mix them.
enum class TEventField : uint8_t { Marked, Start, End, Style, Actor, MarginL, MarginR, MarginV, Effect, Text, Other };

const std::pair<const char*, TEventField> kEventFieldNames[] = {
    {"marked", TEventField::Marked}, {"layer", TEventField::Marked},     {"start", TEventField::Start},
    {"end", TEventField::End},       {"style", TEventField::Style},      {"name", TEventField::Actor},
    {"actor", TEventField::Actor},   {"marginl", TEventField::MarginL}, {"marginr", TEventField::MarginR},
    {"marginv", TEventField::MarginV}, {"effect", TEventField::Effect}, {"text", TEventField::Text},
};

// The fields of an event line, Text last; and the same without Effect, for
// lines that leave the Effect out altogether.
struct TEventFormat {
  std::vector<TEventField> Full;
  std::vector<TEventField> WithoutEffect;
};

TEventFormat MakeEventFormat(std::vector<TEventField> fields) {
  TEventFormat format{fields, {}};
  for (TEventField field : fields)
    if (field != TEventField::Effect) format.WithoutEffect.push_back(field);
  return format;
}

const TEventFormat& StandardEventFormat() {
  using enum TEventField;
  static const TEventFormat format =
      MakeEventFormat({Marked, Start, End, Style, Actor, MarginL, MarginR, MarginV, Effect, Text});
  return format;
}

// The events "Format:" line's fields up to Text. A line without Start or Text
// is not an events format (a file without "[Events]" is read whole, its
// styles' Format line included) and changes nothing.
void ReadEventFormat(std::string_view line, TEventFormat& format) {
  std::vector<TEventField> fields;
  bool hasStart = false;
  for (const std::string& key : FormatKeys(line)) {
    const TEventField field = FieldOfKey(key, kEventFieldNames, TEventField::Other);
    hasStart = hasStart || field == TEventField::Start;
    fields.push_back(field);
    if (field == TEventField::Text) {
      if (hasStart) format = MakeEventFormat(std::move(fields));
      return;
    }
  }
}

struct TEventKeyword {
  bool IsComment = false;
  size_t End = kNone;  // just after the keyword's ":"
};

// The keyword that comes first: a Dialogue may quote "comment:" in its text.
// Only a "comment:" that begins before the "dialogue:" counts, so only that
// much of the line is searched for one.
TEventKeyword FindKeyword(std::string_view line) {
  constexpr std::string_view kComment = "comment:";
  const size_t dialogue = FindCI(line, "dialogue:");
  const size_t comment =
      FindCI(dialogue == kNone ? line : line.substr(0, dialogue + kComment.size() - 1), kComment);
  if (comment != kNone && (dialogue == kNone || comment < dialogue)) return {true, comment + 8};
  if (dialogue != kNone) return {false, dialogue + 9};
  return {};
}

// One event line cut at its commas: field k runs from the keyword or comma
// k-1 to comma k; the last field of the layout takes the rest of the line.
struct TEventLine {
  std::string_view Line;
  TEventKeyword Keyword;
  const std::vector<size_t>& Commas;
  const std::vector<TEventField>* Layout = nullptr;

  // Field k, which exists only with a comma after it.
  bool Has(size_t k) const { return k < Commas.size(); }
  std::string Field(size_t k) const { return Between(Line, k == 0 ? Keyword.End - 1 : Commas[k - 1], Commas[k]); }
  size_t IndexOf(TEventField field) const {
    for (size_t k = 0; k < Layout->size(); ++k)
      if ((*Layout)[k] == field) return k;
    return kNone;
  }
};

// The commas go to a vector the caller keeps from line to line.
TEventLine CutEventLine(std::string_view line, TEventKeyword keyword, const TEventFormat& format,
                        std::vector<size_t>& commas) {
  CommaPositions(line, keyword.End, format.Full.size() - 1, commas);
  TEventLine cut{line, keyword, commas, &format.Full};
  if (cut.Commas.size() + 1 < format.Full.size() && cut.Commas.size() + 1 == format.WithoutEffect.size())
    cut.Layout = &format.WithoutEffect;
  return cut;
}

// The first field: "Marked=N" only marks (the whole line is searched for
// "marked=1"); a bare number, as v4+ and many v4 writers put it, is the layer.
bool ReadMarked(std::string_view field, int32_t& layer) {
  const size_t marked = FindCI(field, "marked=");
  if (marked == kNone) return TryStrToInt(field, layer);
  int32_t ignored = 0;
  return TryStrToInt(field.substr(marked + 7), ignored);
}

// Into the item's numbers: the zeros most events give are no numbers to keep.
template <class TRead>
bool ReadNumber(std::string_view field, size_t index, TScriptItem& item, TRead read) {
  int32_t value = 0;
  if (!read(field, value)) return false;
  item.NumericData.Set(index, value);
  return true;
}

std::string ParseErrorText(std::string_view line, size_t fieldCount) {
  return "Failed to parse SSA string \"" + std::string(line) + "\" (error on \",\" " + std::to_string(fieldCount) +
         ") - adding as \"Other\"";
}

// Reads the fields before the Text that have a comma after them. False, with
// the error logged, when a number does not read; the group and actor added by
// then stay.
bool ReadEventFields(TScript& script, const TEventLine& cut, TScriptItem& item, TSubStationEvent& event) {
  for (size_t k = 0; cut.Has(k) && k + 1 < cut.Layout->size(); ++k) {
    const std::string value = cut.Field(k);
    bool failed = false;
    switch ((*cut.Layout)[k]) {
      case TEventField::Marked: failed = !ReadNumber(value, 0, item, ReadMarked); break;
      case TEventField::Style:
        item.Group = SameText(value, "default") || SameText(value, "*default") ? 0 : script.AddGroup(value);
        break;
      case TEventField::Actor:
        item.Actor = value.empty() || ContainsCI(value, "default") ? 0 : script.AddActor(value);
        break;
      case TEventField::MarginL: failed = !value.empty() && !ReadNumber(value, 1, item, TryStrToInt); break;
      case TEventField::MarginR: failed = !value.empty() && !ReadNumber(value, 2, item, TryStrToInt); break;
      case TEventField::MarginV: failed = !value.empty() && !ReadNumber(value, 3, item, TryStrToInt); break;
      case TEventField::Effect: event.Effect = value; break;
      default: break;
    }
    if (failed) {
      script.LogError(ParseErrorText(cut.Line, k + 1));
      return false;
    }
  }
  return true;
}

int32_t ReadTime(TScript& script, const std::string& text, int32_t lineNo) {
  int32_t time = 0;
  return ReadClockTime(text, time) ? time : script.StrToTimeValue(text, -1, lineNo);
}

void ReadEventTimes(TScript& script, const TEventLine& cut, TScriptItem& item) {
  item.Time = NoTimeValue;
  item.Length = NoTimeValue;
  const size_t start = cut.IndexOf(TEventField::Start);
  const size_t end = cut.IndexOf(TEventField::End);
  if (cut.Has(start) && !cut.Field(start).empty()) item.Time = ReadTime(script, cut.Field(start), item.ElementNumber);
  int32_t endTime = NoTimeValue;
  if (cut.Has(end) && !cut.Field(end).empty()) endTime = ReadTime(script, cut.Field(end), -1);
  // Without a start there is nothing to measure the end from.
  if (endTime != NoTimeValue && item.Time != NoTimeValue) item.Length = CheckedSub(endTime, item.Time);
}

void MarkNotParsed(std::string_view line, TScriptItem& item) {
  item.Status = kStatusOther;
  static const TSharedText kComment = "SSA: Non-Parsed Line";
  item.Comment = kComment;
  item.Time = item.Length = NoTimeValue;
  item.Actor = item.Group = 0;
  item.Text = std::string(line);
}

// The frame a "\pos" counts in: the [Script Info]'s PlayResX and PlayResY. Renderers take
// 384x288 where both are missing, and a missing one from the other at 4:3.
TFramePoint ScriptFrame(const TScript& script) {
  double width = 0, height = 0;
  for (const std::string& line : script.SSAInfo.RenderLines) {
    const size_t colon = line.find(':');
    if (colon == kNone) continue;
    const std::string_view key = TrimView(std::string_view(line).substr(0, colon));
    int32_t value = 0;
    if (!TryStrToInt(Trim(std::string_view(line).substr(colon + 1)), value) || value <= 0) continue;
    if (SameText(key, "PlayResX")) width = value;
    else if (SameText(key, "PlayResY")) height = value;
  }
  if (width == 0 && height == 0) return {384, 288};
  if (width == 0) width = height * 4 / 3;
  if (height == 0) height = width * 3 / 4;
  return {width, height};
}

// Two decimals, on the frame: a point off it (a sign sliding in) stands at its edge.
float FramePercent(double at, double size) {
  return static_cast<float>(std::round(std::clamp(at * 100 / size, 0.0, 100.0) * 100) / 100);
}

// A "\an" code of the event places it where its style does not, and a "\pos" code
// at a point: the item gets a placement of its own, which the formats without
// override codes write. It starts from the style's, whose looks the item keeps.
void PlaceByOverride(const TScript& script, std::string_view text, TScriptItem& item) {
  const int code = OverrideAnchor(text);
  const std::optional<TFramePoint> point = OverridePosition(text);
  if (code == 0 && !point) return;
  const bool styled = item.Group > 0 && item.Group <= kMaxTableEntry && script.Groups[item.Group].Formatting;
  TSubTextFormatting placed = styled ? *script.Groups[item.Group].Formatting : script.ProjectDefaults();
  const int anchor = code != 0 ? code : AnchorOf(placed);
  if (!point && AnchorOf(placed) == anchor) return;
  PlaceAt(anchor, placed);
  if (point) {
    const TFramePoint frame = ScriptFrame(script);
    placed.PositionX = FramePercent(point->X, frame.X);
    placed.PositionY = FramePercent(point->Y, frame.Y);
    placed.PositionRow = static_cast<uint8_t>(AnchorRow(anchor));
  }
  item.Format = placed;
}

void ReadSSAEvent(TScript& script, std::string_view line, TEventKeyword keyword, const TEventFormat& format,
                  std::vector<size_t>& commas, TScriptItem& item) {
  const TEventLine cut = CutEventLine(line, keyword, format, commas);
  ReadEventTimes(script, cut, item);
  if (item.Time == NoTimeValue) return;
  item.Selected = ContainsCI(line, "marked=1");
  const size_t textField = cut.Layout->size() - 1;
  TSubStationEvent event;
  if (!ReadEventFields(script, cut, item, event) || !cut.Has(textField - 1)) {
    MarkNotParsed(line, item);
    return;
  }
  event.Text = std::string(line.substr(cut.Commas[textField - 1] + 1));
  item.Text = script.SSATextToTags(event.Text);
  PlaceByOverride(script, event.Text, item);
  item.SSA = TShared<TSubStationEvent>::Make(std::move(event));
  item.Status = cut.Keyword.IsComment ? kStatusOther : kStatusText;
  static const TSharedText kComment = "SSA: Comment", kDialogue = "SSA: Dialogue";
  item.Comment = cut.Keyword.IsComment ? kComment : kDialogue;
}

}  // namespace

void LoadSSA(TScript& script, const TTextLines& lines, const TReadContext& context) {
  ReadScriptInfo(script, lines);
  KeepOtherSections(script, lines);
  ReadStylesSection(script, lines);
  int32_t classNo = -1;
  TEventFormat format = StandardEventFormat();
  std::vector<size_t> commas;
  for (size_t i = EventsStart(script, lines); i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (StartsWithCI(line, "format:")) ReadEventFormat(line, format);
    const TEventKeyword keyword = FindKeyword(line);
    if (keyword.End == kNone) continue;
    if (classNo < 0) classNo = script.AddClass(context.ClassName);
    std::unique_ptr<TScriptItem> item = script.NewItem();
    item->Class = classNo;
    item->UID = -1;
    item->Revision = 0;
    item->LastChanged = context.FileDate;
    item->ElementNumber = static_cast<int32_t>(i);
    AtLine(static_cast<int32_t>(i), [&] { ReadSSAEvent(script, line, keyword, format, commas, *item); });
    script.AddItem(std::move(item));
  }
}

// An ASS file begins as an SSA file does; its version line or styles
// section makes it surer.
int ProbeASS(std::string_view head) {
  return SomeLineStartsWith(head, "ScriptType: v4.00+") || SomeLineStartsWith(head, "[V4+ Styles]") ? kProbeCertain : 0;
}

int ProbeSSA(std::string_view head) {
  return SomeLineStartsWith(head, "[Script Info]") || SomeLineStartsWith(head, "[V4 Styles]") ? kProbeLikely : 0;
}

}  // namespace lanternix
