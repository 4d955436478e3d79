#include "timeline_model.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>

#include "formats/timeline.h"
#include "script/text.h"

namespace lanternix::gui {

namespace {

const char kCrLf[] = "\r\n";

// The last test keeps Time + Length within int32_t. It subtracts instead of adding, so the check
// itself can't overflow, and Length is already known to be positive there.
bool Timed(const TScriptItem& item) {
  return item.Time >= 0 && item.Length > 0 && item.Length != NoTimeValue &&
         item.Time <= std::numeric_limits<int32_t>::max() - item.Length;
}

// An entry's text as the SubRip writer gives it: the plain texts of its
// items one under another, no "&nbsp;", quotes mended, no blank line inside.
std::string EntryText(const TScript& script, const std::vector<int32_t>& items) {
  std::string joined;
  for (int32_t k : items) {
    joined += MakePlainText(script.Item(k).Text, script.LineBreakTag);
    joined += kCrLf;
  }
  // These removals come before the trimming and the blank line loop, since a line holding only
  // "&nbsp;" or tabs turns blank here. The loop repeats because one pass can leave pairs behind:
  // four breaks become two, then one.
  joined = ReplaceAllCI(joined, "&nbsp;", "");
  joined = ReplaceAllCI(joined, "&quot;", "\"");
  std::erase(joined, '\t');
  std::string text = Trim(joined);
  while (text.find("\r\n\r\n") != std::string::npos) text = ReplaceAll(text, "\r\n\r\n", kCrLf);
  return text;
}

// The class as its source names it ("English (en-US)" for a SAMI class),
// else by the name the document gave it.
std::string ClassTitle(const TScript& script, int32_t classNo) {
  const TSubtitleClassItem& item = script.Classes[static_cast<size_t>(classNo)];
  const std::string name = item.DisplayName.empty() ? item.Name : item.DisplayName;
  return item.Lang.empty() ? name : name + " (" + item.Lang + ")";
}

}  // namespace

std::string OneLine(const std::string& text) { return ReplaceAll(text, kCrLf, " / "); }

TTimelineModel::TTimelineModel(const TScript& script, const TWriteOptions& options) {
  for (int32_t classNo = 1; classNo <= script.ClassCount; ++classNo) AddItemLane(script, classNo);
  for (int32_t classNo = 1; classNo <= script.ClassCount; ++classNo) AddOutputLane(script, options, classNo);
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    // Counted once, even when an item lacks both a time and a valid class. Classes are numbered
    // from 1.
    if (!Timed(item) || item.Class < 1 || item.Class > script.ClassCount) ++Untimed_;
  }
  bool any = false;
  for (TLane& lane : Lanes_) {
    Stack(lane);
    for (const TBar& bar : lane.Bars) {
      // The flag makes the first bar set both times; otherwise the initial 0 would stay as the
      // minimum. With no bars both remain 0.
      FirstTime_ = any ? std::min(FirstTime_, bar.Start) : bar.Start;
      LastTime_ = any ? std::max(LastTime_, bar.End) : bar.End;
      any = true;
    }
  }
}

void TTimelineModel::AddItemLane(const TScript& script, int32_t classNo) {
  TLane lane;
  lane.ClassNo = classNo;
  lane.Title = ClassTitle(script, classNo);
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    if (item.Class != classNo || !Timed(item)) continue;
    lane.Bars.push_back({item.Time, item.Time + item.Length, EntryText(script, {k})});
  }
  Lanes_.push_back(std::move(lane));
}

// The writer leaves out entries without a time and those whose text cleans to nothing.
void TTimelineModel::AddOutputLane(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  TLane lane;
  lane.Kind = TLane::TKind::Output;
  lane.ClassNo = classNo;
  lane.Title =
      script.ClassCount == 1 ? std::string("Записи SRT") : "SRT: " + ClassTitle(script, classNo);
  WalkOutputEntries(script, options, classNo, [&](int32_t start, int32_t end, const std::vector<int32_t>& items) {
    std::string text = EntryText(script, items);
    if (!text.empty() && start >= 0 && end > start) lane.Bars.push_back({start, end, std::move(text)});
  });
  Lanes_.push_back(std::move(lane));
}

// Each bar goes into the lowest row free at its start.
void TTimelineModel::Stack(TLane& lane) {
  // Sweeps the bars by start time, with rows in use ordered by end and freed rows by number. Bars
  // 0-10, 5-15 and 10-20 take rows 0, 1 and 0 again, because row 0 is freed at 10. A new row opens
  // only when none is free, so there are as many rows as bars that overlap at once.
  std::vector<int32_t> order(lane.Bars.size());
  std::iota(order.begin(), order.end(), 0);
  const auto& bars = lane.Bars;
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return bars[a].Start != bars[b].Start ? bars[a].Start < bars[b].Start : bars[a].End < bars[b].End;
  });
  using TBusy = std::pair<int32_t, int32_t>;  // end, row
  std::priority_queue<TBusy, std::vector<TBusy>, std::greater<>> busy;
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> free;
  for (int32_t k : order) {
    // With <=, a bar that starts just where another ends may share its row.
    while (!busy.empty() && busy.top().first <= bars[k].Start) {
      free.push(busy.top().second);
      busy.pop();
    }
    int32_t row = static_cast<int32_t>(lane.Rows.size());
    if (free.empty()) {
      lane.Rows.emplace_back();
    } else {
      row = free.top();
      free.pop();
    }
    lane.Rows[static_cast<size_t>(row)].push_back(k);
    busy.push({bars[k].End, row});
  }
  if (lane.Rows.empty()) lane.Rows.emplace_back();  // an empty lane still shows
}

int32_t TTimelineModel::RowCount() const {
  size_t rows = 0;
  for (const TLane& lane : Lanes_) rows += lane.Rows.size();
  return static_cast<int32_t>(rows);
}

std::pair<size_t, size_t> TTimelineModel::InSight(const TLane& lane, const std::vector<int32_t>& row, int32_t from,
                                                  int32_t to) {
  const auto& bars = lane.Bars;
  // No two bars of a row overlap, so their ends are sorted as their starts are.
  const auto first = std::partition_point(row.begin(), row.end(), [&](int32_t k) { return bars[k].End <= from; });
  const auto last = std::partition_point(first, row.end(), [&](int32_t k) { return bars[k].Start < to; });
  return {static_cast<size_t>(first - row.begin()), static_cast<size_t>(last - row.begin())};
}

}  // namespace lanternix::gui
