// SubStation Alpha v4 output: the project defaults as style "Default", one
// style per group with its own formatting, one Dialogue line per Text item,
// overlapping or not (no timeline merging here).
#include <string>

#include "formats/ssa_writer.h"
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

void AddLine(std::string& text, const std::string& line) {
  text += line;
  text += "\r\n";
}

// Colours go out as the signed 32-bit numbers v4 readers expect, so a value
// read as -2147483640 is written back the same way.
std::string ColourText(uint32_t colour) { return std::to_string(static_cast<int32_t>(colour)); }

// A comma inside a style or actor name would shift every later field.
std::string FieldSafe(const std::string& name) { return ReplaceAll(name, ",", ";"); }

int32_t AlignmentCode(const TSubTextFormatting& style) {
  int32_t code = style.HAlign <= 2 ? style.HAlign + 1 : 0;
  if (style.VAlign == 1) code += 8;
  if (style.VAlign == 2) code += 4;
  return code;
}

int32_t VerticalMargin(const TSubTextFormatting& style) {
  return style.VAlign == 1 || style.VAlign == 2 ? style.MarginTop : style.MarginBottom;
}

// A raw line end inside a text would end the Dialogue line early.
std::string OneLine(const std::string& text) {
  return ReplaceAll(ReplaceAll(ReplaceAll(text, "\r\n", "\\n"), "\r", "\\n"), "\n", "\\n");
}

std::string MakeSSAStyleLine(const std::string& styleName, const TSubTextFormatting& style) {
  if (style.Colors.size() < 3)
    throw EScriptError("Style \"" + styleName + "\" has fewer than three colours");
  std::string line = "Style: " + FieldSafe(styleName) + "," + FieldSafe(style.FontName) + "," + std::to_string(style.FontSize);
  for (size_t i = 0; i < 3; ++i) line += "," + ColourText(style.Colors[i]);
  line += "," + ColourText(style.BackColor);
  line += (style.FontStyle & kFontBold) ? ",1" : ",0";
  line += (style.FontStyle & kFontItalic) ? ",1" : ",0";
  line += ",0,2,3," + std::to_string(AlignmentCode(style));
  line += "," + std::to_string(style.MarginLeft) + "," + std::to_string(style.MarginRight) + "," +
          std::to_string(VerticalMargin(style));
  return line + ",0,204";
}

std::string MakeSSAEventLine(const TScript& script, const TScriptItem& item) {
  // An item left without a duration ends where it starts rather than at a
  // time computed from the missing-time marker.
  const int32_t end = item.Length < 0 ? item.Time : CheckedAdd(item.Time, item.Length);
  std::string line = std::string("Dialogue: Marked=") + (item.Selected ? "1" : "0") + ",";
  line += TimeValueToStr(item.Time, 4, '.') + "," + TimeValueToStr(end, 4, '.') + ",";
  const bool ownGroup = item.Group >= 1 && item.Group <= script.GroupCount;
  line += (ownGroup ? FieldSafe(script.Groups[static_cast<size_t>(item.Group)].Name) : std::string("Default")) + ",";
  if (item.Actor > 0) line += FieldSafe(script.ActorNameOf(item.Actor));
  line += ",0000,0000,0000,,";
  return line + OneLine(script.TagsToSSAText(item.Text));
}

// The project defaults as the Default style, always 20 from the top and the
// bottom of the picture.
TSubTextFormatting DefaultStyle(const TScript& script) {
  TSubTextFormatting style = script.ProjectDefaults();
  style.MarginTop = style.MarginBottom = 20;
  return style;
}

}  // namespace

std::string BuildSSAText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string text;
  for (const char* line : kHeader) AddLine(text, line);
  AddLine(text, std::string("; by ") + LANTERNIX_NAME + " " + LANTERNIX_VERSION);
  AddLine(text, std::string("; for information write to ") + LANTERNIX_CONTACT);
  AddLine(text, "ScriptType: v4.00");
  AddLine(text, "Collisions: Normal");
  AddLine(text, "PlayResY: " + std::to_string(options.VideoHeight));
  AddLine(text, "Timer: 100,0000");
  AddLine(text, "");
  AddLine(text, "[V4 Styles]");
  AddLine(text, kStylesFormat);
  AddLine(text, MakeSSAStyleLine("Default", DefaultStyle(script)));
  for (size_t g = 1; g <= script.GroupCount; ++g)
    if (script.Groups[g].Formatting) AddLine(text, MakeSSAStyleLine(script.Groups[g].Name, *script.Groups[g].Formatting));
  AddLine(text, "");
  AddLine(text, "[Events]");
  AddLine(text, kEventsFormat);
  for (int32_t i = 0; i < script.Count(); ++i) {
    const TScriptItem& item = script.Item(i);
    if ((classNo < 0 || item.Class == classNo) && item.Status == kStatusText)
      AddLine(text, MakeSSAEventLine(script, item));
  }
  AddLine(text, "");
  return text;
}

}  // namespace lanternix
