// The output timeline: the starts and ends of the chosen items cut the time
// axis into segments; the timeline formats write one entry per segment.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory_resource>
#include <optional>
#include <queue>
#include <set>

#include "formats/timeline.h"

#include "formats/timed_markup.h"

namespace lanternix {

namespace {

// OverlapLength in 64 bits: the end of an item or the length of a segment
// may leave the 32-bit range even when both ends fit.
int64_t Overlap(int64_t segStart, int64_t segLength, int64_t itemTime, int64_t itemLength) {
  const auto in = [](int64_t x, int64_t start, int64_t length) { return start <= x && x <= start + length; };
  const int64_t segEnd = segStart + segLength;
  const int64_t itemEnd = itemTime + itemLength;
  int64_t r = 0;
  if (in(itemTime, segStart, segLength) && in(itemEnd, segStart, segLength)) {
    r = itemLength;
  } else if (in(itemTime, segStart, segLength)) {
    r = std::abs(itemTime - segEnd);
  } else if (in(itemEnd, segStart, segLength)) {
    r = std::abs(itemEnd - segStart);
  }
  if (r != 0) return r;
  if (in(segStart, itemTime, itemLength) && in(segEnd, itemTime, itemLength)) return segLength;
  if (in(segStart, itemTime, itemLength)) return std::abs(segStart - itemEnd);
  if (in(segEnd, itemTime, itemLength)) return std::abs(segEnd - itemTime);
  return 0;
}

// A run of neighbouring segments (first..last) that one item overlaps by more than 5 ms.
struct TSpan {
  int32_t First;
  int32_t Last;
  int32_t Item;
};

// The items the walk keeps keep their index in their spans; the others,
// which only mark where the walk of a segment begins, store -1 - index.
bool IsKept(const TSpan& span) { return span.Item >= 0; }
int32_t ItemOf(const TSpan& span) { return span.Item >= 0 ? span.Item : -1 - span.Item; }

// The spans (or the kept ones only) in the order of one of their segment
// numbers, which are small: counted into place rather than sorted.
std::vector<TSpan> OrderedBy(const std::vector<TSpan>& spans, int32_t TSpan::*segment, int32_t segmentCount,
                             bool keptOnly) {
  const auto taken = [keptOnly](const TSpan& span) { return !keptOnly || IsKept(span); };
  std::vector<uint32_t> place(static_cast<size_t>(segmentCount) + 1, 0);
  for (const TSpan& span : spans)
    if (taken(span)) ++place[static_cast<size_t>(span.*segment) + 1];
  for (size_t j = 1; j < place.size(); ++j) place[j] += place[j - 1];
  std::vector<TSpan> ordered(place.back());
  for (const TSpan& span : spans)
    if (taken(span)) ordered[place[static_cast<size_t>(span.*segment)]++] = span;
  return ordered;
}

bool InOrderOf(const std::vector<TSpan>& spans, int32_t TSpan::*segment) {
  return std::is_sorted(spans.begin(), spans.end(),
                        [segment](const TSpan& a, const TSpan& b) { return a.*segment < b.*segment; });
}

// Every span in the order of its first segment, and the kept ones in the
// order of their last. A list in time order mostly gives its spans in both
// orders already: then the one vector serves all three walks over it.
class TSpanOrders {
 public:
  TSpanOrders(std::vector<TSpan> spans, int32_t segmentCount) : ByFirst_(std::move(spans)) {
    if (!InOrderOf(ByFirst_, &TSpan::First)) ByFirst_ = OrderedBy(ByFirst_, &TSpan::First, segmentCount, false);
    const bool lastInOrder = InOrderOf(ByFirst_, &TSpan::Last);
    if (!lastInOrder) OwnByLast_ = OrderedBy(ByFirst_, &TSpan::Last, segmentCount, true);
    ByLast_ = lastInOrder ? &ByFirst_ : &OwnByLast_;
  }

  const std::vector<TSpan>& ByFirst() const { return ByFirst_; }
  // Holds spans of items not kept as well when it is ByFirst itself.
  const std::vector<TSpan>& ByLast() const { return *ByLast_; }

 private:
  std::vector<TSpan> ByFirst_;
  std::vector<TSpan> OwnByLast_;
  const std::vector<TSpan>* ByLast_ = nullptr;
};

// The kept items whose spans hold the current segment, in list order, as
// the sweep moves from segment to segment.
class TSpanSweep {
 public:
  explicit TSpanSweep(const TSpanOrders& orders) : ByFirst_(orders.ByFirst()), ByLast_(orders.ByLast()) {}

  // Segments are visited in ascending order. The spans of one item never
  // meet, so an item leaving before it comes back is never lost.
  void MoveTo(int32_t segment) {
    for (; NextLeave_ < ByLast_.size() && ByLast_[NextLeave_].Last < segment; ++NextLeave_)
      if (IsKept(ByLast_[NextLeave_])) Items_.erase(ByLast_[NextLeave_].Item);
    for (; NextEnter_ < ByFirst_.size() && ByFirst_[NextEnter_].First <= segment; ++NextEnter_)
      if (IsKept(ByFirst_[NextEnter_]) && ByFirst_[NextEnter_].Last >= segment) Items_.insert(ByFirst_[NextEnter_].Item);
  }

  const std::pmr::set<int32_t>& Items() const { return Items_; }

 private:
  const std::vector<TSpan>& ByFirst_;
  const std::vector<TSpan>& ByLast_;
  size_t NextEnter_ = 0;
  size_t NextLeave_ = 0;
  // Set nodes come and go once per item: a pool spares the allocator.
  std::pmr::unsynchronized_pool_resource Pool_;
  std::pmr::set<int32_t> Items_{&Pool_};
};

// The lowest item whose spans hold the current segment, as the sweep moves
// from segment to segment: where the walk of that segment begins. A heap
// whose entries are dropped once they come to the top after their span.
class TFirstCandidate {
 public:
  explicit TFirstCandidate(const TSpanOrders& orders) : ByFirst_(orders.ByFirst()) {}

  // The item, or -1 when no item overlaps the segment by more than 5 ms.
  int32_t At(int32_t segment) {
    for (; Next_ < ByFirst_.size() && ByFirst_[Next_].First <= segment; ++Next_)
      Heap_.push({ItemOf(ByFirst_[Next_]), ByFirst_[Next_].Last});
    while (!Heap_.empty() && Heap_.top().second < segment) Heap_.pop();
    return Heap_.empty() ? -1 : Heap_.top().first;
  }

 private:
  using TEntry = std::pair<int32_t, int32_t>;  // item, last segment of its span
  const std::vector<TSpan>& ByFirst_;
  size_t Next_ = 0;
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> Heap_;
};

// Answers "the first item at or after index from whose Time is later than t"
// in logarithmic time: the point where the walk of a segment stops.
class TLaterItemFinder {
 public:
  explicit TLaterItemFinder(const std::vector<int32_t>& times) : Count_(times.size()) {
    while (Size_ < times.size()) Size_ *= 2;
    Max_.assign(2 * Size_, std::numeric_limits<int32_t>::min());
    std::copy(times.begin(), times.end(), Max_.begin() + static_cast<std::ptrdiff_t>(Size_));
    for (size_t n = Size_ - 1; n >= 1; --n) Max_[n] = std::max(Max_[2 * n], Max_[2 * n + 1]);
  }

  // The index, or the item count when there is none.
  int32_t FirstLaterThan(int32_t from, int32_t t) const {
    const int64_t found = Find(1, 0, Size_, static_cast<size_t>(from), t);
    return found < 0 ? static_cast<int32_t>(Count_) : static_cast<int32_t>(found);
  }

 private:
  int64_t Find(size_t node, size_t lo, size_t hi, size_t from, int32_t t) const {
    if (hi <= from || Max_[node] <= t) return -1;
    if (hi - lo == 1) return static_cast<int64_t>(lo);
    const size_t mid = (lo + hi) / 2;
    const int64_t left = Find(2 * node, lo, mid, from, t);
    return left >= 0 ? left : Find(2 * node + 1, mid, hi, from, t);
  }

  size_t Count_;
  size_t Size_ = 1;
  std::vector<int32_t> Max_;
};

// Where the walk of a segment stops: the first item at or after the first
// candidate whose Time is later than the segment's end.
class TWalkStop {
 public:
  // The times apart from the items: read once per item as the walk goes,
  // they are a few hundred kilobytes where the items are megabytes.
  explicit TWalkStop(const TScript& script) : Times_(static_cast<size_t>(script.Count())) {
    for (int32_t k = 0; k < script.Count(); ++k) Times_[static_cast<size_t>(k)] = script.Item(k).Time;
    Sorted_ = std::is_sorted(Times_.begin(), Times_.end());
    if (!Sorted_) Finder_.emplace(Times_);
  }

  // Segment ends come in ascending order.
  int32_t At(int32_t from, int32_t segEnd) {
    if (!Sorted_) return Finder_->FirstLaterThan(from, segEnd);
    // Sorted by time, as every reader leaves the list: the first item later
    // than the end only moves forward as the segments do.
    while (Next_ < Times_.size() && Times_[Next_] <= segEnd) ++Next_;
    return std::max(from, static_cast<int32_t>(Next_));
  }

 private:
  std::vector<int32_t> Times_;
  bool Sorted_ = true;
  size_t Next_ = 0;
  std::optional<TLaterItemFinder> Finder_;
};

// The segment walk over the current TimeLine. For each segment it finds the
// first item overlapping it by more than 5 ms (any item at all), walks on in
// list order up to the first item starting after the segment's end, and
// keeps the items of the class and status asked for. Instead of looking at
// every item for every segment, each item is placed once on the segments it
// overlaps (at most two runs of them), so the walk costs O(N log N) plus
// what it selects, and selects exactly what the item-by-item walk would,
// whatever the order of the list.
class TSegmentWalk {
 public:
  TSegmentWalk(const TScript& script, const std::vector<int32_t>& timeLine, int32_t classNo,
               uint8_t statusLimit, const TItemSkip& skip, std::vector<int32_t>* dropped)
      : Script_(script), Points_(timeLine), ClassNo_(classNo), StatusLimit_(statusLimit),
        Orders_(Spans(skip), SegmentCount()), FirstCandidate_(Orders_), KeptItem_(Orders_), WalkStop_(script),
        Dropped_(dropped), Skip_(dropped ? skip : TItemSkip()) {
    if (Dropped_) Shown_.assign(static_cast<size_t>(script.Count()), false);
  }

  bool Next(TTimeSpan& segment) {
    if (NextSegment(segment)) {
      if (Dropped_)
        for (int32_t k : Chosen_) Shown_[static_cast<size_t>(k)] = true;
      return true;
    }
    ListDropped();
    return false;
  }

 private:
  bool NextSegment(TTimeSpan& segment) {
    for (; J_ < SegmentCount(); ++J_) {
      const int32_t first = FirstCandidate_.At(J_);
      KeptItem_.MoveTo(J_);
      const int32_t s = Start(J_), e = End(J_);
      if (int64_t{e} - s <= kMinOverlap) continue;
      Chosen_.clear();
      if (first >= 0) {
        const int32_t stop = WalkStop_.At(first, e);
        for (int32_t k : KeptItem_.Items()) {
          if (k >= stop) break;
          Chosen_.push_back(k);
        }
      }
      ++J_;
      segment = {s, e, &Chosen_};
      return true;
    }
    return false;
  }

  // Once, at the end; the skip is asked only of the items never shown. An
  // item whose text shows nothing loses nothing: SubStation effects leave
  // hundreds of them.
  void ListDropped() {
    if (!Dropped_) return;
    for (int32_t k = 0; k < Script_.Count(); ++k) {
      const TScriptItem& item = Script_.Item(k);
      if (Shown_[static_cast<size_t>(k)] || item.Time < 0 || item.Status > kStatusDText || !Kept(item)) continue;
      if (!(Skip_ && Skip_(k)) && !ShowsOnlyBlank(item.Text, Script_.LineBreakTag)) Dropped_->push_back(k);
    }
    Dropped_ = nullptr;
  }

  int32_t Start(int32_t j) const { return Points_[static_cast<size_t>(j)]; }
  int32_t End(int32_t j) const { return Points_[static_cast<size_t>(j) + 1]; }
  // No segment at all without two points.
  int32_t SegmentCount() const { return std::max(static_cast<int32_t>(Points_.size()) - 1, 0); }

  // Every item's spans; those of the items not kept marked as such.
  std::vector<TSpan> Spans(const TItemSkip& skip) const {
    std::vector<TSpan> spans;
    if (SegmentCount() == 0) return spans;
    spans.reserve(static_cast<size_t>(Script_.Count()));
    int32_t hint = 0;
    for (int32_t k = 0; k < Script_.Count(); ++k) {
      const size_t before = spans.size();
      AppendSpans(k, spans, hint);
      if (Kept(Script_.Item(k)) && !(skip && skip(k))) continue;
      for (size_t i = before; i < spans.size(); ++i) spans[i].Item = -1 - k;
    }
    return spans;
  }

  bool Kept(const TScriptItem& item) const {
    return (ClassNo_ <= 0 || item.Class == ClassNo_) && item.Status < StatusLimit_ && !item.Invisible;
  }

  bool Counts(int32_t j, const TScriptItem& item) const {
    return Overlap(Start(j), int64_t{End(j)} - Start(j), item.Time, item.Length) > kMinOverlap;
  }

  // The number of points at or below t (points below t when orEqual is
  // false), searched outwards from hint: the list is mostly in time order and
  // its items short, so the answer mostly lies next to the previous one.
  int32_t CountPoints(int64_t t, bool orEqual, int32_t hint) const {
    const int32_t n = static_cast<int32_t>(Points_.size());
    const auto after = [&](int32_t i) {
      const int64_t p = Points_[static_cast<size_t>(i)];
      return orEqual ? p > t : p >= t;
    };
    // The answer lies in (lo, hi]: lo is -1 or not after t, hi is n or after it.
    int32_t lo = 0, hi = 0, step = 1;
    hint = std::clamp(hint, 0, n);
    if (hint == n || after(hint)) {
      hi = hint;
      for (lo = hi - 1; lo >= 0 && after(lo); lo -= step, step *= 2) hi = lo;
      lo = std::max(lo, -1);
    } else {
      lo = hint;
      for (hi = lo + 1; hi < n && !after(hi); hi += step, step *= 2) lo = hi;
      hi = std::min(hi, n);
    }
    while (hi - lo > 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      (after(mid) ? hi : lo) = mid;
    }
    return hi;
  }

  // hint: where the previous item's start fell; updated for the next one.
  void AppendSpans(int32_t k, std::vector<TSpan>& spans, int32_t& hint) const {
    const TScriptItem& item = Script_.Item(k);
    const int64_t t = item.Time, end = int64_t{item.Time} + item.Length;
    const int32_t upToStart = CountPoints(t + (item.Length > kMinOverlap ? kMinOverlap : 0), true, hint);
    hint = upToStart;
    if (item.Length > kMinOverlap) {
      // Segments ending after t + 5 and starting before end - 5. All but the
      // first start at or after t, and those overlap by more than 5 ms (the
      // ones not longer than 5 ms are never walked); only the first may not.
      int32_t first = std::max(upToStart - 1, 0);
      const int32_t last = std::min(CountPoints(end - kMinOverlap, false, upToStart) - 1, SegmentCount() - 1);
      if (first <= last && !Counts(first, item)) ++first;
      if (first <= last) spans.push_back({first, last, k});
    } else if (item.Length < 0) {
      // A reversed item overlaps only the segment holding its start (the
      // segment lying after its end) or the one holding its end.
      for (int32_t j : {CountPoints(end, false, upToStart) - 1, upToStart - 1})
        if (j >= 0 && j < SegmentCount() && Counts(j, item)) spans.push_back({j, j, k});
    }
  }

  const TScript& Script_;
  const std::vector<int32_t>& Points_;
  int32_t ClassNo_;
  uint8_t StatusLimit_;
  TSpanOrders Orders_;
  TFirstCandidate FirstCandidate_;
  TSpanSweep KeptItem_;
  TWalkStop WalkStop_;
  int32_t J_ = 0;
  std::vector<int32_t> Chosen_;
  std::vector<int32_t>* Dropped_;
  TItemSkip Skip_;
  std::vector<bool> Shown_;
};

bool ChosenForTimeLine(const TScriptItem& item, TStatusSet statusSet, int32_t classNo) {
  return item.Time >= 0 && (StatusBit(item.Status) & statusSet) != 0 &&
         (classNo <= 0 || item.Class == classNo) && !item.Invisible;
}

constexpr TStatusSet kTextItems = StatusBit(kStatusText) | StatusBit(kStatusDText);

}  // namespace

std::vector<int32_t> BuildTimeLine(const TScript& script, TStatusSet statusSet, int32_t classNo) {
  // Starts and ends apart: in a list sorted by time the starts come sorted
  // and the ends nearly so, and two sorted halves merge in one pass.
  std::vector<int32_t> starts{0}, ends;
  starts.reserve(static_cast<size_t>(script.Count()) + 1);
  ends.reserve(static_cast<size_t>(script.Count()));
  for (int32_t k = 0; k < script.Count(); ++k) {
    if (!ChosenForTimeLine(script.Item(k), statusSet, classNo)) continue;
    starts.push_back(GetItemTime(script, k));
    ends.push_back(GetItemEndTime(script, k));
  }
  for (auto* half : {&starts, &ends})
    if (!std::is_sorted(half->begin(), half->end())) std::sort(half->begin(), half->end());
  std::vector<int32_t> points(starts.size() + ends.size());
  std::merge(starts.begin(), starts.end(), ends.begin(), ends.end(), points.begin());
  // 0 is always a point, whether or not an item starts there.
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

int32_t OverlapLength(int32_t segStart, int32_t segLength, int32_t itemTime, int32_t itemLength) {
  // Every step's result is bounded by one of the two lengths, so it fits.
  return static_cast<int32_t>(Overlap(segStart, segLength, itemTime, itemLength));
}

int32_t GetItemTime(const TScript& script, int32_t index) {
  return index >= 0 && index < script.Count() ? script.Item(index).Time : -1;
}

int32_t GetItemEndTime(const TScript& script, int32_t index) {
  if (index < 0 || index >= script.Count()) return -1;
  return CheckedAdd(script.Item(index).Time, script.Item(index).Length);
}

class TSegmentCursor::TState : public TSegmentWalk {
  using TSegmentWalk::TSegmentWalk;
};

TSegmentCursor::TSegmentCursor(const TScript& script, const std::vector<int32_t>& timeLine, int32_t classNo,
                               uint8_t statusLimit, const TItemSkip& skip, std::vector<int32_t>* dropped)
    : State_(std::make_unique<TState>(script, timeLine, classNo, statusLimit, skip, dropped)) {}

TSegmentCursor::~TSegmentCursor() = default;

bool TSegmentCursor::Next(TTimeSpan& segment) { return State_->Next(segment); }

// Either every item on its own, in list order, each with its own start and
// end, or the segments of the timeline, their items in the order asked for.
class TEntryCursor::TState {
 public:
  TState(const TScript& script, const TWriteOptions& options, int32_t classNo, const TItemSkip& skip)
      : Script_(script), ClassNo_(classNo), Skip_(skip), DirectOrder_(options.DirectMergeOrder) {
    bool anyChosen = false;
    for (int32_t k = 0; k < script.Count() && !anyChosen; ++k) anyChosen = Chosen(k);
    if (!options.MergeSRTOverlaps && anyChosen) {
      Take_ = TTake::ChosenItems;
      return;
    }
    TimeLine_ = BuildTimeLine(script, kTextItems, classNo);
    // Nothing to cut the time axis with: show every item rather than nothing.
    if (TimeLine_.size() < 2) {
      Take_ = TTake::EveryItem;
      return;
    }
    Segments_.emplace(script, TimeLine_, classNo, kStatusClear, skip, options.Dropped);
  }

  bool Next(TTimeSpan& entry) {
    if (Segments_) return NextSegment(entry);
    for (; K_ < Script_.Count(); ++K_) {
      if (Take_ == TTake::ChosenItems && !Chosen(K_)) continue;
      if (Skip_ && Skip_(K_)) continue;
      Items_.assign(1, K_);
      entry = {GetItemTime(Script_, K_), GetItemEndTime(Script_, K_), &Items_};
      ++K_;
      return true;
    }
    return false;
  }

 private:
  enum class TTake { ChosenItems, EveryItem };

  bool Chosen(int32_t k) const { return ChosenForTimeLine(Script_.Item(k), kTextItems, ClassNo_); }

  bool NextSegment(TTimeSpan& entry) {
    if (!Segments_->Next(entry)) return false;
    if (DirectOrder_) return true;
    // With the reversed order each text goes before those gathered so far.
    Items_.assign(entry.Items->rbegin(), entry.Items->rend());
    entry.Items = &Items_;
    return true;
  }

  const TScript& Script_;
  int32_t ClassNo_;
  TItemSkip Skip_;
  bool DirectOrder_;
  TTake Take_ = TTake::EveryItem;
  int32_t K_ = 0;
  std::vector<int32_t> TimeLine_;
  std::optional<TSegmentWalk> Segments_;
  std::vector<int32_t> Items_;
};

TEntryCursor::TEntryCursor(const TScript& script, const TWriteOptions& options, int32_t classNo,
                           const TItemSkip& skip)
    : State_(std::make_unique<TState>(script, options, classNo, skip)) {}

TEntryCursor::~TEntryCursor() = default;

bool TEntryCursor::Next(TTimeSpan& entry) { return State_->Next(entry); }

}  // namespace lanternix
