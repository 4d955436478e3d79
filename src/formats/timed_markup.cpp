// Helpers of the SAMI and RealText formats (see timed_markup.h).
#include "formats/timed_markup.h"

#include <algorithm>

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
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (IsLineEnd(c)) {
      afterLineEnd = true;
      continue;
    }
    if (afterLineEnd && !out.empty() && !IsTrimmedChar(out.back()) && !IsTrimmedChar(c) &&
        !EndsWithBreakTag(out) && !StartsWithBreakTag(text.substr(pos)))
      out += ' ';
    afterLineEnd = false;
    out += c;
  }
  return out;
}

void ClearIfBlank(std::string& text, std::string_view lineBreakTag) {
  const std::string plain = Trim(MakePlainText(text, lineBreakTag));
  if (plain.empty() || plain == "&nbsp;") text = "&nbsp;";
}

int32_t ShownEndTime(const TScriptItem& item) {
  if (item.Length != NoTimeValue) return CheckedAdd(item.Time, item.Length);
  return CheckedAdd(item.Time, TScript::ReadingLength(item.Text));
}

}  // namespace lanternix
