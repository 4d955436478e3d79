// The output timeline: the starts and ends of the chosen items cut the time
// axis into segments, and the timeline formats (SubRip, single-class SAMI,
// WebVTT) write one entry per segment with the texts of the items overlapping it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

// The time points of the chosen items (Time 0 or later, Status in statusSet,
// of classNo or of every class for 0 or less, not Invisible), sorted, each
// once; 0 is always the first.
std::vector<int32_t> BuildTimeLine(const TScript& script, TStatusSet statusSet, int32_t classNo);

// For every segment of timeLine longer than 5 ms, in order, visit gets the
// indexes of the items chosen for it (Status below statusLimit, overlapping
// the segment by more than 5 ms), in list order.
using TSegmentVisitor =
    std::function<void(int32_t segStart, int32_t segEnd, const std::vector<int32_t>& chosen)>;
// An item a writer shows nothing of (true: leave it out). It is taken out
// before the segments are walked, so a crowd of such items overlapping each
// other costs nothing per segment; the segments themselves stay as they are.
using TItemSkip = std::function<bool(int32_t index)>;
void WalkSegments(const TScript& script, const std::vector<int32_t>& timeLine, int32_t classNo,
                  uint8_t statusLimit, const TSegmentVisitor& visit, const TItemSkip& skip = {});

// The entries a SubRip-like writer writes for classNo: one per segment with
// the Text and D-Text items overlapping it, or one per item when merging is
// off (and when no item has a time, so that nothing is lost). The items come
// in the order their texts are joined; the writer skips an entry whose text
// cleans to nothing.
using TEntryVisitor = std::function<void(int32_t start, int32_t end, const std::vector<int32_t>& items)>;
void WalkOutputEntries(const TScript& script, const TWriteOptions& options, int32_t classNo,
                       const TEntryVisitor& visit, const TItemSkip& skip = {});

int32_t OverlapLength(int32_t segStart, int32_t segLength, int32_t itemTime, int32_t itemLength);
// The item's start, and its start plus length (checked), or -1 for no such index.
int32_t GetItemTime(const TScript& script, int32_t index);
int32_t GetItemEndTime(const TScript& script, int32_t index);

}  // namespace lanternix
