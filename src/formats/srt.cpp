// SubRip: numbered entries, a "start --> end" line, text lines, a blank line.
// Real files double their blanks, leave out the blanks around the arrow,
// the numbers or the final blank line; all of these are read.
#include <algorithm>

#include "formats/timeline_internal.h"

namespace lanternix {

namespace {

// "Нет времени начала" / "Нет времени конца" in Windows-1251, like every text of the files.
const char kNoStartTime[] = "\xCD\xE5\xF2 \xE2\xF0\xE5\xEC\xE5\xED\xE8 \xED\xE0\xF7\xE0\xEB\xE0";
const char kNoEndTime[] = "\xCD\xE5\xF2 \xE2\xF0\xE5\xEC\xE5\xED\xE8 \xEA\xEE\xED\xF6\xE0";
const char kCrLf[] = "\r\n";

// Every pair of neighbouring blanks becomes one, so a run of n blanks keeps
// half of them, rounded up; a code 2 character counts as a blank.
std::string HalveBlanks(const std::string& line) {
  std::string r;
  r.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    r += line[i];
    if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') ++i;
  }
  std::replace(r.begin(), r.end(), '\x02', ' ');
  return r;
}

// One entry in the making. The state counts the entry's non-blank lines:
// the first is its number, the second its time line, the rest its text.
class TSRTReader {
 public:
  TSRTReader(TScript& script, int32_t classNo, TDateTime fileDate)
      : Script_(script), ClassNo_(classNo), FileDate_(fileDate) {
    StartEntry();
  }

  void ReadLine(const std::string& line, int32_t index) {
    // A line of blanks is not blank: it belongs to the entry.
    if (line.empty()) {
      FinishEntry(index);
      return;
    }
    switch (State_) {
      case TState::Number:
        // Files without numbers begin their entries with the time line.
        if (!ReadNumber(line) && line.find("-->") != std::string::npos) {
          ReadTimeLine(line, index);
          State_ = TState::Text;
        } else {
          State_ = TState::TimeLine;
        }
        break;
      case TState::TimeLine: ReadTimeLine(line, index); State_ = TState::Text; break;
      case TState::Text: ReadTextLine(line); break;
    }
  }

  // At blank line index, or at the end of the file.
  void FinishEntry(int32_t index) {
    Item_->Status = kStatusText;
    if (!Item_->Text.empty()) {
      Item_->Comment = "Parsed string from SRT file";
    } else {
      Item_->Comment = "Empty?! string from SRT file. Error.";
      Script_.LogWarning("Line " + std::to_string(index) + ": *Empty* subtitle found while parsing SRT File");
    }
    // An entry without any text line is dropped without a word.
    if (HasTextLine_) Script_.AddItem(std::move(Item_));
    StartEntry();
  }

 private:
  enum class TState { Number, TimeLine, Text };

  void StartEntry() {
    Item_ = Script_.NewItem();
    Item_->Actor = 0;
    Item_->Group = 0;
    Item_->Class = ClassNo_;
    Item_->UID = -1;
    Item_->Revision = 0;
    Item_->LastChanged = FileDate_;
    HasTextLine_ = false;
    State_ = TState::Number;
  }

  bool ReadNumber(const std::string& line) {
    if (TryStrToInt(Trim(line), Item_->ElementNumber)) return true;
    Item_->ElementNumber = -1;
    Script_.LogWarning(line + " is not a valid SRT subtitle number");
    return false;
  }

  void ReadTimeLine(const std::string& rawLine, int32_t index) {
    const std::string line = HalveBlanks(rawLine);
    // The start ends at the first blank, or at the arrow when it comes
    // first: "00:00:01,000-->00:00:02,000" keeps both times.
    const size_t startEnd = std::min(line.find(' '), line.find("-->"));
    const std::string startText = startEnd == std::string::npos ? "" : line.substr(0, startEnd);
    Item_->Time = Script_.StrToTimeValue(startText, -1, index);
    Item_->Length = CheckedSub(Script_.StrToTimeValue(EndText(line), -1, index), Item_->Time);
    Script_.ReadSRTLineTags(*Item_, line);
  }

  // What follows the arrow up to the next blank, not counting a blank right
  // after the arrow; tags may follow that blank.
  static std::string EndText(const std::string& line) {
    const size_t arrow = line.find("-->");
    if (arrow == std::string::npos) return {};
    const size_t from = arrow + 3;
    const size_t blank = line.find(' ', from + 1);
    return Trim(line.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
  }

  void ReadTextLine(const std::string& line) {
    if (HasTextLine_) {
      Item_->Text += Script_.LineBreakTag + Trim(line);
    } else {
      Item_->Text = Trim(line);
      HasTextLine_ = true;
    }
  }

  TScript& Script_;
  int32_t ClassNo_;
  TDateTime FileDate_;
  std::unique_ptr<TScriptItem> Item_;
  // Kept apart from the text: a subtitle may well read like the template's text.
  bool HasTextLine_ = false;
  TState State_ = TState::Number;
};

// A script text as SubRip shows it: line breaks as CR LF, no tags, no &nbsp;.
std::string SRTPlainText(const TScript& script, const std::string& text) {
  return Trim(ReplaceAllCI(MakePlainText(text, script.LineBreakTag), "&nbsp;", ""));
}

// Every item on its own, in list order, each with its own start and end.
template <class TTake>
void ListItems(const TScript& script, TTake take, std::string& out) {
  int32_t number = 1;
  for (int32_t k = 0; k < script.Count(); ++k) {
    if (!take(script.Item(k))) continue;
    const std::string text = SRTPlainText(script, script.Item(k).Text);
    if (text.empty()) continue;
    out += TScript::MakeSRTEntry(number++, script.GetItemTime(k), script.GetItemEndTime(k), text);
  }
}

// One entry per segment, joining the texts of the items overlapping it.
void ListSegments(const TScript& script, int32_t classNo, std::string& out) {
  int32_t number = 1;
  std::string text;
  script.WalkSegments(classNo, kStatusClear, [&](int32_t start, int32_t end, const std::vector<int32_t>& chosen) {
    text.clear();
    for (size_t m = 0; m < chosen.size(); ++m) {
      // With the reversed order each text goes before those gathered so far.
      const int32_t k = script.DirectMergeOrder ? chosen[m] : chosen[chosen.size() - 1 - m];
      text += MakePlainText(script.Item(k).Text, script.LineBreakTag);
      text += kCrLf;
    }
    const std::string entryText = Trim(ReplaceAllCI(text, "&nbsp;", ""));
    if (!entryText.empty()) out += TScript::MakeSRTEntry(number++, start, end, entryText);
  });
}

std::string FinishSRTFile(const std::string& entries) {
  std::string text = ReplaceAllCI(entries, "&quot;", "\"");
  text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());
  return Trim(text) + kCrLf + kCrLf;
}

std::string TimeOrMissing(int32_t time, const char* missing) {
  return time < 0 ? std::string(missing) : TimeValueToStr(time, 3, ',');
}

}  // namespace

std::string BuildSRTText(TScript& script, int32_t classNo) {
  const TStatusSet textOnly = StatusBit(kStatusText) | StatusBit(kStatusDText);
  script.BuildTimeLine(textOnly, classNo);
  const auto chosen = [&](const TScriptItem& item) { return ChosenForTimeLine(item, textOnly, classNo); };
  bool anyChosen = false;
  for (int32_t k = 0; k < script.Count() && !anyChosen; ++k) anyChosen = chosen(script.Item(k));
  std::string out;
  if (!script.MergeSRTOverlaps && anyChosen) {
    ListItems(script, chosen, out);
  } else if (script.TimeLine.size() < 2) {
    // Nothing to cut the time axis with: show every item rather than nothing.
    ListItems(script, [](const TScriptItem&) { return true; }, out);
  } else {
    ListSegments(script, classNo, out);
  }
  return FinishSRTFile(out);
}

void TScript::LoadSRT(const TStringList& lines, const std::string& className, TDateTime fileDate) {
  if (lines.empty()) return;
  TSRTReader reader(*this, AddClass(className), fileDate);
  for (size_t i = 0; i < lines.size(); ++i) reader.ReadLine(lines[i], static_cast<int32_t>(i));
  reader.FinishEntry(static_cast<int32_t>(lines.size()));
  NormalizeItems();
}

void TScript::ReadSRTLineTags(TScriptItem& item, const std::string& line) {
  // The value is the first bracketed text at or after the tag's colon.
  if (const int32_t group = PosFrom("G:", line)) {
    item.Group = StrToInt(Trim(ExtractBetween("[", "]", line, group + 1)));
  }
  if (const int32_t actor = PosFrom("A:", line)) {
    item.Actor = AddActor(Trim(ExtractBetween("[", "]", line, actor + 1)));
  }
}

std::string TScript::MakeSRTEntry(int32_t number, int32_t startTime, int32_t endTime, const std::string& entryText) {
  return std::to_string(number) + kCrLf + MakeSRTBody(startTime, endTime, entryText);
}

std::string TScript::MakeSRTBody(int32_t startTime, int32_t endTime, const std::string& entryText) {
  std::string t = Trim(ReplaceAllCI(StripTags(entryText), "&nbsp;", ""));
  t = ReplaceAllCI(t, "&quot;", "\"");
  // No blank line may survive inside an entry: it would end the entry.
  while (t.find("\r\n\r\n") != std::string::npos) t = ReplaceAll(t, "\r\n\r\n", kCrLf);
  t = Trim(t);
  if (t.empty()) t = " ";
  return TimeOrMissing(startTime, kNoStartTime) + " --> " + TimeOrMissing(endTime, kNoEndTime) + kCrLf + t + kCrLf +
         kCrLf;
}

}  // namespace lanternix
