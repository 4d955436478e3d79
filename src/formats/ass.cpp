// Advanced SubStation Alpha output: the styles of the SubStation Alpha writer
// with every v4+ field (colours with their alpha as &HAABBGGRR, numpad
// alignment), events with their layer, margins and Effect. The source's
// [Script Info] resolution stays: positions and sizes count in it.
#include <cstdio>
#include <string>

#include "formats/ass.h"
#include "formats/ssa_reader.h"
#include "formats/ssa_writer.h"
#include "version.h"

namespace lanternix {

namespace {

const char* const kStylesFormat =
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding";
const char* const kEventsFormat =
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";

std::string ColourText(uint32_t colour) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "&H%08X", colour);
  return buffer;
}

// -1 is the format's own "true".
std::string FlagText(const TSubTextFormatting& style, uint8_t bit) { return (style.FontStyle & bit) ? "-1" : "0"; }

// Rows from the bottom, 1-3, 4-6, 7-9; justified or free placements go out centred at the bottom.
int32_t NumpadAlignment(const TSubTextFormatting& style) {
  static constexpr int32_t kRowBase[3] = {1, 4, 7};  // VAlign 0 bottom, 1 middle, 2 top
  const int32_t column = style.HAlign <= 2 ? style.HAlign : 1;
  return kRowBase[style.VAlign <= 2 ? style.VAlign : 0] + column;
}

std::string MakeASSStyleLine(const TNamedStyle& named) {
  const TSubTextFormatting& style = named.Style;
  std::string line = StyleLineStart(named, ColourText);
  for (uint8_t bit : {kFontBold, kFontItalic, kFontUnderline, kFontStrikeOut}) line += "," + FlagText(style, bit);
  for (float value : {style.ScaleX, style.ScaleY, style.Spacing, style.Angle}) line += "," + NumberText(value);
  return line + StyleLinePlacement(style, NumpadAlignment(style)) + "," + std::to_string(style.Encoding);
}

}  // namespace

std::string BuildASSText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string text;
  TOutputParts parts(text, options, [&script] { return SubStationEstimate(script); });
  AddLine(text, "[Script Info]");
  AddLine(text, std::string("; Script converted by ") + LANTERNIX_NAME + " " + LANTERNIX_VERSION);
  AddLine(text, "ScriptType: v4.00+");
  for (const std::string& line : SubStationResolution(script, options, true)) AddLine(text, line);
  const auto layer = [](std::string& out, const TScriptItem& item) {
    out += std::to_string(item.NumericData[0]);
    out += ',';
  };
  AppendSubStationBody(text, parts, script, options, classNo,
                       {"[V4+ Styles]", kStylesFormat, MakeASSStyleLine, kEventsFormat, layer, false, "Advanced SubStation Alpha"});
  return text;
}

namespace {
constexpr const char* kASSExtensions[] = {"ass"};
}  // namespace

constinit const TFormat kASSFormat = {
    .Id = "ass", .DisplayName = "Advanced SSA (*.ASS)", .DialogName = "Advanced SubStation Alpha",
    .ReadExtensions = kASSExtensions, .WriteExtension = "ass", .ClassPrefix = "ASS", .Read = LoadSSA,
    .Build = BuildASSText, .Probe = ProbeASS,
};

}  // namespace lanternix
