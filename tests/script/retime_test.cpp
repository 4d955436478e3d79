// Retiming a document, and reading the values that ask for it.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "script/retime.h"
#include "support/format_util.h"

namespace lanternix {
namespace {

// One text and the expected outcome. The value in want is compared only for texts that read; the 0
// in the other rows is a filler.
struct ShiftTextCase {
  const char* text;
  TShiftRead reads;
  int32_t want;
};

constexpr TShiftRead kRead = TShiftRead::Read, kMalformed = TShiftRead::Malformed, kOut = TShiftRead::OutOfRange;

// The range is the same both ways and ends at 99:59:59.999, which is 99 * 3600000 + 59 * 60000 +
// 59999 = 359999999 ms. A well-formed number beyond it is out of range, even one too long for 64
// bits, while a wrong form is malformed. Clock times need two digits for minutes and seconds, both
// below 60, and take a point or a comma before at most three decimals: 01:02:03,250 is 3600000 +
// 120000 + 3250 = 3723250.
const ShiftTextCase kShiftTexts[] = {
    {"1500", kRead, 1500},           {"+250", kRead, 250},           {"-1500", kRead, -1500},
    {"0", kRead, 0},                 {"-0:00:01.5", kRead, -1500},    {"01:02:03,250", kRead, 3723250},
    {"1:00:00", kRead, 3600000},     {"-10:00:00.001", kRead, -36000001}, {"99:59:59.999", kRead, 359999999},
    {"-359999999", kRead, -359999999}, {"360000000", kOut, 0},        {"-100:00:00", kOut, 0},
    {"596:31:23.647", kOut, 0},      {"2147483647", kOut, 0},         {"99999999999999999999", kOut, 0},
    // A point makes seconds of a number; a bare integer stays milliseconds.
    {"2.5", kRead, 2500},            {"-1.25", kRead, -1250},         {"2,5", kRead, 2500},
    {"0.001", kRead, 1},             {"3s", kRead, 3000},             {"+1.5s", kRead, 1500},
    {"2500ms", kRead, 2500},         {"-2500ms", kRead, -2500},       {"+00:00:02,500", kRead, 2500},
    {"-0:01:02.5", kRead, -62500},   {"359999.999", kRead, 359999999}, {"360000.0", kOut, 0},
    {"360000000ms", kOut, 0},        {"99999999999999999999.5", kOut, 0},
    {"1.2345", kMalformed, 0},       {".5", kMalformed, 0},           {"5.", kMalformed, 0},
    {"1.5ms", kMalformed, 0},        {"ms", kMalformed, 0},           {"s", kMalformed, 0},
    {"1.5m", kMalformed, 0},         {"2 s", kMalformed, 0},          {"1:00:00s", kMalformed, 0},
    {"", kMalformed, 0},             {"-", kMalformed, 0},
    {"1:2:03", kMalformed, 0},       {"1:02:3", kMalformed, 0},       {"1:60:00", kMalformed, 0},
    {"1:00:60", kMalformed, 0},      {"1:00:00.1234", kMalformed, 0}, {"1:00:00:00", kMalformed, 0},
    {" 100", kMalformed, 0},         {"1:00:00.", kMalformed, 0},     {"--5", kMalformed, 0},
    {"00:01", kMalformed, 0},
};

TEST(ReadTimeShift, ReadsMillisecondsSecondsAndClockTimesWithinTheRange) {
  for (const auto& c : kShiftTexts) {
    int32_t ms = 0;
    EXPECT_EQ(ReadTimeShift(c.text, ms), c.reads) << c.text;
    if (c.reads == kRead) {
      EXPECT_EQ(ms, c.want) << c.text;
    }
  }
}

// One text and the rate it stands for. A default TFrameRate counts as unset, so an empty pair of
// braces in the table marks a text that must be refused.
struct RateCase {
  const char* text;
  TFrameRate want;  // unset: does not read
};

// Rates are kept in lowest terms: 50/2 is 25/1, and 23.976/1 is 23976/1000, reduced by 8 to
// 2997/125. A decimal becomes an NTSC rate only if that rate rounds to it at the places written:
// 24000/1001 is 23.97602..., so 23.98 and 23.976 match, but 23.97 and 23.9761 do not.
const RateCase kRates[] = {
    {"25", {25, 1}},          {"1000", {1000, 1}},         {"0.5", {1, 2}},
    {"24000/1001", {24000, 1001}}, {"30000/1001", {30000, 1001}}, {"50/2", {25, 1}},
    // The NTSC rates as people write them are the exact ones.
    {"23.976", {24000, 1001}}, {"23.98", {24000, 1001}},    {"29.97", {30000, 1001}},
    {"29,97", {30000, 1001}},  {"29.970", {30000, 1001}},   {"59.94", {60000, 1001}},
    {"47.952", {48000, 1001}}, {"119.88", {120000, 1001}},
    // Not one to the places written, or given as a fraction: as written.
    {"23.97", {2397, 100}},    {"23.9761", {239761, 10000}}, {"24.0", {24, 1}},
    {"23.976/1", {2997, 125}}, {"25.000", {25, 1}},
    {"0", {}},    {"1000.1", {}}, {"25/0", {}}, {"-25", {}}, {"25.", {}}, {".5", {}},
    {"", {}},     {"25fps", {}},  {"1e2", {}},  {"24000/", {}}, {"/1001", {}},
    // Terms too large to rescale with.
    {"0.000000001/999999.999999999", {}},
};

TEST(ReadFrameRate, ReadsDecimalsAndFractionsUpTo1000Exactly) {
  for (const auto& c : kRates) {
    TFrameRate rate;
    // The return value alone tells whether the text was read, so it is checked for each row before
    // the rate is looked at.
    EXPECT_EQ(ReadFrameRate(c.text, rate), c.want.IsSet()) << c.text;
    if (c.want.IsSet()) {
      EXPECT_EQ(rate, c.want) << c.text;
    }
  }
}

using Times = std::vector<std::pair<int32_t, int32_t>>;  // start, length

// Items are added in the order of the table, so an index in the expected report is also the row's
// position in the input.
void Fill(TScript& script, const Times& times) {
  for (const auto& [time, length] : times) {
    auto item = script.NewItem();
    item->Time = time;
    item->Length = length;
    item->Text = "x";
    script.AddItem(std::move(item));
  }
}

Times TimesOf(const TScript& script) {
  Times times;
  for (int32_t i = 0; i < script.Count(); ++i) times.emplace_back(script.Item(i).Time, script.Item(i).Length);
  return times;
}

// A document's times before and after one retiming. The count in clamped is of items, not of ends:
// an item with both its start and its end moved up to zero counts once.
struct RetimeCase {
  const char* name;
  TRetiming retiming;
  Times in, want;
  int32_t clamped;
  // Has a default so that rows in which nothing passes the top can leave it out and still demand
  // an empty list.
  std::vector<std::pair<int32_t, int32_t>> pastTheEnd = {};  // index, time before
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Start and end are converted and rounded separately, and the length is what lies between them.
// From 25 to 23.976, 1000 becomes 1042.7, so 1043, and the end 2000 becomes 2085.4, so 2085, which
// leaves 1042. The shift comes after rescaling: 1000 * 25 / 50 + 100 = 600, not 550. Results stop
// at 0 and at kMax; an item whose end alone passes kMax is reported too, with the start it had
// before, while one landing exactly on kMax is not.
const RetimeCase kRetimes[] = {
    {"nothing", {}, {{1000, 500}}, {{1000, 500}}, 0},
    {"later", {250}, {{1000, 500}, {2000, 1000}}, {{1250, 500}, {2250, 1000}}, 0},
    {"earlier", {-1000}, {{1000, 500}, {2000, 1000}}, {{0, 500}, {1000, 1000}}, 0},
    {"start clamped, end kept", {-1200}, {{1000, 500}, {2000, 100}}, {{0, 300}, {800, 100}}, 1},
    {"both clamped", {-5000}, {{1000, 500}, {6000, 100}}, {{0, 0}, {1000, 100}}, 1},
    {"untimed items stay", {500}, {{NoTimeValue, NoTimeValue}, {0, NoTimeValue}}, {{NoTimeValue, NoTimeValue}, {500, NoTimeValue}}, 0},
    // 3600000 * 25 * 1001 / 24000, to the nearest millisecond.
    {"25 to 23.976", {0, {25, 1}, kFilmOnNTSC}, {{1000, 1000}, {3600000, 2000}}, {{1043, 1042}, {3753750, 2085}}, 0},
    {"23.976 to 25, back", {0, kFilmOnNTSC, {25, 1}}, {{1043, 1042}}, {{1000, 1000}}, 0},
    {"halves go up", {0, {1, 1}, {2, 1}}, {{1001, 2}}, {{501, 1}}, 0},
    {"rescaled, then shifted", {100, {25, 1}, {50, 1}}, {{1000, 1000}}, {{600, 500}}, 0},
    {"past the top of the range", {kMax}, {{1000, 1000}, {0, 0}}, {{kMax, 0}, {kMax, 0}}, 0, {{0, 1000}}},
    {"end past the top", {1000}, {{kMax - 3000, 1500}, {kMax - 2000, 1500}}, {{kMax - 2000, 1500}, {kMax - 1000, 1000}},
     0, {{1, kMax - 2000}}},
    {"rescaled past the top", {0, {50, 1}, {25, 1}}, {{kMax / 2, 1000}, {1000, 1000}}, {{kMax - 1, 1}, {2000, 2000}}, 0,
     {{0, kMax / 2}}},
    {"rescaled a millionfold past the top", {0, {1000, 1}, {1, 1000}}, {{kMax, 0}}, {{kMax, 0}}, 0, {{0, kMax}}},
};

// The report is checked beside the times, because a clamped item cannot be told from the new times
// alone: a start of 0 may be exact or cut.
TEST(RetimeScript, MovesAndRescalesEveryTimedItem) {
  for (const auto& c : kRetimes) {
    TScript script;
    Fill(script, c.in);
    const TRetimeReport report = RetimeScript(script, c.retiming);
    EXPECT_EQ(report.ClampedAtZero, c.clamped) << c.name;
    EXPECT_EQ(report.PastTheEnd, c.pastTheEnd) << c.name;
    EXPECT_EQ(TimesOf(script), c.want) << c.name;
  }
}

}  // namespace
}  // namespace lanternix
