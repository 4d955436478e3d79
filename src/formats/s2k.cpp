// Sasami 2000: a list of player commands (";Key=value") and text lines. A
// header of settings ends with ";Buffer.Push=1"; each subtitle starts with
// ";Buffer.Pop=1" and lists its text lines bottom line first.
#include "formats/s2k.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace lanternix {

namespace {

// A computed position of this value is left out: the player reads it as none.
constexpr int32_t kNoPosition = -1000;

uint32_t PrimaryColor(const TSubTextFormatting& style) {
  return style.Colors.empty() ? 0 : style.Colors[0];
}

// One line, its parts in order, and its line end.
void AddLine(std::string& out, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) out += part;
  out += "\r\n";
}

void AddPosition(std::string& out, const char* axis, int32_t value) {
  if (value == kNoPosition) return;
  const std::string v = std::to_string(value);
  AddLine(out, {";Set.Start.Position.", axis, "=", v});
  AddLine(out, {";Set.End.Position.", axis, "=", v});
}

void AddHeader(std::string& out, int32_t width, int32_t height, const TSubTextFormatting& p) {
  AddLine(out, {";Env.Movie.Width=", std::to_string(width)});
  AddLine(out, {";Env.Movie.Height=", std::to_string(height)});
  for (const char* line : {";Set.Slot=1", ";Set.Time.Delay=500", ";Set.Alpha.End=256", ";Set.Alpha.Start=256",
                           ";Set.Alpha.Step=-30"})
    AddLine(out, {line});
  AddLine(out, {(p.FontStyle & kFontBold) ? ";Set.Font.Bold=1" : ";Set.Font.Bold=0"});
  AddLine(out, {";Set.Font.Color=#", ColorToHex(PrimaryColor(p))});
  AddLine(out, {";Set.Font.Outline.Color=#00101010"});
  AddLine(out, {";Set.Font.Outline2.Color=#01101010"});
  AddLine(out, {";Set.Font.Size=", std::to_string(p.WholeFontSize())});
  AddLine(out, {";Set.Font.Face=", p.FontName});
  AddLine(out, {";Buffer.Push=1"});
}

// The y of line k of n, by vertical placement. Another placement keeps the
// last y computed, so y lives across the whole file.
void LineY(const TSubTextFormatting& f, int32_t height, int32_t n, int32_t k, int32_t& y) {
  const int32_t h = f.LineHeight;
  const int32_t half = h / 2;
  switch (f.VAlign) {
    case 0:
    case 3:
      y = CheckedAdd(CheckedSub(CheckedSub(height, CheckedMul(n - k, h)), f.MarginBottom), half);
      break;
    case 1:
      y = CheckedAdd(CheckedAdd(CheckedSub(height / 2, CheckedMul(n, h) / 2), CheckedMul(k, h)), half);
      break;
    case 2:
      y = CheckedAdd(CheckedAdd(CheckedMul(k, h), f.MarginTop), half);
      break;
    default:
      break;
  }
}

}  // namespace

std::string BuildS2KText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  const TSubTextFormatting& p = script.ProjectDefaults();
  std::string out;
  out.reserve(OutputEstimate(script, 160));
  AddHeader(out, options.VideoWidth, options.VideoHeight, p);
  int32_t y = 0;
  TSubTextFormatting f;
  for (int32_t i = 0; i < script.Count(); ++i) {
    const TScriptItem& item = script.Item(i);
    if (item.Invisible || item.Status != kStatusText) continue;
    if (classNo >= 0 && item.Class != classNo) continue;
    // An item without a time has nothing to show on the player's clock.
    if (item.Time < 0) continue;
    AddLine(out, {});
    AddLine(out, {";Buffer.Pop=1"});
    AddLine(out, {";Set.Time.Start=", std::to_string(item.Time)});
    AddLine(out, {";Set.Time.Delay=", std::to_string(CheckedSub(item.Length, 5))});
    script.ResolveFormatting(item, f);
    if (PrimaryColor(f) != PrimaryColor(p)) AddLine(out, {";Set.Font.Color=#", ColorToHex(PrimaryColor(f))});
    if (f.FontName != p.FontName) AddLine(out, {";Set.Font.Face=", f.FontName});
    AddPosition(out, "x", options.VideoWidth / 2);
    const std::string plain = MakePlainText(item.Text, script.LineBreakTag);
    const std::vector<std::string_view> textLines = SplitLineViews(plain);
    const auto n = static_cast<int32_t>(textLines.size());
    for (int32_t k = n - 1; k >= 0; --k) {
      LineY(f, options.VideoHeight, n, k, y);
      AddPosition(out, "y", y);
      AddLine(out, {textLines[static_cast<size_t>(k)]});
    }
  }
  return out;
}

constexpr const char* kS2KAliases[] = {"sasami"};
constinit const TFormat kS2KFormat = {
    .Id = "s2k", .DisplayName = "Sasami 2000 (*.S2K)", .DialogName = "Sasami 2000", .WriteExtension = "s2k",
    .Build = BuildS2KText,
    .Aliases = kS2KAliases, .Notes = "one file per class; --video-size sets the screen",
};

}  // namespace lanternix
