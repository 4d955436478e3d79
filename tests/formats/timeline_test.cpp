// Output timeline and the general writer: overlaps, time points, the segment
// walk against the plain item-by-item walk, and whole SubRip outputs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "formats/srt.h"
#include "formats/timeline.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::CrLf;

// Checks how the items of a script are cut into output segments and written. BuildTimeLine gathers
// the starts and ends of the chosen items as sorted points; WalkSegments goes over neighbouring
// points more than 5 ms apart and lists the items that overlap each stretch by more than 5 ms.
// Fill turns rows of TNewItem into a script, and PlainWalk is a slow, simple second form of the
// walk that random scripts are checked against. The later tests run the SubRip, SAMI and WebVTT
// writers. List order matters as well as time: the walk ends at an item starting after the
// segment.
struct TNewItem {
  int32_t time;
  int32_t length;
  std::string text;
  int32_t cls = 1;
  uint8_t status = kStatusText;
  bool invisible = false;
};

// A script with classes 1 and 2 holding the items as given, in that order.
void Fill(TScript& s, const std::vector<TNewItem>& items) {
  s.AddClass("one");
  s.AddClass("two");
  for (const auto& n : items) {
    auto item = s.NewItem();
    item->Time = n.time;
    item->Length = n.length;
    item->Text = n.text;
    item->Class = n.cls;
    item->Status = n.status;
    item->Invisible = n.invisible;
    s.AddItem(std::move(item));
  }
}

// Both ranges are given as start and length in milliseconds; want can be negative, since a
// reversed item inside the segment yields its own length.
struct TOverlapCase {
  int32_t segStart, segLength, itemTime, itemLength, want;
};

// For {0, 100, -20, 50} the item ends at 30, so 30 ms overlap. For {0, 100, 50, -100} it runs from
// 50 back to -50; its start is inside, and 100 - 50 gives 50. For {0, 100, 150, -100} the end, 50,
// is inside, and 50 - 0 gives 50.
const TOverlapCase kOverlaps[] = {
    {0, 100, 10, 20, 20},     // item inside
    {0, 100, 90, 50, 10},     // item starts inside
    {0, 100, -20, 50, 30},    // item ends inside
    {10, 20, 0, 100, 20},     // item covers the segment
    {0, 100, 100, 50, 0},     // touching at the end
    {0, 100, -50, 50, 0},     // touching at the start
    {0, 100, 200, 50, 0},     // apart
    {0, 100, 50, 0, 0},       // zero length inside
    {0, 100, 60, -10, -10},   // reversed item inside: its length
    {0, 100, 50, -100, 50},   // reversed, start inside: start to segment end
    {0, 100, 150, -100, 50},  // reversed, end inside: end to segment start
    {0, 100, 150, -300, 0},   // reversed, around the segment
};

TEST(OverlapLength, FollowsTheStepsForEveryArrangement) {
  for (const auto& c : kOverlaps)
    EXPECT_EQ(OverlapLength(c.segStart, c.segLength, c.itemTime, c.itemLength), c.want)
        << c.segStart << "+" << c.segLength << " vs " << c.itemTime << "+" << c.itemLength;
}

struct TTimeLineCase {
  const char* name;
  std::vector<TNewItem> items;
  int32_t classNo;
  std::vector<int32_t> want;
};

// The point 0 is in each expected line, even with no items. An end before 0 is kept: 100 with
// length -300 ends at -200 and sorts first. A start before 0 makes the item untimed: -500 with
// length 1000 adds neither -500 nor 500. Classes -1 and 0 both stand for every class.
const TTimeLineCase kTimeLines[] = {
    {"no items", {}, -1, {0}},
    {"two overlapping", {{1000, 2000, "A"}, {2000, 2000, "B"}}, -1, {0, 1000, 2000, 3000, 4000}},
    {"equal times once", {{1000, 1000, "A"}, {1000, 1000, "B"}, {0, 1000, "C"}}, -1, {0, 1000, 2000}},
    {"negative end sorts first", {{100, -300, "A"}}, -1, {-200, 0, 100}},
    {"only text and d-text, visible, timed",
     {{1000, 100, "T"}, {2000, 100, "D", 1, kStatusDText}, {3000, 100, "C", 1, kStatusClear},
      {4000, 100, "A", 1, kStatusAction}, {5000, 100, "O", 1, kStatusOther}, {6000, 100, "I", 1, kStatusText, true},
      {-500, 1000, "N"}},
     -1, {0, 1000, 1100, 2000, 2100}},
    {"one class", {{1000, 100, "a", 1}, {2000, 100, "b", 2}}, 2, {0, 2000, 2100}},
    {"class 0 is every class", {{1000, 100, "a", 1}, {2000, 100, "b", 2}}, 0, {0, 1000, 1100, 2000, 2100}},
};

TEST(BuildTimeLine, TakesTheChosenStartsAndEnds) {
  for (const auto& c : kTimeLines) {
    TScript s;
    Fill(s, c.items);
    EXPECT_EQ(BuildTimeLine(s, StatusBit(kStatusText) | StatusBit(kStatusDText), c.classNo), c.want) << c.name;
  }
}

TEST(BuildTimeLine, EndBeyondTheTimeRangeRaises) {
  TScript s;
  // The end would be 2147484000, above the int32_t maximum of 2147483647.
  Fill(s, {{2147483000, 1000, "A"}});
  EXPECT_TRUE(test::Raises<EOverflowError>([&] { BuildTimeLine(s, StatusBit(kStatusText), -1); }, ""));
}

TEST(ItemAccess, ValidIndexesOnly) {
  TScript s;
  Fill(s, {{1000, 500, "A"}});
  EXPECT_EQ(GetItemTime(s, 0), 1000);
  EXPECT_EQ(GetItemEndTime(s, 0), 1500);
  for (int32_t bad : {-1, 1}) {
    EXPECT_EQ(GetItemTime(s, bad), -1);
    EXPECT_EQ(GetItemEndTime(s, bad), -1);
  }
}

// ---- The segment walk against the plain walk --------------------------------

using TVisit = std::tuple<int32_t, int32_t, std::vector<int32_t>>;

// The walk as first written: every item looked at for every segment.
std::vector<TVisit> PlainWalk(const TScript& s, const std::vector<int32_t>& timeLine, int32_t classNo,
                              uint8_t statusLimit) {
  std::vector<TVisit> visits;
  // Written as j + 1 < size() because size() - 1 would wrap round to a huge number for an empty
  // timeline.
  for (size_t j = 0; j + 1 < timeLine.size(); ++j) {
    const int32_t start = timeLine[j], end = timeLine[j + 1];
    // Such a short segment gets no visit at all, unlike one where no item is chosen, which is
    // visited with an empty list.
    if (end - start <= 5) continue;
    // Looks at times alone, not at class, status or visibility, so the first item it accepts may
    // be one that is not chosen below.
    const auto overlaps = [&](int32_t k) {
      return OverlapLength(start, end - start, s.Item(k).Time, s.Item(k).Length) > 5;
    };
    int32_t first = -1;
    for (int32_t k = 0; k < s.Count() && first < 0; ++k)
      if (overlaps(k)) first = k;
    std::vector<int32_t> chosen;
    // Starts at the first overlapping item and stops at the first one that starts after the
    // segment's end, even if a later item in an unsorted list would overlap again. If nothing
    // overlaps, first stays -1 and the loop does not run.
    for (int32_t k = first; first >= 0 && k < s.Count() && s.Item(k).Time <= end; ++k) {
      const TScriptItem& item = s.Item(k);
      // A class number of 0 or less takes every class; statusLimit itself is already outside the
      // accepted range.
      if ((classNo <= 0 || item.Class == classNo) && item.Status < statusLimit && !item.Invisible && overlaps(k))
        chosen.push_back(k);
    }
    visits.emplace_back(start, end, chosen);
  }
  return visits;
}

std::vector<TVisit> Walk(const TScript& s, const std::vector<int32_t>& timeLine, int32_t classNo,
                         uint8_t statusLimit) {
  std::vector<TVisit> visits;
  // Records each callback in the form PlainWalk returns, so the two results can be compared with
  // ==. The list is copied, as the callback gets it by reference.
  WalkSegments(s, timeLine, classNo, statusLimit, [&](int32_t start, int32_t end, const std::vector<int32_t>& chosen) {
    visits.emplace_back(start, end, chosen);
  });
  return visits;
}

// Times on a coarse grid with offsets of 5 and 6, so that equal times and
// overlaps of exactly 5 ms come up often.
int32_t RandomTime(std::mt19937& rng) {
  static const int32_t kOffsets[] = {0, 0, 0, 5, 6, -5, -6, 1};
  const int32_t grid = std::uniform_int_distribution<int32_t>(-2, 12)(rng) * 100;
  return grid + kOffsets[std::uniform_int_distribution<size_t>(0, 7)(rng)];
}

void FillRandom(TScript& s, std::mt19937& rng, bool sorted) {
  const int32_t n = std::uniform_int_distribution<int32_t>(0, rng() % 10 == 0 ? 200 : 30)(rng);
  std::vector<TNewItem> items;
  for (int32_t k = 0; k < n; ++k) {
    // The 200 subtracted makes some lengths negative: they run from -406 to 1006, so reversed
    // items come up too.
    TNewItem item{RandomTime(rng), RandomTime(rng) - 200, "t"};
    if (rng() % 10 == 0) item.time = NoTimeValue;
    if (rng() % 8 == 0) item.length = std::uniform_int_distribution<int32_t>(0, 7)(rng);
    item.cls = std::uniform_int_distribution<int32_t>(1, 2)(rng);
    // Drawn as int and then cast, because the standard does not allow uniform_int_distribution
    // with 8-bit types.
    item.status = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 5)(rng));
    item.invisible = rng() % 6 == 0;
    items.push_back(item);
  }
  if (sorted) std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.time < b.time; });
  Fill(s, items);
}

TEST(WalkSegments, SelectsExactlyWhatThePlainWalkSelects) {
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 4000; ++round) {
    TScript s;
    FillRandom(s, rng, round % 4 != 0);
    // Timeline and walk draw their classes separately, so the walk also meets points that come
    // from items of another class.
    const int32_t lineClass = std::uniform_int_distribution<int32_t>(-1, 2)(rng);
    const int32_t walkClass = std::uniform_int_distribution<int32_t>(-1, 2)(rng);
    const uint8_t limit = rng() % 2 ? 2 : 3;
    const auto timeLine = BuildTimeLine(s, StatusBit(kStatusText) | StatusBit(kStatusDText), lineClass);
    ASSERT_EQ(Walk(s, timeLine, walkClass, limit), PlainWalk(s, timeLine, walkClass, limit))
        << "round " << round << ", timeline class " << lineClass << ", walk class " << walkClass;
  }
}

// The first candidate may be an item that is not chosen and starts after the
// segment: then the walk stops at once and the segment stays empty.
TEST(WalkSegments, FirstCandidateStartingLateEmptiesTheSegment) {
  TScript s;
  // The first item is in class 2, so the class 1 timeline is built from A alone: 0, 200, 1200.
  Fill(s, {{0, 1000, "reversed", 2, kStatusText}, {200, 1000, "A"}});
  s.Item(0).Time = 1500;  // first in the list, starting after 200..1200, ending inside it
  s.Item(0).Length = -1000;
  const auto timeLine = BuildTimeLine(s, StatusBit(kStatusText), 1);
  // Item 0 now runs from 1500 back to 500. Against 200..1200 its end is inside and it overlaps by
  // 500 - 200 = 300 ms, so it is the first candidate; but 1500 is after 1200, and the walk stops
  // before it reaches A. In 0..200 nothing overlaps, which makes two visits, both empty.
  const auto visits = Walk(s, timeLine, 1, 2);
  ASSERT_EQ(visits, PlainWalk(s, timeLine, 1, 2));
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(std::get<0>(visits[1]), 200);
  EXPECT_EQ(std::get<2>(visits[1]), std::vector<int32_t>{});
}

// ---- What no segment shows -----------------------------------------------------

struct TDroppedCase {
  const char* name;
  std::vector<TNewItem> items;
  std::vector<int32_t> want;
  int32_t skipped = -1;  // an item the writer leaves out
};

// A segment of 5 ms is not visited, so an item from 1000 to 1005 is dropped, while one from 2000
// to 2006 is shown. Items that were not asked for, that the writer leaves out or that have no
// visible text are not listed, although no segment shows them.
const TDroppedCase kDroppedCases[] = {
    {"an item of 0 ms", {{1000, 1000, "A"}, {3000, 0, "zero"}}, {1}},
    {"5 ms is dropped, 6 ms is not", {{1000, 5, "five"}, {2000, 6, "six"}}, {0}},
    // 1995..2000 and 2000..2005: B overlaps A's segment by 5 ms, which does not count.
    {"an item cut by others into pieces of 5 ms or less", {{1000, 1000, "A"}, {1995, 10, "B"}}, {1}},
    {"d-text like text", {{1000, 0, "d", 1, kStatusDText}, {2000, 1000, "A"}}, {0}},
    {"other classes, untimed, clear and invisible items are not asked for",
     {{NoTimeValue, 0, "untimed"}, {1000, 0, "two", 2}, {3000, 0, "c", 1, kStatusClear},
      {4000, 0, "i", 1, kStatusText, true}, {5000, 1000, "A"}},
     {}},
    {"an item the writer leaves out", {{1000, 1000, "A"}, {3000, 0, "zero"}}, {}, 1},
    {"a text that shows nothing", {{1000, 1000, "A"}, {3000, 0, "<i></i>"}, {4000, 0, "&nbsp;"}}, {}},
};

TEST(SegmentCursor, ListsTheItemsNoSegmentShows) {
  for (const auto& c : kDroppedCases) {
    TScript s;
    Fill(s, c.items);
    const auto timeLine = BuildTimeLine(s, StatusBit(kStatusText) | StatusBit(kStatusDText), 1);
    std::vector<int32_t> dropped;
    WalkSegments(
        s, timeLine, 1, kStatusClear, [](int32_t, int32_t, const std::vector<int32_t>&) {},
        [&c](int32_t k) { return k == c.skipped; }, &dropped);
    EXPECT_EQ(dropped, c.want) << c.name;
  }
}

TEST(TimelineWriters, ListTheItemsTheyDrop) {
  TScript s;
  Fill(s, {{1000, 1000, "A"}, {1995, 10, "B"}, {3000, 0, "zero"}});
  for (const char* id : {"srt", "smi", "vtt"}) {
    std::vector<int32_t> dropped;
    TWriteOptions options;
    options.Dropped = &dropped;
    test::Build(s, id, 1, options);
    // B runs from 1995 to 2005 and is cut at 2000, where A ends, into two pieces of 5 ms; the last
    // item has no length.
    EXPECT_EQ(dropped, (std::vector<int32_t>{1, 2})) << id;
  }
}

// ---- Whole SubRip outputs -----------------------------------------------------

std::string SRTOf(const TScript& s, int32_t classNo = -1, bool direct = true, bool merge = true) {
  TWriteOptions options;
  // With true, overlapping texts are stacked in list order; with false, the latest stands first.
  options.DirectMergeOrder = direct;
  options.MergeSRTOverlaps = merge;
  return BuildSRTText(s, options, classNo);
}

// The fields with defaults stand last, so a row gives them when it differs from a merged file of
// every class in list order.
struct TSRTCase {
  const char* name;
  std::vector<TNewItem> items;
  std::string want;
  bool direct = true;
  bool merge = true;
  int32_t classNo = -1;
};

// These two texts stand where the times would be when the fallback lists an item without a time.
// They have to be defined before kSRTCases, which reads them while it is initialised.
const std::string kNoStart = "Нет времени начала";
const std::string kNoEnd = "Нет времени конца";

// Numbers count written entries, not segments. With A from 1000 to 2000, B from 2003 to 3000 and C
// from 3000 to 3005, the stretches 2000..2003 and 3000..3005 are too short and are left out, C
// with them. When no item is chosen, the writer falls back to listing the items one by one, other
// classes and statuses included.
const TSRTCase kSRTCases[] = {
    {"no items", {}, "\r\n\r\n"},
    {"overlap in list order", {{1000, 2000, "A"}, {2000, 2000, "B"}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "A", "", "2", "00:00:02,000 --> 00:00:03,000", "A", "B", "", "3",
           "00:00:03,000 --> 00:00:04,000", "B", ""})},
    {"overlap latest first", {{1000, 2000, "A"}, {2000, 2000, "B"}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "A", "", "2", "00:00:02,000 --> 00:00:03,000", "B", "A", "", "3",
           "00:00:03,000 --> 00:00:04,000", "B", ""}),
     false},
    {"segments of 5 ms or less are skipped", {{1000, 1000, "A"}, {2003, 997, "B"}, {3000, 5, "C"}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "A", "", "2", "00:00:02,003 --> 00:00:03,000", "B", ""})},
    // An item without a time adds no points but still counts where it overlaps.
    {"overlap of exactly 5 ms does not count", {{-100, 105, "early"}, {0, 1000, "main"}},
     CrLf({"1", "00:00:00,000 --> 00:00:01,000", "main", ""})},
    {"overlap of 6 ms counts", {{-100, 106, "early"}, {0, 1000, "main"}},
     CrLf({"1", "00:00:00,000 --> 00:00:01,000", "early", "main", ""})},
    {"clear, action, other and invisible items add nothing",
     {{1000, 1000, "A"}, {1500, 1000, "c", 1, kStatusClear}, {1200, 1000, "a", 1, kStatusAction},
      {1300, 1000, "o", 1, kStatusOther}, {1400, 100, "i", 1, kStatusText, true}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "A", ""})},
    {"d-text merges like text", {{1000, 1000, "A", 1, kStatusDText}, {1000, 1000, "B"}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "A", "B", ""})},
    {"one class only", {{1000, 1000, "one", 1}, {1000, 1000, "two", 2}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "two", ""}), true, true, 2},
    {"class 0 merges every class", {{1000, 1000, "one", 1}, {1000, 1000, "two", 2}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "one", "two", ""}), true, true, 0},
    {"text clean-up and whole-file finishing", {{1000, 1000, "<i>Hi</i><BR>there &QUOT;x&quot;&NBSP;"},
                                                  {3000, 1000, "&nbsp;"}, {5000, 1000, "a\tb"}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Hi", "there \"x\"", "", "2", "00:00:05,000 --> 00:00:06,000", "ab",
           ""})},
    {"fallback lists every item when none is chosen",
     {{1000, 500, "<i>act</i>", 1, kStatusAction}, {NoTimeValue, 0, "&nbsp;x", 2, kStatusOther, true},
      {2000, 500, "&nbsp;", 1, kStatusAction}, {3000, 500, "last", 1, kStatusClear}},
     CrLf({"1", "00:00:01,000 --> 00:00:01,500", "act", "", "2", kNoStart + " --> " + kNoEnd, "x", "", "3",
           "00:00:03,000 --> 00:00:03,500", "last", ""})},
    {"fallback when every chosen item starts and ends at 0", {{0, 0, "zero"}, {0, 0, "again", 1, kStatusAction}},
     CrLf({"1", "00:00:00,000 --> 00:00:00,000", "zero", "", "2", "00:00:00,000 --> 00:00:00,000", "again", ""})},
    {"fallback for a class without items", {{1000, 1000, "one", 1}},
     CrLf({"1", "00:00:01,000 --> 00:00:02,000", "one", ""}), true, true, 2},
    {"unmerged: every chosen item on its own, in list order",
     {{-100, 500, "untimed"}, {1000, 2000, "A"}, {1500, 1000, "C", 1, kStatusClear}, {2000, 2000, "<b>B</b>"},
      {2500, 100, "I", 1, kStatusText, true}, {2600, 100, "&nbsp;"}, {2700, 100, "other", 2}},
     CrLf({"1", "00:00:01,000 --> 00:00:03,000", "A", "", "2", "00:00:02,000 --> 00:00:04,000", "B", ""}), true,
     false, 1},
    {"unmerged falls back when no item is chosen", {{1000, 500, "act", 1, kStatusAction}},
     CrLf({"1", "00:00:01,000 --> 00:00:01,500", "act", ""}), true, false},
};

TEST(BuildSRTText, WritesTheWholeFile) {
  for (const auto& c : kSRTCases) {
    TScript s;
    Fill(s, c.items);
    EXPECT_TRUE(test::SameText(c.want, SRTOf(s, c.classNo, c.direct, c.merge))) << c.name;
    EXPECT_TRUE(s.ErrorLog.empty()) << c.name;
  }
}

TEST(BuildSRTText, ReadsBackWhatItWrote) {
  TScript s;
  test::ReadLines(s, "srt", SplitLines(test::ReadFile(test::DataPath("srt/overlaps.srt"))), {"SRT0", 0});
  EXPECT_TRUE(test::SameText(test::ReadFile(test::DataPath("srt/overlaps.srt.expected")), SRTOf(s)));
  EXPECT_TRUE(
      test::SameText(test::ReadFile(test::DataPath("srt/overlaps_reverse_order.srt.expected")), SRTOf(s, -1, false)));
}

TEST(BuildSRTText, OverflowWhileBuildingRaises) {
  TScript s;
  Fill(s, {{2147483000, 1000, "A"}});
  EXPECT_TRUE(test::Raises<EOverflowError>([&] { SRTOf(s); }, ""));
}

// SAMI shows nothing without timed text: the driver then writes no file.
TEST(BuildSAMIText, EmptyWithoutTimedText) {
  TScript s;
  EXPECT_EQ(test::Build(s, "smi", 1), "");
}

// Every item overlapping every other makes an output that grows with the
// square of the items: the timeline writers stop at the size limit while
// they build, and write the same output as ever below it.
TEST(TimelineWriters, StopAtTheOutputSizeLimitWhileBuilding) {
  TScript s;
  s.AddClass("EN");
  // Starts 10 ms apart and lengths of 100 s give 399 segments, each longer than 5 ms. The number
  // of texts shown rises from 1 to 200 and falls back to 1, which makes 200 * 200 = 40000 in the
  // whole output.
  for (int i = 0; i < 200; ++i) {
    auto item = s.NewItem();
    item->Time = i * 10;
    item->Length = 100000;
    item->Status = kStatusText;
    item->Text = "line " + std::to_string(i);
    s.AddItem(std::move(item));
  }
  s.NormalizeItems();
  for (const char* id : {"srt", "smi", "vtt"}) {
    const std::string whole = test::Build(s, id, 1);
    TWriteOptions options;
    // An output of exactly the limit is still written.
    options.MaxOutputSize = whole.size();
    EXPECT_EQ(test::Build(s, id, 1, options), whole) << id;
    options.MaxOutputSize = whole.size() / 4;
    EXPECT_TRUE(test::Raises<EOutputTooLarge>([&] { test::Build(s, id, 1, options); },
                                              "larger than the limit of " + std::to_string(whole.size() / 4)))
        << id;
  }
}

}  // namespace
}  // namespace lanternix
