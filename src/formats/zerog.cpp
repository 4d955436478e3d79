// ZeroG: "E unused start end style {speaker} text" event lines; every line
// that does not begin with a capital E is ignored. A speaker with a blank
// inside its braces spills into the text, as real files are split on blanks.
#include "formats/zerog.h"

#include "formats/blank_words.h"

namespace lanternix {

namespace {

constexpr size_t kEventWords = 6;  // unused, start, end, style, speaker, text

bool IsDefaultStyle(const std::string& style) {
  const std::string upper = UpperCase(style);
  return upper == "DEFAULT" || upper == "*DEFAULT";
}

}  // namespace

void LoadZeroG(TScript& script, const TTextLines& lines, const TReadContext& context) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line[0] != 'E') continue;
    const auto lineNo = static_cast<int32_t>(i);
    AtLine(lineNo, [&] {
      const auto words = BlankWords(line, 1, kEventWords);
      auto item = script.NewItem();
      item->Status = kStatusText;
      item->ElementNumber = lineNo;
      item->Time = script.StrToTimeValue(WordAt(line, words, 2), -1, lineNo);
      item->Length = CheckedSub(script.StrToTimeValue(WordAt(line, words, 3), -1, lineNo), item->Time);
      // A line cut short before its style names no group, not one called "".
      const std::string style = WordAt(line, words, 4);
      if (!style.empty() && !IsDefaultStyle(style)) item->Group = script.AddGroup(style);
      const std::string speaker = Trim(TScript::ExtractBetween("{", "}", WordAt(line, words, 5), 1));
      if (!speaker.empty() && speaker != "{}") item->Actor = script.AddActor(speaker);
      if (words.size() >= kEventWords) {
        const std::string text = Trim(line.substr(words[kEventWords - 1].Start));
        item->Text = ReplaceAllCI(text, "\\n", script.LineBreakTag);
      } else {
        item->Text.clear();
      }
      item->Class = script.AddClass(context.ClassName);
      item->UID = script.NextUID();
      item->LastChanged = context.FileDate;
      script.AddItem(std::move(item));
    });
  }
}

namespace {
constexpr const char* kZeroGExtensions[] = {"zeg"};
}  // namespace

constexpr const char* kZeroGAliases[] = {"zerog"};
constinit const TFormat kZeroGFormat = {
    .Id = "zeg", .DisplayName = "ZeroG (*.ZEG)", .DialogName = "ZeroG", .ReadExtensions = kZeroGExtensions,
    .ClassPrefix = "ZEG", .Read = LoadZeroG,
    .Aliases = kZeroGAliases,
};

}  // namespace lanternix
