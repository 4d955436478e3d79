// SubStation Alpha v4 output: the project defaults as style "Default", one
// style per group with its own formatting, one Dialogue line per Text item
// (and a Comment line per comment a SubStation file had), overlapping or not:
// no timeline merging here. Styles and events go out with their own values; an
// event read from a SubStation file goes out with its own text while the
// document still reads that text the same way.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ssa_writer.h"
#include "formats/ssa_reader.h"
#include "formats/kept_tags.h"
#include "script/placement.h"
#include "script/text.h"
#include "version.h"

namespace lanternix {

namespace {

const char* const kHeader[] = {
    "[Script Info]",
    "; This is a Sub Station Alpha v4 script.",
    "; For Sub Station Alpha info and downloads,",
    "; see the Sub Station Alpha v4 script format notes at",
    "; http://www.eswat.demon.co.uk/ (archived at web.archive.org)",
    "; ----------------------------------",
    "; This script is created or converted",
};

const char* const kStylesFormat =
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, BackColour, "
    "Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, "
    "Encoding";
const char* const kEventsFormat =
    "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";

// Colours go out as the signed 32-bit numbers v4 readers expect, so a value
// read as -2147483640 is written back the same way.
std::string ColourText(uint32_t colour) { return std::to_string(static_cast<int32_t>(colour)); }

int32_t AlignmentCode(const TSubTextFormatting& style) {
  int32_t code = style.HAlign <= 2 ? style.HAlign + 1 : 0;
  if (style.VAlign == 1) code += 8;
  if (style.VAlign == 2) code += 4;
  return code;
}

// A raw line end inside a text would end the Dialogue line early: each
// CR LF, and each CR or LF on its own, goes out as "\N".
void AppendOneLine(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.append(text.data() + from, i - from);
    out += "\\N";
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    from = i + 1;
  }
  out.append(text.data() + from, text.size() - from);
}

std::string MakeSSAStyleLine(const TNamedStyle& named) {
  const TSubTextFormatting& style = named.Style;
  std::string line = StyleLineStart(named, ColourText);
  line += (style.FontStyle & kFontBold) ? ",1" : ",0";
  line += (style.FontStyle & kFontItalic) ? ",1" : ",0";
  return line + StyleLinePlacement(style, AlignmentCode(style)) + ",0," + std::to_string(style.Encoding);
}

// "#RRGGBB" as SubStation's colour code, which orders the bytes blue first.
std::string ColourCode(std::string_view hex) {
  return "{\\c&H" + std::string(hex.substr(5, 2)) + std::string(hex.substr(3, 2)) + std::string(hex.substr(1, 2)) + "&}";
}

// SubStation has no <font>: a colour goes out as a \c code, and the end of
// its tag gives back the colour that held before it ("{\c}": the style's).
// Faces and sizes are left to TagsToSSAText, which drops them.
std::string FontColoursToCodes(std::string_view text) {
  std::string out;
  std::vector<std::string> colours;  // the code in force inside each open <font>, outermost first
  size_t from = 0;
  for (size_t at = FindCI(text, "<font", 0); at != std::string_view::npos; at = FindCI(text, "<", at + 1)) {
    const size_t close = text.find('>', at);
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(at, close - at + 1);
    const bool opens = tag.size() > 5 && SameText(tag.substr(0, 5), "<font") && !std::isalnum(static_cast<unsigned char>(tag[5]));
    const bool closes = SameText(tag.substr(0, std::min<size_t>(tag.size(), 6)), "</font");
    if ((!opens && !closes) || (closes && colours.empty())) continue;
    const std::string outer = colours.empty() ? std::string() : colours.back();
    std::string code;
    if (opens) {
      const std::string colour = KeptColor(TScript::GetTagAttribute(tag, "color"));
      colours.push_back(colour.empty() ? outer : ColourCode(colour));
      if (colours.back() != outer) code = colours.back();
    } else {
      colours.pop_back();
      const std::string restored = colours.empty() ? std::string() : colours.back();
      if (restored != outer) code = restored.empty() ? "{\\c}" : restored;
    }
    out.append(text.substr(from, at - from));
    out += code;
    from = close + 1;
    at = close;
  }
  out.append(text.substr(from));
  return out;
}

// A position another format gave, in the output's frame. A WebVTT line
// percentage holds the top of the text, so the anchor is a top one.
void AppendPosition(std::string& out, const TScript& script, const TScriptItem& item, TFrameSize frame) {
  if (!item.Format || item.Format->PositionX < 0 || item.Format->PositionY < 0) return;
  const int anchor = 7 + AnchorColumn(ItemAnchor(script, item));
  const auto at = [](float percent, int32_t size) { return std::to_string(std::lround(double{percent} * size / 100)); };
  out += "{\\an" + std::to_string(anchor) + "\\pos(" + at(item.Format->PositionX, frame.Width) + "," +
         at(item.Format->PositionY, frame.Height) + ")}";
}

// The event's own text while Text still reads as it (override codes the
// document has no markup for survive), else Text in override codes.
void AppendEventText(std::string& out, const TScript& script, const TScriptItem& item, TClassMarkup& classes,
                     TFrameSize frame) {
  if (item.SSA && script.SSATextToTags(item.SSA->Text) == item.Text) {
    out += item.SSA->Text;
    return;
  }
  AppendPosition(out, script, item, frame);
  std::string spans;
  std::string_view text = item.Text;
  if (TClassMarkup::HasSpans(text)) text = spans = classes.Apply(text);
  const bool coloured = FindCI(text, "<font", 0) != std::string::npos;
  AppendOneLine(out, script.TagsToSSAText(coloured ? FontColoursToCodes(text) : text));
}

// v4 writers pad margins to four digits.
void AppendMargin(std::string& out, int32_t margin, bool padded) {
  char buf[16];
  const size_t size = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, margin).ptr - buf);
  if (padded && margin >= 0 && size < 4) out.append(4 - size, '0');
  out.append(buf, size);
}

void AppendFieldSafe(std::string& out, const std::string& name) {
  const size_t from = out.size();
  out += name;
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), ',', ';');
}

}  // namespace

void AddLine(std::string& text, const std::string& line) {
  text += line;
  text += "\r\n";
}

std::string FieldSafe(const std::string& name) { return ReplaceAll(name, ",", ";"); }

std::string NumberText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string StyleLineStart(const TNamedStyle& named, std::string (*colourText)(uint32_t)) {
  const TSubTextFormatting& style = named.Style;
  if (style.Colors.size() < 3)
    throw EScriptError("Style \"" + named.Name + "\" has fewer than three colours");
  std::string line = "Style: " + FieldSafe(named.Name) + "," + FieldSafe(style.FontName) + "," + NumberText(style.FontSize);
  for (size_t i = 0; i < 3; ++i) line += "," + colourText(style.Colors[i]);
  return line + "," + colourText(style.BackColor);
}

// The vertical margin is the one from the edge the style is aligned to.
std::string StyleLinePlacement(const TSubTextFormatting& style, int32_t alignment) {
  const int32_t vertical = style.VAlign == 1 || style.VAlign == 2 ? style.MarginTop : style.MarginBottom;
  return "," + std::to_string(style.BorderStyle) + "," + NumberText(style.Outline) + "," + NumberText(style.Shadow) +
         "," + std::to_string(alignment) + "," + std::to_string(style.MarginLeft) + "," +
         std::to_string(style.MarginRight) + "," + std::to_string(vertical);
}

// Without a source style the Default style stands 20 from the top and the
// bottom of the picture, as SubStation output always has; a source's own
// Default style keeps its margins. A SubStation source without a Default
// style gets none: its events fall back to what they fell back to before.
std::vector<TNamedStyle> SubStationStyles(const TScript& script) {
  std::vector<TNamedStyle> styles;
  const bool builtIn = script.ProjectDefaults() == InitialProjectDefaults();
  if (!builtIn || !script.SSAInfo.FromSource) styles.push_back({"Default", script.ProjectDefaults()});
  if (builtIn && !styles.empty()) styles[0].Style.MarginTop = styles[0].Style.MarginBottom = 20;
  for (size_t g = 1; g <= script.GroupCount; ++g)
    if (script.Groups[g].Formatting) styles.push_back({script.Groups[g].Name, *script.Groups[g].Formatting});
  return styles;
}

// A SubStation source's resolution is its own, even where it gives none (renderers then assume one);
// a document whose Default style came from an earlier file's takes that file's.
std::vector<std::string> SubStationResolution(const TScript& script, const TWriteOptions& options, bool withWidth) {
  if (script.SSAInfo.FromSource) return script.SSAInfo.RenderLines;
  if (!script.ProjectDefaults().Resolution.empty()) return script.ProjectDefaults().Resolution;
  std::vector<std::string> lines;
  if (withWidth) lines.push_back("PlayResX: " + std::to_string(options.VideoWidth));
  lines.push_back("PlayResY: " + std::to_string(options.VideoHeight));
  return lines;
}

namespace {

// The frame the output's [Script Info] states; SubStation renderers take the
// video's size for what it leaves out.
TFrameSize OutputFrame(const TScript& script, const TWriteOptions& options) {
  TFrameSize frame{options.VideoWidth, options.VideoHeight};
  for (const std::string& line : SubStationResolution(script, options, true)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view key = TrimView(std::string_view(line).substr(0, colon));
    int32_t value = 0;
    if (!TryStrToInt(Trim(std::string_view(line).substr(colon + 1)), value) || value <= 0) continue;
    if (SameText(key, "PlayResX")) frame.Width = value;
    else if (SameText(key, "PlayResY")) frame.Height = value;
  }
  return frame;
}

}  // namespace

void AppendSubStationEventTail(std::string& out, const TScript& script, const TScriptItem& item, bool paddedMargins,
                               TClassMarkup& classes, TFrameSize frame) {
  // An item left without a duration ends where it starts rather than at a
  // time computed from the missing-time marker. Rounding both ends to the
  // nearest centisecond never puts the end before the start.
  const int32_t end = item.Length < 0 ? item.Time : CheckedAdd(item.Time, item.Length);
  AppendClock(out, item.Time, kSubStationClock);
  out += ',';
  AppendClock(out, end, kSubStationClock);
  out += ',';
  const bool ownGroup = item.Group >= 1 && item.Group <= script.GroupCount;
  if (ownGroup) AppendFieldSafe(out, script.Groups[static_cast<size_t>(item.Group)].Name);
  else out += "Default";
  out += ',';
  if (item.Actor > 0) AppendFieldSafe(out, script.ActorNameOf(item.Actor));
  for (size_t k = 1; k <= 3; ++k) {
    out += ',';
    AppendMargin(out, item.NumericData[k], paddedMargins);
  }
  out += ',';
  if (item.SSA) AppendFieldSafe(out, item.SSA->Effect);
  out += ',';
  AppendEventText(out, script, item, classes, frame);
  out += "\r\n";
}

// Room for the whole output at once: the pages not written to cost nothing.
size_t SubStationEstimate(const TScript& script) { return OutputEstimate(script, 40); }

namespace {

// The events of classNo (all classes when negative), in list order, each with
// its keyword: every Text item a Dialogue, and every Comment a SubStation
// file had a Comment again (karaoke templates and notes live there).
template <class TVisit>
void ForEachEvent(const TScript& script, int32_t classNo, TVisit visit) {
  for (int32_t i = 0; i < script.Count(); ++i) {
    const TScriptItem& item = script.Item(i);
    if (classNo >= 0 && item.Class != classNo) continue;
    if (item.Status == kStatusText) visit(item, "Dialogue: ");
    else if (item.Status == kStatusOther && item.Comment == "SSA: Comment" && item.Time != NoTimeValue)
      visit(item, "Comment: ");
  }
}

}  // namespace

void AppendSubStationBody(std::string& text, TOutputParts& parts, const TScript& script, const TWriteOptions& options,
                          int32_t classNo, const TSubStationBody& body) {
  for (const std::string& line : script.SSAInfo.InfoLines) AddLine(text, line);
  AddLine(text, "");
  AddLine(text, body.StylesHeader);
  AddLine(text, body.StylesFormat);
  for (const TNamedStyle& style : SubStationStyles(script)) AddLine(text, body.StyleLine(style));
  AddLine(text, "");
  AddLine(text, "[Events]");
  AddLine(text, body.EventsFormat);
  TClassMarkup classes(script.TextStyles, kStyleColor | kStyleItalic | kStyleBold | kStyleUnderline);
  const TFrameSize frame = OutputFrame(script, options);
  ForEachEvent(script, classNo, [&](const TScriptItem& item, const char* keyword) {
    text += keyword;
    body.EventStart(text, item);
    AppendSubStationEventTail(text, script, item, body.PaddedMargins, classes, frame);
    parts.Final();
  });
  if (const std::string note = classes.LostNote(body.FormatName); !note.empty() && options.Notes)
    options.Notes->push_back(note);
  if (!script.SSAInfo.Sections.empty()) AddLine(text, "");
  for (const std::string& line : script.SSAInfo.Sections) AddLine(text, line);
  AddLine(text, "");
}

namespace {

// A v4 header states these; a source that did keeps its own.
void AddUnlessGiven(std::string& text, const TScript& script, std::string_view key, const char* line) {
  for (const std::string& given : script.SSAInfo.InfoLines)
    if (given.size() > key.size() && given[key.size()] == ':' && SameText(std::string_view(given).substr(0, key.size()), key))
      return;
  AddLine(text, line);
}

}  // namespace

std::string BuildSSAText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string text;
  TOutputParts parts(text, options, [&script] { return SubStationEstimate(script); });
  for (const char* line : kHeader) AddLine(text, line);
  AddLine(text, std::string("; by ") + LANTERNIX_NAME + " " + LANTERNIX_VERSION);
  AddLine(text, std::string("; for information write to ") + LANTERNIX_CONTACT);
  AddLine(text, "ScriptType: v4.00");
  AddUnlessGiven(text, script, "Collisions", "Collisions: Normal");
  for (const std::string& line : SubStationResolution(script, options, false)) AddLine(text, line);
  AddUnlessGiven(text, script, "Timer", "Timer: 100,0000");
  const auto marked = [](std::string& out, const TScriptItem& item) { out += item.Selected ? "Marked=1," : "Marked=0,"; };
  AppendSubStationBody(text, parts, script, options, classNo, {"[V4 Styles]", kStylesFormat, MakeSSAStyleLine, kEventsFormat, marked, true, "SubStation Alpha"});
  return text;
}

namespace {
constexpr const char* kSSAExtensions[] = {"ssa"};
}  // namespace

constexpr const char* kSSAAliases[] = {"substation"};
constinit const TFormat kSSAFormat = {
    .Id = "ssa", .DisplayName = "SubStation Alpha (*.SSA)", .DialogName = "SubStation Alpha",
    .ReadExtensions = kSSAExtensions, .WriteExtension = "ssa", .ClassPrefix = "SSA", .Read = LoadSSA,
    .Build = BuildSSAText, .Probe = ProbeSSA,
    .Aliases = kSSAAliases, .Notes = "version 3 files read too",
};

}  // namespace lanternix
