// SubStation Alpha v4: a "[V4 Styles]" table of named styles and an "[Events]"
// list of Dialogue and Comment lines. Real files also write the Marked field
// as a bare number (as v4+ writes its Layer) and colours as &H hex; both read.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ssa_reader.h"

namespace lanternix {

namespace {

constexpr size_t kNone = std::string::npos;
constexpr int kStyleFieldCount = 17;  // Fontname .. Encoding, after the name
constexpr int kEventCommaCount = 9;   // the commas before the Text field

bool ContainsCI(std::string_view text, std::string_view pattern) { return PosFromCI(pattern, text) > 0; }

size_t FindCI(std::string_view text, std::string_view pattern) {
  const int32_t at = PosFromCI(pattern, text);
  return at > 0 ? static_cast<size_t>(at - 1) : kNone;
}

// The text strictly between two positions of the line.
std::string Between(const std::string& line, size_t from, size_t to) {
  return to > from + 1 ? line.substr(from + 1, to - from - 1) : std::string();
}

// Positions of the first `limit` commas of the line, at most.
std::vector<size_t> CommaPositions(const std::string& line, size_t from, int limit) {
  std::vector<size_t> commas;
  for (size_t at = line.find(',', from); at != kNone && static_cast<int>(commas.size()) < limit;
       at = line.find(',', at + 1))
    commas.push_back(at);
  return commas;
}

// ---- Styles --------------------------------------------------------------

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

// An SSA colour number: decimal as v4 writes it (negative for the high bit),
// or &H hex as many writers use.
bool TryColour(std::string_view text, uint32_t& value) {
  int32_t n = 0;
  if (TryStrToInt(text, n)) {
    value = static_cast<uint32_t>(n);
    return true;
  }
  return TryHexColour(text, value);
}

// Alignment 1-3 bottom, +4 top, +8 middle; anything else keeps bottom left.
void ApplyAlignment(int32_t code, TSubTextFormatting& style) {
  static constexpr uint8_t kVAlignOfRow[3] = {0, 2, 1};  // rows 1-3, 5-7, 9-11
  if (code < 1 || code > 11 || code % 4 == 0) return;
  style.VAlign = kVAlignOfRow[(code - 1) / 4];
  style.HAlign = static_cast<uint8_t>((code - 1) % 4);
}

// Field k (1-based) is the text after the k-th comma up to the next one; the
// first comma ends the name, and a field without a comma after it is empty.
std::array<std::string, kStyleFieldCount + 1> StyleFields(const std::string& line, size_t nameEnd) {
  std::array<std::string, kStyleFieldCount + 1> fields;
  if (nameEnd == kNone) return fields;
  const std::vector<size_t> commas = CommaPositions(line, nameEnd, kStyleFieldCount + 1);
  for (size_t k = 1; k < commas.size() && k <= kStyleFieldCount; ++k)
    fields[k] = Between(line, commas[k - 1], commas[k]);
  return fields;
}

// False when a field that must be a number is not one.
bool ReadStyleFields(const std::array<std::string, kStyleFieldCount + 1>& f, uint32_t fallbackBack,
                     TSubTextFormatting& style) {
  style.FontName = f[1];
  if (!f[2].empty() && !TryStrToInt(f[2], style.FontSize)) return false;
  style.Colors.assign(3, 0);
  for (size_t i = 0; i < 3; ++i)
    if (!f[3 + i].empty() && !TryColour(f[3 + i], style.Colors[i])) return false;
  if (!f[6].empty() && !TryColour(f[6], style.BackColor)) style.BackColor = fallbackBack;
  if (StrToIntDef(f[7], 0) > 0) style.FontStyle |= kFontBold;
  if (StrToIntDef(f[8], 0) > 0) style.FontStyle |= kFontItalic;
  ApplyAlignment(StrToIntDef(f[12], 2), style);
  style.MarginLeft = StrToIntDef(f[13], 5);
  style.MarginRight = StrToIntDef(f[14], 5);
  style.MarginTop = style.MarginBottom = StrToIntDef(f[15], 5);
  return true;
}

void ReadSSAStyle(TScript& script, const std::string& line) {
  if (line.find("Style:") == kNone) return;
  const size_t colon = line.find(':');
  const size_t nameEnd = line.find(',', colon + 1);
  const std::string name =
      Trim(line.substr(colon + 1, nameEnd == kNone ? kNone : nameEnd - colon - 1));
  if (name.empty()) return;
  TSubTextFormatting style;
  if (!ReadStyleFields(StyleFields(line, nameEnd), script.ProjectDefaults().BackColor, style)) {
    script.LogError("Error processing SSA Group Formatting: " + line);
    return;
  }
  if (ContainsCI(name, "default")) {
    script.ProjectDefaults() = style;
    return;
  }
  int32_t group = 0;
  try {
    group = script.AddGroup(name);
  } catch (const ETableFullError&) {
    script.LogError("Error processing SSA Group Formatting: " + line);
    return;
  }
  script.Groups[static_cast<size_t>(group)].Formatting = style;
}

// ---- Sections ------------------------------------------------------------

void ReadStylesSection(TScript& script, const TStringList& lines) {
  size_t i = 0;
  while (i < lines.size() && !ContainsCI(lines[i], "[v4 styles]")) ++i;
  if (i == lines.size()) {
    script.LogWarning("SSA File does not have [v4 Styles] Section: SSA v3 Assumed");
    return;
  }
  for (++i; i < lines.size() && lines[i].find('[') == kNone; ++i)
    if (lines[i].find("Style:") != kNone) ReadSSAStyle(script, lines[i]);
}

size_t EventsStart(TScript& script, const TStringList& lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("[Events]") != kNone) return i;
  script.LogError("SSA file does not have [Events] section");
  return 0;
}

// ---- Events --------------------------------------------------------------

struct TEventKeyword {
  bool IsComment = false;
  size_t End = kNone;  // just after the keyword's ":"
};

// The keyword that comes first: a Dialogue may quote "comment:" in its text.
TEventKeyword FindKeyword(const std::string& line) {
  const size_t dialogue = FindCI(line, "dialogue:");
  const size_t comment = FindCI(line, "comment:");
  if (comment != kNone && (dialogue == kNone || comment < dialogue)) return {true, comment + 8};
  if (dialogue != kNone) return {false, dialogue + 9};
  return {};
}

// The Marked number: after "Marked=" when that stands in the first field,
// otherwise the whole first field ("Dialogue: 0,..."), which is how v4+
// files and many v4 writers put it.
bool ReadMarked(const std::string& line, const TEventKeyword& keyword, size_t c1, int32_t& value) {
  const size_t marked = FindCI(line, "marked=");
  if (marked != kNone && marked < c1) return TryStrToInt(Between(line, marked + 6, c1), value);
  if (keyword.End == kNone || keyword.End > c1) return false;
  return TryStrToInt(Between(line, keyword.End - 1, c1), value);
}

std::string ParseErrorText(const std::string& line, int fieldCount) {
  return "Failed to parse SSA string \"" + line + "\" (error on \",\" " + std::to_string(fieldCount) +
         ") - adding as \"Other\"";
}

// Walks the commas c of the line, filling Marked, Style, Name and the
// margins. Gives the number of commas met, or 0, with the error logged, when
// a number does not read; the group and actor added by then stay.
int ReadEventFields(TScript& script, const std::string& line, const std::vector<size_t>& c, TScriptItem& item) {
  int fieldCount = 0;
  bool failed = false;
  for (size_t k = 0; k < c.size() && !failed; ++k) {
    fieldCount = static_cast<int>(k) + 1;
    if (k == 0) {
      failed = !ReadMarked(line, FindKeyword(line), c[0], item.NumericData[0]);
    } else if (k == 3) {
      const std::string style = Between(line, c[2], c[3]);
      item.Group = SameText(style, "default") || SameText(style, "*default") ? 0 : script.AddGroup(style);
    } else if (k == 4) {
      const std::string name = Between(line, c[3], c[4]);
      item.Actor = name.empty() || ContainsCI(name, "default") ? 0 : script.AddActor(name);
    } else if (k >= 5 && k <= 7) {
      const std::string margin = Between(line, c[k - 1], c[k]);
      failed = !margin.empty() && !TryStrToInt(margin, item.NumericData[k - 4]);
    }
  }
  if (!failed) return fieldCount;
  script.LogError(ParseErrorText(line, fieldCount));
  return 0;
}

void ReadSSAEventTimes(TScript& script, const std::string& line, TScriptItem& item) {
  item.Time = NoTimeValue;
  item.Length = NoTimeValue;
  const std::vector<size_t> c = CommaPositions(line, 0, 3);
  if (c.size() >= 2 && c[1] > c[0] + 1) item.Time = script.StrToTimeValue(Between(line, c[0], c[1]), -1, item.ElementNumber);
  int32_t end = NoTimeValue;
  if (c.size() >= 3 && c[2] > c[1] + 1) end = script.StrToTimeValue(Between(line, c[1], c[2]), -1, -1);
  // Without a start there is nothing to measure the end from.
  if (end != NoTimeValue && item.Time != NoTimeValue) item.Length = CheckedSub(end, item.Time);
}

void ReadSSAEvent(TScript& script, const std::string& line, TScriptItem& item) {
  ReadSSAEventTimes(script, line, item);
  if (item.Time == NoTimeValue) return;
  item.Selected = ContainsCI(line, "marked=1");
  const std::vector<size_t> c = CommaPositions(line, 0, kEventCommaCount);
  const int fieldCount = ReadEventFields(script, line, c, item);
  if (fieldCount < 8) {
    item.Status = kStatusOther;
    item.Comment = "SSA: Non-Parsed Line";
    item.Time = item.Length = NoTimeValue;
    item.Actor = item.Group = 0;
    item.Text = line;
    return;
  }
  // The Effect field is not kept: the text follows the ninth comma, or the
  // eighth when a line leaves the Effect out altogether.
  const size_t textStart = (fieldCount >= kEventCommaCount ? c[8] : c[7]) + 1;
  const bool isComment = FindKeyword(line).IsComment;
  item.Text = script.SSATextToTags(line.substr(textStart));
  item.Status = isComment ? kStatusOther : kStatusText;
  item.Comment = isComment ? "SSA: Comment" : "SSA: Dialogue";
}

}  // namespace

void LoadSSA(TScript& script, const TStringList& lines, const TReadContext& context) {
  ReadStylesSection(script, lines);
  int32_t classNo = -1;
  for (size_t i = EventsStart(script, lines); i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!ContainsCI(line, "dialogue:") && !ContainsCI(line, "comment:")) continue;
    if (classNo < 0) classNo = script.AddClass(context.ClassName);
    std::unique_ptr<TScriptItem> item = script.NewItem();
    item->Class = classNo;
    item->UID = -1;
    item->Revision = 0;
    item->LastChanged = context.FileDate;
    item->ElementNumber = static_cast<int32_t>(i);
    AtLine(static_cast<int32_t>(i), [&] { ReadSSAEvent(script, line, *item); });
    script.AddItem(std::move(item));
  }
}

}  // namespace lanternix
