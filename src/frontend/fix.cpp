#include "frontend/fix.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

#include "script/checks.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

struct TWord {
  std::string Text;  // with its tags
  size_t Width = 0;  // characters shown
};

// Blanks and line breaks part words; a tag is a part of its word even where
// it holds blanks (<FONT COLOR="red">), and a word of tags only joins the next.
std::vector<TWord> SplitWords(std::string_view text, std::string_view lineBreakTag) {
  std::vector<TWord> words;
  TWord word;
  auto end = [&] {
    if (word.Width == 0) return;
    words.push_back(std::move(word));
    word = {};
  };
  for (size_t i = 0; i < text.size();) {
    if (!lineBreakTag.empty() && SameText(text.substr(i, lineBreakTag.size()), lineBreakTag)) {
      end();
      i += lineBreakTag.size();
      continue;
    }
    const size_t tag = text[i] == '<' ? TagLengthAt(text, i) : 0;
    if (tag > 0) {
      word.Text += text.substr(i, tag);
      i += tag;
      continue;
    }
    const char c = text[i++];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      end();
      continue;
    }
    word.Text += c;
    word.Width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  if (word.Width > 0) end();
  else if (!word.Text.empty() && !words.empty()) words.back().Text += word.Text;
  return words;
}

// The best split found so far: lines that grow downwards (bottom-heavy),
// the shortest longest line, then the lines shortest from the top.
class TSplitSearch {
 public:
  TSplitSearch(const std::vector<TWord>& words, size_t width) : Words_(words), Width_(width) {}

  std::optional<std::vector<size_t>> Best(size_t lines) {
    Best_.clear();
    Current_.clear();
    Try(0, lines);
    if (Best_.empty()) return std::nullopt;
    return Best_;
  }

 private:
  // Current_ holds the line lengths so far; the lines left take words from word on.
  void Try(size_t word, size_t linesLeft) {
    if (linesLeft == 1) {
      const size_t length = LineLength(word, Words_.size());
      if (length > Width_) return;
      Current_.push_back(length);
      Keep();
      Current_.pop_back();
      return;
    }
    for (size_t end = word + 1; end + linesLeft - 1 <= Words_.size(); ++end) {
      const size_t length = LineLength(word, end);
      if (length > Width_) break;
      Current_.push_back(length);
      Try(end, linesLeft - 1);
      Current_.pop_back();
    }
  }

  // A split whose lines grow downwards wins over any other, then the shorter longest line.
  void Keep() {
    const auto rank = [](const std::vector<size_t>& v) {
      return std::make_tuple(!std::is_sorted(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), v);
    };
    if (Best_.empty() || rank(Current_) < rank(Best_)) Best_ = Current_;
  }

  size_t LineLength(size_t from, size_t to) const {
    size_t length = to - from - 1;  // the blanks between
    for (size_t k = from; k < to; ++k) length += Words_[k].Width;
    return length;
  }

  const std::vector<TWord>& Words_;
  size_t Width_;
  std::vector<size_t> Current_;
  std::vector<size_t> Best_;
};

// A search of every split grows as the words to the power of the lines:
// longer texts are no subtitle to wrap.
constexpr size_t kMostWords = 60;

// A cue of speakers, each line opening with a dash, is left as its lines stand.
bool IsDialogue(const std::vector<std::string>& lines) {
  return lines.size() > 1 && std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
           const std::string trimmed = Trim(line);
           return trimmed.starts_with("-") || trimmed.starts_with("\xE2\x80\x93");
         });
}

// The document's cues that show, as their places among the timed texts.
struct TCue {
  int32_t Index;
  int32_t Entry;
};

class TFixer {
 public:
  TFixer(TScript& doc, const TSettings& settings) : Doc_(doc), P_(settings.Profile), Fixes_(settings.Fixes) {
    int32_t entry = 0;
    for (int32_t k = 0; k < doc.Count(); ++k)
      if (IsCheckedCue(doc.Item(k))) Cues_.push_back({k, ++entry});
  }

  int32_t Run() {
    if (Fixes_ & kFixEmpty) DropEmpty();
    if (Fixes_ & kFixLines) for (const TCue& cue : Cues_) Wrap(cue);
    if (Fixes_ & kFixDurations) EachWithNext(&TFixer::Duration);
    if (Fixes_ & kFixOverlaps) EachWithNext(&TFixer::Overlap);
    if (Fixes_ & kFixGaps) EachWithNext(&TFixer::Gap);
    return Count_;
  }

 private:
  void Log(const TCue& cue, const std::string& what) {
    const TScriptItem& item = Doc_.Item(cue.Index);
    Doc_.LogInfo("entry " + std::to_string(cue.Entry) + " (" + ClockText(item.Time, kCommaClock) + "): " + what);
    ++Count_;
  }

  // Last first, so that the indexes before stay as they were.
  void DropEmpty() {
    for (size_t n = Cues_.size(); n-- > 0;) {
      const std::vector<std::string> lines = PlainLines(Doc_.Item(Cues_[n].Index).Text, Doc_.LineBreakTag);
      if (!std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return Trim(l).empty(); })) continue;
      Log(Cues_[n], "dropped: it is empty");
      Doc_.DeleteItem(Cues_[n].Index);
      for (size_t later = n + 1; later < Cues_.size(); ++later) --Cues_[later].Index;
      Cues_.erase(Cues_.begin() + static_cast<std::ptrdiff_t>(n));
    }
  }

  void Wrap(const TCue& cue) {
    const TRule& width = P_.Rule(TRuleId::LineLength);
    const TRule& count = P_.Rule(TRuleId::Lines);
    if (!width.Enabled && !count.Enabled) return;
    const size_t most = width.Enabled ? static_cast<size_t>(width.Limit) : std::numeric_limits<size_t>::max();
    const size_t lines = count.Enabled ? static_cast<size_t>(count.Limit) : kMostWords;
    TScriptItem& item = Doc_.Item(cue.Index);
    const std::vector<std::string> plain = PlainLines(item.Text, Doc_.LineBreakTag);
    const bool fits = plain.size() <= lines && std::all_of(plain.begin(), plain.end(), [&](const std::string& l) {
                        return CodePointCount(l) <= most;
                      });
    if (fits || IsDialogue(plain)) return;
    const std::optional<std::string> wrapped = WrapText(item.Text, Doc_.LineBreakTag, most, lines);
    if (!wrapped) return;
    item.Text = *wrapped;
    Log(cue, "wrapped from " + Counted(static_cast<int64_t>(plain.size()), "line") + " into " +
                 Counted(static_cast<int64_t>(PlainLines(*wrapped, Doc_.LineBreakTag).size()), "line"));
  }

  // Calls fix(cue, next) for each cue and the next one of its class, if any.
  void EachWithNext(void (TFixer::*fix)(const TCue&, const TScriptItem*)) {
    std::array<const TCue*, kTableSize> pending{};
    for (const TCue& cue : Cues_) {
      const size_t slot = static_cast<size_t>(std::clamp(Doc_.Item(cue.Index).Class, 0, kMaxTableEntry));
      if (pending[slot]) (this->*fix)(*pending[slot], &Doc_.Item(cue.Index));
      pending[slot] = &cue;
    }
    for (const TCue* cue : pending)
      if (cue) (this->*fix)(*cue, nullptr);
  }

  void Duration(const TCue& cue, const TScriptItem* next) {
    TScriptItem& item = Doc_.Item(cue.Index);
    const int32_t least = P_.MinDurationMs();
    const int64_t room = next ? int64_t{next->Time} - P_.GapMs() - item.Time : std::numeric_limits<int64_t>::max();
    if (item.Length < least && least <= room) {
      Log(cue, "lengthened from " + std::to_string(item.Length) + " to " + std::to_string(least) + " ms");
      item.Length = least;
    }
    const std::optional<int32_t> most = P_.MaxDurationMs();
    if (most && item.Length > *most) {
      Log(cue, "shortened from " + std::to_string(item.Length) + " to " + std::to_string(*most) + " ms");
      item.Length = *most;
    }
  }

  // The end moves back to the next start less the gap, or to the next start
  // where the gap would leave the cue too short; never below its minimum.
  void Overlap(const TCue& cue, const TScriptItem* next) {
    TScriptItem& item = Doc_.Item(cue.Index);
    if (!next || next->Time <= item.Time || item.Time + item.Length <= next->Time) return;
    const int32_t least = std::max(P_.MinDurationMs(), 1);
    int32_t length = next->Time - P_.GapMs() - item.Time;
    if (length < least) length = next->Time - item.Time;
    if (length < least) return;
    Log(cue, "shortened from " + std::to_string(item.Length) + " to " + std::to_string(length) +
                 " ms, to end before the next entry");
    item.Length = length;
  }

  void Gap(const TCue& cue, const TScriptItem* next) {
    TScriptItem& item = Doc_.Item(cue.Index);
    if (!next) return;
    const int32_t gap = next->Time - (item.Time + item.Length);
    if (gap < 0 || gap >= P_.GapMs()) return;
    const int32_t length = next->Time - P_.GapMs() - item.Time;
    if (length < std::max(P_.MinDurationMs(), 1)) return;
    Log(cue, "shortened from " + std::to_string(item.Length) + " to " + std::to_string(length) + " ms, " +
                 std::to_string(P_.GapMs()) + " ms before the next entry");
    item.Length = length;
  }

  TScript& Doc_;
  const TCheckProfile& P_;
  uint8_t Fixes_;
  std::vector<TCue> Cues_;
  int32_t Count_ = 0;
};

}  // namespace

std::optional<std::string> WrapText(std::string_view text, std::string_view lineBreakTag, size_t width,
                                    size_t maxLines) {
  const std::vector<TWord> words = SplitWords(text, lineBreakTag);
  if (words.empty() || words.size() > kMostWords) return std::nullopt;
  TSplitSearch search(words, width);
  for (size_t lines = 1; lines <= std::min(maxLines, words.size()); ++lines) {
    const std::optional<std::vector<size_t>> lengths = search.Best(lines);
    if (!lengths) continue;
    std::string wrapped;
    size_t word = 0;
    for (size_t line = 0; line < lengths->size(); ++line) {
      if (line > 0) wrapped += lineBreakTag;
      for (size_t shown = 0; shown < (*lengths)[line];) {
        if (shown > 0) {
          wrapped += ' ';
          ++shown;
        }
        wrapped += words[word].Text;
        shown += words[word++].Width;
      }
    }
    return wrapped;
  }
  return std::nullopt;
}

int32_t FixDocument(TScript& doc, const TSettings& settings) {
  if (settings.Fixes == 0) return 0;
  const int32_t fixes = TFixer(doc, settings).Run();
  if (fixes > 0)
    doc.LogInfo((fixes == 1 ? std::string("1 fix") : std::to_string(fixes) + " fixes") + " made to the profile " +
                settings.Profile.Name);
  return fixes;
}

}  // namespace lanternix
