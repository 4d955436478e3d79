// JacoSub: "start end directive {actor} text" event lines, "#" header and
// comment lines. Real files break lines with "\n"; the empty lines between
// events still count when lines are numbered.
#include "formats/jacosub.h"

#include "formats/blank_words.h"

namespace lanternix {

namespace {

constexpr size_t kEventWords = 3;  // start, end, directive

// The on-screen text of an event line. Without a closing brace there is no
// actor part, so the text starts after the directive: the times and the
// directive must not show up on screen.
std::string JacoSubText(std::string_view line, const std::vector<TWordSpan>& words) {
  const int32_t brace = PosFrom("}", line);
  if (brace > 0) return Trim(line.substr(static_cast<size_t>(brace)));
  if (words.size() < kEventWords) return {};
  return Trim(line.substr(words[kEventWords - 1].End));
}

void ParseJacoSubLine(TScript& script, std::string_view line, TScriptItem& item) {
  const auto words = BlankWords(line, 0, kEventWords);
  item.Time = script.StrToTimeValue(WordAt(line, words, 1), -1, item.ElementNumber);
  const int32_t end = script.StrToTimeValue(WordAt(line, words, 2), -1, item.ElementNumber);
  item.Length = CheckedSub(end, item.Time);
  const std::string actor = Trim(TScript::ExtractBetween("{", "}", line, 1));
  if (!actor.empty()) item.Actor = script.AddActor(actor);
  item.Text = ReplaceAllCI(JacoSubText(line, words), "\\n", script.LineBreakTag);
  item.Comment = "[JS(" + WordAt(line, words, 3) + ")]";
}

}  // namespace

void LoadJacoSub(TScript& script, const TTextLines& lines, const TReadContext& context) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;  // a line of blanks is not empty: it makes an item
    auto item = script.NewItem();
    item->Class = script.AddClass(context.ClassName);
    item->LastChanged = context.FileDate;
    item->Status = kStatusText;
    item->ElementNumber = static_cast<int32_t>(i);
    if (line[0] == '#') {
      item->Status = kStatusOther;
      item->Text = std::string(line);
      static const TSharedText kComment = "[JS: Comment]";
      item->Comment = kComment;
    } else {
      AtLine(static_cast<int32_t>(i), [&] { ParseJacoSubLine(script, line, *item); });
    }
    script.AddItem(std::move(item));
  }
}

namespace {
constexpr const char* kJacoSubExtensions[] = {"js", "jss"};
}  // namespace

constexpr const char* kJacoSubAliases[] = {"jacosub"};
constinit const TFormat kJacoSubFormat = {
    .Id = "js", .DisplayName = "JacoSub (*.JS)", .DialogName = "JacoSub", .ReadExtensions = kJacoSubExtensions,
    .ClassPrefix = "JS", .Read = LoadJacoSub,
    .Aliases = kJacoSubAliases,
};

}  // namespace lanternix
