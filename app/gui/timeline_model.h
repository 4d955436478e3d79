// What the timeline view shows of a document: for each class a lane of its
// timed items, and a lane of the entries the SubRip writer would write for
// it with the given options. Overlapping bars are stacked in rows; each row
// is sorted and free of overlaps, so the bars in sight are found by binary
// search however long the file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix::gui {

struct TBar {
  int32_t Start = 0;
  int32_t End = 0;   // after Start
  std::string Text;  // plain text, lines ended by CR LF between them
};

struct TLane {
  enum class TKind { Items, Output };
  TKind Kind = TKind::Items;
  int32_t ClassNo = 0;
  std::string Title;
  // Items in list order, or entries in the order the writer writes them.
  std::vector<TBar> Bars;
  // Indexes into Bars; within a row sorted by start, and no two overlap.
  std::vector<std::vector<int32_t>> Rows;
};

class TTimelineModel {
 public:
  TTimelineModel(const TScript& script, const TWriteOptions& options);

  const std::vector<TLane>& Lanes() const { return Lanes_; }
  int32_t FirstTime() const { return FirstTime_; }
  int32_t LastTime() const { return LastTime_; }
  // Items with no start, no length or no class: not on any lane.
  int32_t Untimed() const { return Untimed_; }
  int32_t RowCount() const;

  // The positions [first, last) within row of the bars that reach into [from, to).
  static std::pair<size_t, size_t> InSight(const TLane& lane, const std::vector<int32_t>& row, int32_t from,
                                           int32_t to);

 private:
  void AddItemLane(const TScript& script, int32_t classNo);
  void AddOutputLane(const TScript& script, const TWriteOptions& options, int32_t classNo);
  void Stack(TLane& lane);

  std::vector<TLane> Lanes_;
  int32_t FirstTime_ = 0;
  int32_t LastTime_ = 0;
  int32_t Untimed_ = 0;
};

// One line of a bar's text, for a label.
std::string OneLine(const std::string& text);

}  // namespace lanternix::gui
