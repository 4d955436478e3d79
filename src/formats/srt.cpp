// SubRip: numbered entries, a "start --> end" line, text lines, a blank line.
// Real files double their blanks, leave out the blanks around the arrow,
// the numbers or the final blank line; all of these are read.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "formats/kept_tags.h"
#include "formats/srt.h"
#include "formats/signature.h"
#include "formats/timeline.h"
#include "script/byte_scan.h"
#include "script/item_style.h"
#include "script/placement.h"
#include "script/quoted.h"

namespace lanternix {

namespace {

// Written where an entry has no start or end time.
const char kNoStartTime[] = "Нет времени начала";
const char kNoEndTime[] = "Нет времени конца";
const char kCrLf[] = "\r\n";

// Every pair of neighbouring blanks becomes one, so a run of n blanks keeps
// half of them, rounded up; a code 2 character counts as a blank.
std::string HalveBlanks(std::string_view line) {
  std::string r;
  r.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    r += line[i];
    if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') ++i;
  }
  std::replace(r.begin(), r.end(), '\x02', ' ');
  return r;
}

// Whether HalveBlanks would change the line: most time lines have single blanks.
bool NeedsHalving(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '\x02' || (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')) return true;
  return false;
}

// "G:[n]" and "A:[name]" on a time line: the value is the first bracketed
// text at or after the tag's colon.
void ReadSRTLineTags(TScript& script, TScriptItem& item, std::string_view line) {
  // Nearly every time line has neither: one look instead of two searches.
  if (FindEither(line, 'G', 'A') == std::string_view::npos) return;
  if (const int32_t group = PosFrom("G:", line)) {
    item.Group = StrToInt(Trim(TScript::ExtractBetween("[", "]", line, group + 1)));
  }
  if (const int32_t actor = PosFrom("A:", line)) {
    item.Actor = script.AddActor(Trim(TScript::ExtractBetween("[", "]", line, actor + 1)));
  }
}

// Empty, or blanks only: a line of blanks separates entries as well as an empty one.
bool IsBlankLine(std::string_view line) { return TrimView(line).empty(); }

// A time line is known by its arrow, as the reader knows the time line of
// an entry without a number.
bool IsTimeLine(std::string_view line) { return line.find("-->") != std::string_view::npos; }

// Whether the line after a blank begins an entry: a time line, or any line
// with a time line after it (the next line of rest). The number line need
// not read: an entry numbered "12a" is an entry, never the text of the one
// before it.
bool StartsEntry(std::string_view line, TTextLines::TWalk rest) {
  if (IsTimeLine(line)) return true;
  std::string_view next;
  return rest.Next(next) && IsTimeLine(next);
}

// One entry in the making. The state counts the entry's non-blank lines:
// the first is its number, the second its time line, the rest its text.
class TSRTReader {
 public:
  TSRTReader(TScript& script, int32_t classNo, TDateTime fileDate) : Script_(script), Fresh_(script.TemplateItem) {
    Fresh_.Actor = 0;
    Fresh_.Group = 0;
    Fresh_.Class = classNo;
    Fresh_.UID = -1;
    Fresh_.Revision = 0;
    Fresh_.LastChanged = fileDate;
    // Whether a text line came is kept apart from the text, so the
    // template's text need not be copied into every entry to mark it.
    Fresh_.Text.clear();
    StartEntry();
  }

  // A line that holds more than blanks.
  void ReadLine(std::string_view line, int32_t index) {
    switch (State_) {
      case TState::Number:
        // Files without numbers begin their entries with the time line.
        if (!ReadNumber(line) && IsTimeLine(line)) {
          ReadTimeLineOf(line, index);
          State_ = TState::Text;
        } else {
          State_ = TState::TimeLine;
        }
        break;
      case TState::TimeLine: ReadTimeLineOf(line, index); State_ = TState::Text; break;
      case TState::Text: ReadTextLine(line); break;
    }
  }

  // At a blank line before a new entry, or at the end of the file. An
  // entry without any text line is dropped without a word.
  void FinishEntry() {
    if (!TextLines_.empty() && !Skipped_) {
      JoinTextLines();
      Item_->Status = kStatusText;
      static const TSharedText kComment = "Parsed string from SRT file";
      Item_->Comment = kComment;
      Script_.AddItem(std::move(Item_));
    }
    StartEntry();
  }

  // Blank lines inside a text are no lines of it: the text lines on either
  // side are joined by one line break.
  bool InText() const { return State_ == TState::Text; }

 private:
  enum class TState { Number, TimeLine, Text };

  void StartEntry() {
    Item_ = std::make_unique<TScriptItem>(Fresh_);
    TextLines_.clear();
    State_ = TState::Number;
    Skipped_ = false;
  }

  // A time no document can hold (past 596:31:23,647, or hours beyond any
  // count) loses its own entry only: the file fails, the entries after it stay.
  void ReadTimeLineOf(std::string_view line, int32_t index) {
    try {
      ReadTimeLine(line, index);
    } catch (const EOverflowError&) {
      Skipped_ = true;
      const std::string entry = Item_->ElementNumber >= 0 ? "entry " + std::to_string(Item_->ElementNumber) : "an entry";
      Script_.LogFailure(entry + " was skipped: \"" + QuotedInput(TrimView(line)) +
                         "\" holds a time past the largest, " + ClockText(kLargestTime, kCommaClock), index);
    }
  }

  bool ReadNumber(std::string_view line) {
    if (TryStrToInt(TrimView(line), Item_->ElementNumber)) return true;
    Item_->ElementNumber = -1;
    Script_.LogWarning(QuotedInput(line) + " is not a valid SRT subtitle number");
    return false;
  }

  void ReadTimeLine(std::string_view rawLine, int32_t index) {
    const bool halve = NeedsHalving(rawLine);
    const std::string halved = halve ? HalveBlanks(rawLine) : std::string();
    const std::string_view line = halve ? std::string_view(halved) : rawLine;
    // The start ends at the first blank, or at the arrow when it comes
    // first: "00:00:01,000-->00:00:02,000" keeps both times.
    const size_t arrow = line.find("-->");
    const size_t startEnd = std::min(line.find(' '), arrow);
    const std::string_view startText = startEnd == std::string_view::npos ? std::string_view() : line.substr(0, startEnd);
    Item_->Time = ReadTime(startText, index);
    Item_->Length = CheckedSub(ReadTime(EndText(line, arrow), index), Item_->Time);
    ReadSRTLineTags(Script_, *Item_, line);
  }

  int32_t ReadTime(std::string_view text, int32_t index) {
    int32_t time = 0;
    return ReadClockTime(text, time) ? time : Script_.StrToTimeValue(std::string(text), -1, index);
  }

  // What follows the arrow up to the next blank, not counting a blank right
  // after the arrow; tags may follow that blank.
  static std::string_view EndText(std::string_view line, size_t arrow) {
    if (arrow == std::string_view::npos) return {};
    const size_t from = arrow + 3;
    const size_t blank = line.find(' ', from + 1);
    return TrimView(line.substr(from, blank == std::string_view::npos ? std::string_view::npos : blank - from));
  }

  // The text lines are views into the file's text until the entry ends.
  // One line is the item's text as it stands in the file, which the
  // document keeps; more are joined into the item's text in one allocation.
  void ReadTextLine(std::string_view line) { TextLines_.push_back(TrimView(line)); }

  void JoinTextLines() {
    if (TextLines_.size() == 1) return Item_->Text.Refer(TextLines_.front());
    const std::string& tag = Script_.LineBreakTag;
    size_t size = tag.size() * (TextLines_.size() - 1);
    for (const std::string_view line : TextLines_) size += line.size();
    Item_->Text.Fill(size, [&](char* out) {
      const auto put = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
      put(TextLines_.front());
      for (size_t k = 1; k < TextLines_.size(); ++k) {
        put(tag);
        put(TextLines_[k]);
      }
    });
  }

  TScript& Script_;
  TScriptItem Fresh_;
  std::unique_ptr<TScriptItem> Item_;
  std::vector<std::string_view> TextLines_;
  TState State_ = TState::Number;
  bool Skipped_ = false;  // the entry's time line did not read: its text goes with it
};

// Each step below copies the text only when it has something to change;
// most texts hold neither "<" nor "&". The scratch buffer keeps the result.
void Replace(std::string_view& text, std::string& scratch, std::string_view what, std::string_view with) {
  if (text.find(what.front()) == std::string_view::npos) return;
  scratch = ReplaceAllCI(text, what, with);
  text = scratch;
}

bool NeedsCleaningAt(std::string_view text, size_t i) {
  switch (text[i]) {
    case '&': case '<': case '\t': return true;
    // A blank line, or a line that begins with a blank and may hold nothing else.
    case '\r': return i + 2 < text.size() && text[i + 1] == '\n' && (text[i + 2] == '\r' || text[i + 2] == ' ');
    default: return false;
  }
}

// Whether an entry's joined texts hold anything its clean-up changes:
// most hold no "&", "<", tab or blank line, and are only trimmed. Sixteen
// bytes a step where the machine can, else eight, as this looks at every
// byte of the output: a blank line is a CR at a byte, an LF at the next and
// a CR or blank at the one after, in three loads one byte apart. The last
// few bytes go one by one.
bool NeedsCleaning(std::string_view text) {
  const char* p = text.data();
  size_t i = 0;
#ifdef __SSE2__
  const auto load = [p](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  const auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  for (; i + 16 + 3 <= text.size(); i += 16) {
    const __m128i bytes = load(i);
    const __m128i marked = _mm_or_si128(_mm_or_si128(is(bytes, '&'), is(bytes, '<')), is(bytes, '\t'));
    const __m128i third = load(i + 2);
    const __m128i blankLine = _mm_and_si128(_mm_and_si128(is(bytes, '\r'), is(load(i + 1), '\n')),
                                            _mm_or_si128(is(third, '\r'), is(third, ' ')));
    if (_mm_movemask_epi8(_mm_or_si128(marked, blankLine)) != 0) return true;
  }
#else
  for (; i + 8 + 3 <= text.size(); i += 8) {
    const uint64_t word = LoadWord(p + i);
    if (BytesEqual(word, '&') | BytesEqual(word, '<') | BytesEqual(word, '\t')) return true;
    const uint64_t third = LoadWord(p + i + 2);
    if (BytesEqual(word, '\r') & BytesEqual(LoadWord(p + i + 1), '\n') & (BytesEqual(third, '\r') | BytesEqual(third, ' ')))
      return true;
  }
#endif
  for (; i < text.size(); ++i)
    if (NeedsCleaningAt(text, i)) return true;
  return false;
}

// A line of blanks would end the entry for every reader of the file, ours
// too: such lines are left out, the lines around them stay.
void DropBlankLines(std::string_view& text, std::string& scratch) {
  std::string kept;
  kept.reserve(text.size());
  for (size_t from = 0;;) {
    const size_t end = text.find(kCrLf, from);
    const std::string_view line = text.substr(from, end == std::string_view::npos ? end : end - from);
    if (!TrimView(line).empty()) {
      if (!kept.empty()) kept += kCrLf;
      kept += line;
    }
    if (end == std::string_view::npos) break;
    from = end + 2;
  }
  scratch = std::move(kept);
  text = scratch;
}

// The entry's text as the file shows it: "&nbsp;" a blank, entities as
// their letters, and no blank line inside, since a blank line would end the
// entry; empty for an entry left out. Its tags are those the writer kept,
// if any. The result views text, scratch or a literal. Tabs are left to the caller.
std::string_view CleanEntryText(std::string_view text, std::string& scratch) {
  Replace(text, scratch, "&nbsp;", " ");
  text = TrimView(text);
  if (text.empty()) return text;
  if (text.find('&') != std::string_view::npos) {
    scratch = DecodeTextEntities(text);
    text = scratch;
  }
  DropBlankLines(text, scratch);
  return TrimView(text);
}

// The number line and the time line; a negative time prints as missing.
void AppendSRTHead(std::string& out, int32_t number, int32_t startTime, int32_t endTime) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  out += kCrLf;
  if (startTime < 0) out += kNoStartTime;
  else AppendClock(out, startTime, kCommaClock);
  out += " --> ";
  if (endTime < 0) out += kNoEndTime;
  else AppendClock(out, endTime, kCommaClock);
  out += kCrLf;
}

// The tags players show in SubRip, as they expect them.
class TSRTTagSink : public IKeptTagSink {
 public:
  explicit TSRTTagSink(std::string& out) : Out_(out) {}
  void Text(std::string_view text) override { Out_ += text; }
  void LineBreak() override { Out_ += kCrLf; }
  void Open(const TKeptTag& tag) override {
    switch (tag.Kind) {
      case TKeptKind::Italic: Out_ += "<i>"; break;
      case TKeptKind::Bold: Out_ += "<b>"; break;
      case TKeptKind::Underline: Out_ += "<u>"; break;
      case TKeptKind::Strike: Out_ += "<s>"; break;
      case TKeptKind::Font:
        if (Shows(tag)) Out_ += FontTag(tag);
        break;
      case TKeptKind::Voice: case TKeptKind::Class: break;
    }
  }
  void Close(const TKeptTag& tag) override {
    switch (tag.Kind) {
      case TKeptKind::Italic: Out_ += "</i>"; break;
      case TKeptKind::Bold: Out_ += "</b>"; break;
      case TKeptKind::Underline: Out_ += "</u>"; break;
      case TKeptKind::Strike: Out_ += "</s>"; break;
      case TKeptKind::Font:
        if (Shows(tag)) Out_ += "</font>";
        break;
      case TKeptKind::Voice: case TKeptKind::Class: break;
    }
  }

 private:
  static bool Shows(const TKeptTag& font) { return !font.Value.empty() || !font.Face.empty() || !font.Size.empty(); }
  static std::string FontTag(const TKeptTag& font) {
    std::string tag = "<font";
    if (!font.Face.empty()) tag += " face=\"" + font.Face + "\"";
    if (!font.Size.empty()) tag += " size=\"" + font.Size + "\"";
    if (!font.Value.empty()) tag += " color=\"" + font.Value + "\"";
    return tag + ">";
  }
  std::string& Out_;
};

// The entry's texts with their style tags, each item on its own lines.
void AppendTaggedTexts(std::string& out, const TScript& script, const std::vector<int32_t>& items,
                       std::string& scratch, TClassMarkup& classes) {
  TSRTTagSink sink(out);
  TKeptTagWriter writer(sink, script.LineBreakTag, kKeepFont | kKeepStrike);
  std::string styled;
  for (int32_t k : items) {
    std::string_view text = StyledText(script, script.Item(k), styled);
    Replace(text, scratch, "&nbsp;", " ");
    if (TClassMarkup::HasSpans(text)) {
      scratch = classes.Apply(text);
      text = scratch;
    }
    writer.AddItem(text);
  }
  writer.Finish();
}

// The class spans' looks that SubRip players show.
constexpr uint8_t kSRTStyleParts = kStyleColor | kStyleItalic | kStyleBold | kStyleUnderline;

// A script text as SubRip shows it: MakePlainText without its copy, and
// without override blocks.
void AppendPlainText(std::string& out, std::string_view text, std::string_view lineBreakTag) {
  WalkPlainText(
      text, lineBreakTag,
      [&out](std::string_view run) {
        if (run.find('{') == std::string_view::npos) out += run;
        else out += WithoutOverrideBlocks(run);
      },
      [&out] { out += kCrLf; });
}

// Where SubRip players put an entry: where its first text goes (a WebVTT
// "line:0" is the top, so is a SubStation style of alignment 8); 0 where
// the entry goes where every entry goes.
int EntryAnchor(const TScript& script, int32_t first) {
  const int anchor = ItemAnchor(script, script.Item(first));
  return anchor == kBottomCenter ? 0 : anchor;
}

// An item whose text is nothing but tags, &nbsp; and line breaks adds only
// line ends to an entry, and the entry's clean-up folds those away: it is
// left out of the join, so that a crowd of them overlapping costs nothing.
bool ShowsNothing(const TScript& script, int32_t k, std::string& plain, std::string& scratch) {
  const std::string_view own = script.Item(k).Text;
  // The plain text begins with the text's first character unless that
  // opens a tag, an entity or a line end: most texts are told at once.
  if (!own.empty() && own.front() != '<' && own.front() != '&' && own.front() != '\r' &&
      script.LineBreakTag.starts_with('<'))
    return false;
  plain.clear();
  AppendPlainText(plain, own, script.LineBreakTag);
  std::string_view text = plain;
  Replace(text, scratch, "&nbsp;", "");
  while (text.starts_with(kCrLf)) text.remove_prefix(2);
  return text.empty();
}

// Entries go straight into the output: the number and time line first, then
// the joined texts, cleaned where they lie; an entry whose text cleans to
// nothing is taken back.
class TSRTWriter {
 public:
  TSRTWriter(const TScript& script, const TWriteOptions& options, std::string& out)
      : Script_(script), Options_(options), Out_(out),
        Parts_(out, options, [&script] { return OutputEstimate(script, 64); }),
        Classes_(script.TextStyles, kSRTStyleParts) {}

  void Entry(int32_t start, int32_t end, const std::vector<int32_t>& items) {
    const size_t mark = Out_.size();
    AppendSRTHead(Out_, Number_, start, end);
    const size_t textStart = Out_.size();
    AppendJoined(items);
    CheckOutputSize(Parts_.HandedOver() + mark + (Out_.size() - textStart), Options_.MaxOutputSize);
    const std::string_view joined = std::string_view(Out_).substr(textStart);
    const bool mended = NeedsCleaning(joined);
    const std::string_view text = mended ? CleanEntryText(joined, Scratch_) : TrimView(joined);
    if (text.empty()) {
      Out_.resize(mark);
      return;
    }
    if (InOutput(text)) {
      // Mostly the text stays where it is, only its end trimmed.
      if (text.data() != Out_.data() + textStart) std::memmove(Out_.data() + textStart, text.data(), text.size());
      Out_.resize(textStart + text.size());
    } else {
      Out_.resize(textStart);
      Out_ += text;
    }
    // A tab shows as nothing in SubRip.
    if (mended)
      Out_.erase(std::remove(Out_.begin() + static_cast<std::ptrdiff_t>(textStart), Out_.end(), '\t'), Out_.end());
    if (const int anchor = EntryAnchor(Script_, items.front()))
      Out_.insert(textStart, "{\\an" + std::to_string(anchor) + "}");
    Out_.append("\r\n\r\n", 4);
    ++Number_;
    // The last entry stays: the end of the file is trimmed in it.
    Parts_.FinalBefore(mark);
  }

  // The file neither begins nor ends with blanks, and ends with a blank line.
  // What was handed over began with the first entry's number.
  void Finish() {
    while (!Out_.empty() && IsTrimmedChar(Out_.back())) Out_.pop_back();
    if (Parts_.HandedOver() == 0)
      Out_.erase(Out_.begin(), std::find_if(Out_.begin(), Out_.end(), [](char c) { return !IsTrimmedChar(c); }));
    Out_ += kCrLf;
    Out_ += kCrLf;
    if (const std::string note = Classes_.LostNote("SubRip"); !note.empty() && Options_.Notes)
      Options_.Notes->push_back(note);
  }

  bool ShowsNothing(int32_t k) { return lanternix::ShowsNothing(Script_, k, Plain_, PlainScratch_); }

 private:
  void AppendJoined(const std::vector<int32_t>& items) {
    if (Options_.KeepSRTTags) {
      AppendTaggedTexts(Out_, Script_, items, Scratch_, Classes_);
      return;
    }
    for (int32_t k : items) {
      AppendPlainText(Out_, Script_.Item(k).Text, Script_.LineBreakTag);
      Out_ += kCrLf;
    }
  }

  bool InOutput(std::string_view text) const {
    const std::less_equal<const char*> notAfter;
    return notAfter(Out_.data(), text.data()) && notAfter(text.data(), Out_.data() + Out_.size());
  }

  const TScript& Script_;
  const TWriteOptions& Options_;
  std::string& Out_;
  TOutputParts Parts_;
  int32_t Number_ = 1;
  std::string Scratch_, Plain_, PlainScratch_;
  TClassMarkup Classes_;
};

}  // namespace

std::string BuildSRTText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string out;
  TSRTWriter writer(script, options, out);
  TEntryCursor entries(script, options, classNo, [&writer](int32_t k) { return writer.ShowsNothing(k); });
  for (TTimeSpan entry; entries.Next(entry);) writer.Entry(entry.Start, entry.End, *entry.Items);
  writer.Finish();
  return out;
}

void LoadSRT(TScript& script, const TTextLines& lines, const TReadContext& context) {
  TTextLines::TWalk walk = lines.Walk();
  std::string_view line;
  bool more = walk.Next(line);
  if (!more) return;
  script.KeepSource(lines.Source());
  TSRTReader reader(script, script.AddClass(context.ClassName), context.FileDate);
  while (more) {
    if (IsBlankLine(line)) {
      // A blank line ends the entry only when a new entry follows it:
      // translators leave blank lines inside texts.
      while ((more = walk.Next(line)) && IsBlankLine(line)) {}
      if (!reader.InText() || !more || StartsEntry(line, walk)) reader.FinishEntry();
      continue;
    }
    const auto lineNo = static_cast<int32_t>(walk.Index());
    AtLine(lineNo, [&] { reader.ReadLine(line, lineNo); });
    more = walk.Next(line);
  }
  reader.FinishEntry();
}

int ProbeSRT(std::string_view head) {
  std::string_view line;
  while (NextHeadLine(head, line)) {
    const std::string_view text = TrimView(line);
    if (!text.empty() && text.front() >= '0' && text.front() <= '9' && text.find("-->") != std::string_view::npos)
      return kProbeGuess;
  }
  return 0;
}

namespace {
constexpr const char* kSRTExtensions[] = {"srt"};
}  // namespace

constexpr const char* kSRTAliases[] = {"subrip"};
constinit const TFormat kSRTFormat = {
    .Id = "srt", .DisplayName = "SubRipper (*.SRT)", .DialogName = "SRT", .ReadExtensions = kSRTExtensions,
    .WriteExtension = "srt", .ClassPrefix = "SRT", .Read = LoadSRT, .Build = BuildSRTText, .Probe = ProbeSRT,
    .Aliases = kSRTAliases, .Notes = "overlaps merged (--no-merge); plain text unless --srt-tags",
};

}  // namespace lanternix
