// RealText: a <window> whose <time begin=... end=...> tags time the text
// after them; <clear/> replaces what was shown. Real files close the time
// tag themselves (<time begin="1"/>) and leave the end out; both are read.
#include <algorithm>
#include <string>

#include "formats/realtext.h"
#include "formats/timed_markup.h"
#include "formats/timeline.h"

namespace lanternix {

namespace {

int32_t AttributeTime(TScript& script, std::string_view timeTag, const char* name) {
  const std::string value = TScript::GetTagAttribute(timeTag, name);
  return value.empty() ? NoTimeValue : script.StrToTimeValue(value, -1, -1);
}

void AddTimedText(TScript& script, const TFoundTag& found, const std::string& className,
                  TDateTime fileDate, int32_t elementNo) {
  auto item = script.NewItem();
  item->Time = AttributeTime(script, found.Own, "begin");
  const int32_t end = AttributeTime(script, found.Own, "end");
  // A duration needs both ends: one of them missing leaves it to NormalizeItems.
  if (item->Time != NoTimeValue && end != NoTimeValue) item->Length = CheckedSub(end, item->Time);
  std::string text = Trim(ReplaceAllCI(UnwrapLines(found.Content), "<clear/>", ""));
  ClearIfBlank(text, script.LineBreakTag);
  item->Text = text;
  item->Class = script.AddClass(className);
  static const TSharedText kComment = "[SMIL/RT]";
  item->Comment = kComment;
  item->LastChanged = fileDate;
  item->ElementNumber = elementNo;
  item->Status = kStatusText;
  script.AddItem(std::move(item));
}

// The last text runs on to the end of the file and so takes the closing
// tags of the window with it; written back, they would end our own window
// early. A closer whose opening tag the text itself holds stays.
void DropFrameClosers(TScript& script) {
  TItemText& last = script.Item(script.Count() - 1).Text;
  std::string text = ReplaceAllCI(last, "</window>", "");
  for (const char* name : {"center", "font"})
    if (!PosFromCI(std::string("<") + name, text))
      text = ReplaceAllCI(text, std::string("</") + name + ">", "");
  text = Trim(text);
  ClearIfBlank(text, script.LineBreakTag);
  last = text;
}

void AppendRealTextLine(std::string& out, int32_t startTime, int32_t endTime, std::string_view text) {
  out += "<time begin=\"";
  AppendClock(out, startTime, kPointClock);
  out += "\" end=\"";
  AppendClock(out, endTime, kPointClock);
  out += "\"><clear/>";
  const size_t textStart = out.size();
  out += text;
  ReplaceSameLengthCI(out, textStart, "<BR>", "<BR>");
  out += "\r\n";
}

}  // namespace

void LoadRealText(TScript& script, const TTextLines& lines, const TReadContext& context) {
  std::string joined;
  const std::string_view text = lines.JoinedWithCrLf(joined);
  int32_t elementNo = 0;
  ForEachTag(text, "time", [&](const TFoundTag& tag) {
    AddTimedText(script, tag, context.ClassName, context.FileDate, elementNo++);
  });
  if (elementNo > 0) DropFrameClosers(script);
}

std::string BuildRealTextText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  // The window lasts until the last text has been shown, not until it starts.
  int32_t duration = 0;
  for (int32_t k = 0; k < script.Count(); ++k)
    if (script.Item(k).Time >= 0) duration = std::max(duration, ShownEndTime(script.Item(k)));
  const TSubTextFormatting& defaults = script.ProjectDefaults();
  const uint32_t color = defaults.Colors.empty() ? 0 : defaults.Colors[0];
  std::string out = "<window type=\"generic\" duration=\"" + ClockText(duration, kPointClock) +
                    "\" width=\"" + std::to_string(options.RTWindowWidth) + "\" height=\"" +
                    std::to_string(options.RTSubtitleHeight) +
                    "\" bgcolor=\"#000000\" wordwrap=\"true\" />\r\n" +
                    "<font face=\"Arial Cyr\" color=\"#" + ColorToHex(color) + "\" size=\"3\">\r\n" +
                    "<center>\r\n";
  out.reserve(OutputEstimate(script, 24));
  // RealText's HTML shows these of a class span; a "<c.warn>" it would show as text.
  TClassMarkup classes(script.TextStyles, kStyleColor | kStyleFontFamily | kStyleItalic | kStyleBold | kStyleUnderline);
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    if (classNo >= 0 && item.Class != classNo) continue;
    if (item.Status != kStatusText && item.Status != kStatusClear) continue;
    // A text at the very start of the film (0 ms) is written like any other.
    if (item.Time < 0) continue;
    if (TClassMarkup::HasSpans(item.Text)) AppendRealTextLine(out, item.Time, ShownEndTime(item), classes.Apply(item.Text));
    else AppendRealTextLine(out, item.Time, ShownEndTime(item), item.Text);
  }
  out += "</center>\r\n</window>\r\n";
  if (const std::string note = classes.LostNote("RealText"); !note.empty() && options.Notes) options.Notes->push_back(note);
  return out;
}

int ProbeRealText(std::string_view head) { return PosFromCI("<window", head) > 0 ? kProbeLikely : 0; }

namespace {
constexpr const char* kRealTextExtensions[] = {"rt"};
}  // namespace

constexpr const char* kRealTextAliases[] = {"realtext"};
constinit const TFormat kRealTextFormat = {
    .Id = "rt", .DisplayName = "RealText (*.RT)", .DialogName = "RealPlayer", .ReadExtensions = kRealTextExtensions,
    .WriteExtension = "rt", .ClassPrefix = "RT", .Read = LoadRealText, .Build = BuildRealTextText,
    .Output = TOutputRule::ClassesOrAll, .Probe = ProbeRealText,
    .Aliases = kRealTextAliases, .Notes = "one file per class; --video-size and --rt-height set the window",
};

}  // namespace lanternix
