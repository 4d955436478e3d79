// Helpers of the SAMI and RealText formats (see timed_markup.h).
#include "formats/timed_markup.h"

#include <algorithm>
#include <cstring>

#include "script/byte_scan.h"
#include "script/script.h"
#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// "<br>", "<br/>", "<br />" in any letter case.
bool IsBreakTag(std::string_view tag) {
  if (tag.size() < 4 || !SameText(tag.substr(0, 3), "<br") || tag.back() != '>') return false;
  return std::all_of(tag.begin() + 3, tag.end() - 1, [](char c) { return c == ' ' || c == '/'; });
}

bool EndsWithBreakTag(std::string_view text) {
  if (text.empty() || text.back() != '>') return false;
  // A line-break tag is short: looking further back would make a long
  // text with many line ends quadratic.
  const size_t window = std::min<size_t>(text.size(), 16);
  const size_t open = text.substr(text.size() - window).rfind('<');
  return open != std::string_view::npos && IsBreakTag(text.substr(text.size() - window + open));
}

bool StartsWithBreakTag(std::string_view text) {
  const size_t close = text.substr(0, 16).find('>');
  return close != std::string_view::npos && IsBreakTag(text.substr(0, close + 1));
}

}  // namespace

void ForEachTag(std::string_view text, std::string_view name, const std::function<void(const TFoundTag&)>& visit) {
  const std::string opening = "<" + std::string(name);
  size_t start = FindCI(text, opening, 0);
  while (start != std::string_view::npos) {
    TFoundTag found;
    const size_t end = text.find('>', start + 1);
    // A tag whose ">" never comes runs to the end of the text.
    if (end == std::string_view::npos) {
      found.Own = text.substr(start);
      visit(found);
      return;
    }
    // The content runs to the next tag of the name, which is where the walk goes on.
    const size_t next = FindCI(text, opening, end);
    found.Own = text.substr(start, end - start);
    found.Content = text.substr(end + 1, std::min(next, text.size()) - (end + 1));
    visit(found);
    start = next;
  }
}

std::string UnwrapLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool afterLineEnd = false;
  for (size_t pos = 0; pos < text.size();) {
    if (IsLineEnd(text[pos])) {
      afterLineEnd = true;
      ++pos;
      continue;
    }
    if (afterLineEnd && !out.empty() && !IsTrimmedChar(out.back()) && !IsTrimmedChar(text[pos]) &&
        !EndsWithBreakTag(out) && !StartsWithBreakTag(text.substr(pos)))
      out += ' ';
    afterLineEnd = false;
    // The rest of the line goes in at once.
    const size_t end = FindLineEnd(text, pos);
    out.append(text, pos, end - pos);
    pos = end;
  }
  return out;
}

// Found in one pass without building the plain text: its visible
// characters must be none, or "&nbsp;" with no blank inside.
bool ShowsOnlyBlank(std::string_view text, std::string_view lineBreakTag) {
  constexpr std::string_view kBlank = "&nbsp;";
  size_t shown = 0;  // visible characters so far, each matching kBlank
  bool blankAfterShown = false;
  bool blank = true;
  // A character of the plain text; false once it cannot be blank.
  const auto take = [&](char c) {
    if (IsTrimmedChar(c)) {
      blankAfterShown = shown > 0;
      return true;
    }
    if (blankAfterShown || shown == kBlank.size() || c != kBlank[shown]) return false;
    ++shown;
    return true;
  };
  WalkPlainText(
      text, lineBreakTag,
      [&](std::string_view run) {
        for (size_t i = 0; blank && i < run.size(); ++i) blank = take(run[i]);
      },
      [&] { blank = blank && take('\r') && take('\n'); });
  return blank && (shown == 0 || shown == kBlank.size());
}

void ClearIfBlank(std::string& text, std::string_view lineBreakTag) {
  if (ShowsOnlyBlank(text, lineBreakTag)) text = "&nbsp;";
}

int32_t ShownEndTime(const TScriptItem& item) {
  if (item.Length != NoTimeValue) return CheckedAdd(item.Time, item.Length);
  return CheckedAdd(item.Time, TScript::ReadingLength(item.Text));
}

void ReplaceSameLengthCI(std::string& out, size_t from, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  const std::string_view text = std::string_view(out).substr(from);
  // The search goes on after each match, over bytes not yet written.
  for (size_t at = FindCI(text, what, 0); at != std::string_view::npos; at = FindCI(text, what, at + what.size()))
    std::memcpy(out.data() + from + at, with.data(), with.size());
}

}  // namespace lanternix
