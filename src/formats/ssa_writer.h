// SubStation Alpha v4 output (.ssa), and what the v4+ writer (ass.h) shares with it.
#pragma once

#include <string>
#include <vector>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

// The header, the Default style and one per styled group, one Dialogue line per Text item of
// classNo (and a Comment line per SubStation comment).
std::string BuildSSAText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// ---- Shared by both SubStation writers --------------------------------------

struct TNamedStyle {
  std::string Name;
  TSubTextFormatting Style;
};

// The Default style (the project defaults) and every group that has a style of its own, in group order.
std::vector<TNamedStyle> SubStationStyles(const TScript& script);
// The [Script Info] lines that fix the picture: a SubStation source's own, or else a PlayResY
// (and PlayResX when withWidth) from the options.
std::vector<std::string> SubStationResolution(const TScript& script, const TWriteOptions& options, bool withWidth);
// What the two versions write differently below their own [Script Info] lines.
struct TSubStationBody {
  const char* StylesHeader;  // "[V4 Styles]"
  const char* StylesFormat;
  std::string (*StyleLine)(const TNamedStyle& named);
  const char* EventsFormat;
  void (*EventStart)(std::string& out, const TScriptItem& item);  // the fields before Start
  bool PaddedMargins;
  const char* FormatName;  // as the log names it
};
// The rest of a SubStation file: a source's other [Script Info] entries, the
// styles, the events of classNo, and the source's sections no reader takes
// ([Fonts], [Graphics] ...); each event ends a piece parts may hand over.
// The output's PlayResX and PlayResY, which a position counts in.
struct TFrameSize {
  int32_t Width = 0, Height = 0;
};

void AppendSubStationBody(std::string& text, TOutputParts& parts, const TScript& script, const TWriteOptions& options,
                          int32_t classNo, const TSubStationBody& body);
// An event's fields from Start on, and its line end: "Start,End,Style,Name,MarginL,MarginR,MarginV,Effect,Text".
// Class spans become override codes through classes, which keeps what they lose for the file.
void AppendSubStationEventTail(std::string& out, const TScript& script, const TScriptItem& item, bool paddedMargins,
                               TClassMarkup& classes, TFrameSize frame);
// Room for a SubStation writer's whole output at once.
size_t SubStationEstimate(const TScript& script);
// A comma inside a name would shift every later field.
std::string FieldSafe(const std::string& name);
// "Style: Name,Fontname,Fontsize,Primary,Secondary,Tertiary,Back", the colours in the version's form.
std::string StyleLineStart(const TNamedStyle& named, std::string (*colourText)(uint32_t));
// ",BorderStyle,Outline,Shadow,Alignment,MarginL,MarginR,MarginV" with the version's alignment code.
std::string StyleLinePlacement(const TSubTextFormatting& style, int32_t alignment);
// A number as short as it reads back exactly: "2", "3.4".
std::string NumberText(float value);
void AddLine(std::string& text, const std::string& line);

// Its row of the registry.
extern const TFormat kSSAFormat;

}  // namespace lanternix
