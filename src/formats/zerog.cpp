// ZeroG: "E unused start end style {speaker} text" event lines; every line
// that does not begin with a capital E is ignored. A speaker with a blank
// inside its braces spills into the text, as real files are split on blanks.
#include "formats/blank_words.h"
#include "script/script.h"

namespace lanternix {

namespace {

constexpr size_t kEventWords = 6;  // unused, start, end, style, speaker, text

bool IsDefaultStyle(const std::string& style) {
  const std::string upper = UpperCase(style);
  return upper == "DEFAULT" || upper == "*DEFAULT";
}

}  // namespace

void TScript::LoadZeroG(const TStringList& lines, const std::string& className, TDateTime fileDate) {
  size_t i = 0;
  try {
    for (; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty() || line[0] != 'E') continue;
      const auto lineNo = static_cast<int32_t>(i);
      const auto words = BlankWords(line, 1, kEventWords);
      auto item = NewItem();
      item->Status = kStatusText;
      item->ElementNumber = lineNo;
      item->Time = StrToTimeValue(WordAt(line, words, 2), -1, lineNo);
      item->Length = CheckedSub(StrToTimeValue(WordAt(line, words, 3), -1, lineNo), item->Time);
      // A line cut short before its style names no group, not one called "".
      const std::string style = WordAt(line, words, 4);
      if (!style.empty() && !IsDefaultStyle(style)) item->Group = AddGroup(style);
      const std::string speaker = Trim(ExtractBetween("{", "}", WordAt(line, words, 5), 1));
      if (!speaker.empty() && speaker != "{}") item->Actor = AddActor(speaker);
      if (words.size() >= kEventWords) {
        const std::string text = Trim(std::string_view(line).substr(words[kEventWords - 1].Start));
        item->Text = ReplaceAllCI(text, "\\n", LineBreakTag);
      } else {
        item->Text.clear();
      }
      item->Class = AddClass(className);
      item->UID = NextUID();
      item->LastChanged = fileDate;
      AddItem(std::move(item));
    }
  } catch (const EScriptError& e) {
    // The items before the bad line stay; the rest of the file is not read.
    LogFailure("Line " + std::to_string(i) + ": " + e.what() + " - the rest of the file is not read");
  }
  NormalizeItems();
}

}  // namespace lanternix
