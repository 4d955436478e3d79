// The output timeline: the starts and ends of the chosen items cut the time
// axis into segments, and the timeline formats (SubRip, single-class SAMI,
// WebVTT) write one entry per segment with the texts of the items overlapping it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

// An item counts for a segment only when it overlaps it by more than this,
// and no segment this long or shorter is walked.
inline constexpr int32_t kMinOverlap = 5;

// The time points of the chosen items (Time 0 or later, Status in statusSet,
// of classNo or of every class for 0 or less, not Invisible), sorted, each
// once; 0 is always the first.
std::vector<int32_t> BuildTimeLine(const TScript& script, TStatusSet statusSet, int32_t classNo);

// An item a writer shows nothing of (true: leave it out). It is taken out
// before the segments are walked, so a crowd of such items overlapping each
// other costs nothing per segment; the segments themselves stay as they are.
// Asked once per item, not per segment.
using TItemSkip = std::function<bool(int32_t index)>;

// A segment, or an output entry, and the indexes of its items.
struct TTimeSpan {
  int32_t Start = 0;
  int32_t End = 0;
  const std::vector<int32_t>* Items = nullptr;
};

// The segments of timeLine longer than 5 ms, in order, each with the
// indexes of the items chosen for it (Status below statusLimit, overlapping
// the segment by more than 5 ms), in list order. A cursor rather than a
// callback: the writers loop over it as over a list, and the item lists
// are one vector refilled, not one per segment.
// With dropped, the cursor lists there, once it is done, the timed Text and
// D-Text items it chose (of the class, not skipped, their text showing
// something) that no segment showed.
class TSegmentCursor {
 public:
  TSegmentCursor(const TScript& script, const std::vector<int32_t>& timeLine, int32_t classNo, uint8_t statusLimit,
                 const TItemSkip& skip = {}, std::vector<int32_t>* dropped = nullptr);
  ~TSegmentCursor();
  TSegmentCursor(const TSegmentCursor&) = delete;
  TSegmentCursor& operator=(const TSegmentCursor&) = delete;
  // The next segment; false after the last. The item list holds until the next call.
  bool Next(TTimeSpan& segment);

 private:
  class TState;
  std::unique_ptr<TState> State_;
};

// visit(segStart, segEnd, chosen) for every segment of the cursor above.
template <class TVisit>
void WalkSegments(const TScript& script, const std::vector<int32_t>& timeLine, int32_t classNo,
                  uint8_t statusLimit, TVisit&& visit, const TItemSkip& skip = {},
                  std::vector<int32_t>* dropped = nullptr) {
  TSegmentCursor cursor(script, timeLine, classNo, statusLimit, skip, dropped);
  for (TTimeSpan segment; cursor.Next(segment);) visit(segment.Start, segment.End, *segment.Items);
}

// The entries a SubRip-like writer writes for classNo: one per segment with
// the Text and D-Text items overlapping it, or one per item when merging is
// off (and when no item has a time, so that nothing is lost). The items come
// in the order their texts are joined; the writer skips an entry whose text
// cleans to nothing. The segments' dropped items go to options.Dropped.
class TEntryCursor {
 public:
  TEntryCursor(const TScript& script, const TWriteOptions& options, int32_t classNo, const TItemSkip& skip = {});
  ~TEntryCursor();
  TEntryCursor(const TEntryCursor&) = delete;
  TEntryCursor& operator=(const TEntryCursor&) = delete;
  // The next entry; false after the last. The item list holds until the next call.
  bool Next(TTimeSpan& entry);

 private:
  class TState;
  std::unique_ptr<TState> State_;
};

// visit(start, end, items) for every entry of the cursor above.
template <class TVisit>
void WalkOutputEntries(const TScript& script, const TWriteOptions& options, int32_t classNo, TVisit&& visit,
                       const TItemSkip& skip = {}) {
  TEntryCursor cursor(script, options, classNo, skip);
  for (TTimeSpan entry; cursor.Next(entry);) visit(entry.Start, entry.End, *entry.Items);
}

int32_t OverlapLength(int32_t segStart, int32_t segLength, int32_t itemTime, int32_t itemLength);
// The item's start, and its start plus length (checked), or -1 for no such index.
int32_t GetItemTime(const TScript& script, int32_t index);
int32_t GetItemEndTime(const TScript& script, int32_t index);

}  // namespace lanternix
