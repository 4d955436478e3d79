/*
 * Checks times in both directions: text read into milliseconds, and milliseconds printed as clock
 * text. Reading cases are split by whether they leave a log line, and each takes a new TScript so
 * that its log starts empty. The quick reader is then held against StrToTimeValue, which serves as
 * its reference. Times are 32-bit milliseconds, so 596:31:23,647 is the highest and many cases sit
 * at that edge.
 */
#include <gtest/gtest.h>

#include "script/script.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

struct TimeCase {
  const char* text;
  int32_t want;
};

// A fraction is read by its place: ",5" is 500 ms, ",05" is 50, and digits after the third are
// dropped. Without a colon, "90.5" is seconds but "1500" is already milliseconds. With hours
// present, a bad part does not fail the text: "xx" minutes count as 0, the fraction "x" takes 100
// ms off and an empty one takes 1 off.
const TimeCase kQuietTimes[] = {
    {"00:00:01,5", 1500},      {"00:00:01,05", 1050},   {"00:00:01,0567", 1056},
    {"0:00:01.00", 1000},      {"01:02:03.004", 3723004}, {"12:34", 754000},
    {"12:34.5", 754500},       {"90.5", 90500},         {"1500", 1500},
    {"", NoTimeValue},         {"abc", NoTimeValue},    {"  00:00:01,5 \t", 1500},
    {"00:00:01,x", 900},       {"00:xx:01,000", 1000},  {"-1:00", -60000},
    {"1:02:03", 3723000},      {"0:0:7,560", 7560},     {"00:00:01,", 999},
};

TEST(StrToTimeValue, ReadsEveryFormQuietly) {
  for (const auto& c : kQuietTimes) {
    TScript s;
    EXPECT_EQ(s.StrToTimeValue(c.text, -1, -1), c.want) << c.text;
    EXPECT_TRUE(s.ErrorLog.empty()) << c.text;
  }
}

struct LoggedCase {
  const char* text;
  int32_t lineNo;
  int32_t want;
  const char* logSuffix;  // of the last log line
};

// A line number of -1 leaves "Line N: " out of the message. After a third colon the last field is
// read as a fraction, so "0:00:01:50" is 1000 + 500 ms. These short forms fail as a whole where a
// part is no number.
const LoggedCase kLogged[] = {
    {"1:2x", 4, -1, ": Error: Line 4: Cannot convert \"1:2x\" to Time Value: Assigning -1"},
    {"1:2x", -1, -1, ": Error: Cannot convert \"1:2x\" to Time Value: Assigning -1"},
    {"0:00:01:50", 7, 1500, ": Warning: Line 7: 0:00:01:50 is not valid TimeString - assuming HH:MM:SS:MS"},
    {"0:00:01:50", -1, 1500, ": Warning: 0:00:01:50 is not valid TimeString - assuming HH:MM:SS:MS"},
    {"x.5", -1, -1, ": Error: Cannot convert \"x.5\" to Time Value: Assigning -1"},
    {"1:1.", -1, -1, ": Error: Cannot convert \"1:1.\" to Time Value: Assigning -1"},
};

TEST(StrToTimeValue, LogsStrictFailuresAndThirdColons) {
  for (const auto& c : kLogged) {
    TScript s;
    EXPECT_EQ(s.StrToTimeValue(c.text, -1, c.lineNo), c.want) << c.text;
    // Must stop the test on failure, since back() on an empty log is undefined.
    ASSERT_EQ(s.ErrorLog.size(), 1u) << c.text;
    const std::string& line = s.ErrorLog.back().Text();
    // The first eight characters are the time of logging, which differs from run to run.
    EXPECT_EQ(line.substr(8), c.logSuffix);
    EXPECT_EQ(line[2], ':');  // hh:mm:ss first
  }
}

TEST(StrToTimeValue, OverflowRaisesInsteadOfWrapping) {
  TScript s;
  // 597 hours are 2,149,200,000 ms, above the limit of 2,147,483,647.
  EXPECT_TRUE(test::Raises<EOverflowError>([&] { s.StrToTimeValue("597:00:00,000", -1, -1); }, "overflow"));
  EXPECT_TRUE(test::Raises<EOverflowError>([&] { s.StrToTimeValue("40000000:00", -1, -1); }, "overflow"));
  EXPECT_EQ(s.StrToTimeValue("596:31:23,647", -1, -1), INT32_MAX);
}

constexpr TClockForm kHundredths = kSubStationClock;
// The same clock with the rest cut off instead of rounded. The forms here name just the fields
// they set; the others keep TClockForm's defaults.
constexpr TClockForm kBegunHundredths{.HourDigits = 1, .Unit = TTimeUnit::Centisecond, .Rounding = TTimeRounding::Truncate};
constexpr TClockForm kSeconds{.Unit = TTimeUnit::Second};
constexpr TClockForm kBegunSeconds{.Unit = TTimeUnit::Second, .Rounding = TTimeRounding::Truncate};
constexpr TClockForm kNoHours{.HourDigits = 0};
constexpr TClockForm kNoHoursHundredths{.HourDigits = 0, .Unit = TTimeUnit::Centisecond};

struct ClockCase {
  TClockForm form;
  int32_t ms;
  const char* want;
};

// Hour digits are a least width, so 100 hours still print in full. Rounding comes before the split
// into fields: 59995 ms is 5999.5 hundredths, becomes 6000 and prints as 0:01:00.00, never as 60
// seconds. Below zero, -5 ms is half a hundredth and goes up to 0, while -6 goes to -1. The lowest
// value is written as a subtraction because 2147483648 does not fit an int.
const ClockCase kClocks[] = {
    {kCommaClock, 0, "00:00:00,000"},
    {kCommaClock, 3723004, "01:02:03,004"},
    {kPointClock, 3723004, "01:02:03.004"},
    {kCommaClock, 360000000, "100:00:00,000"},
    {kCommaClock, 2147483647, "596:31:23,647"},
    // The nearest hundredth, halves up, carrying into the seconds and on.
    {kHundredths, 3723004, "1:02:03.00"},
    {kHundredths, 1999, "0:00:02.00"},
    {kHundredths, 2208998, "0:36:49.00"},
    {kHundredths, 2209915, "0:36:49.92"},
    {kHundredths, 2209914, "0:36:49.91"},
    {kHundredths, 59995, "0:01:00.00"},
    {kHundredths, 3599995, "1:00:00.00"},
    {kHundredths, 36000000, "10:00:00.00"},
    {kHundredths, 2147483647, "596:31:23.65"},  // past the 32-bit range once rounded
    {kBegunHundredths, 2208998, "0:36:48.99"},
    {kBegunHundredths, 2147483647, "596:31:23.64"},
    // Whole seconds: the time of day in the log and in file dates.
    {kSeconds, 3723004, "01:02:03"},
    {kSeconds, 3723500, "01:02:04"},
    {kBegunSeconds, 3723999, "01:02:03"},
    {kBegunSeconds, 86399999, "23:59:59"},
    {kSeconds, 2147483647, "596:31:24"},
    // Hours only where there are some, as the timeline window labels times.
    {kNoHours, 62003, "01:02.003"},
    {kNoHours, 3599999, "59:59.999"},
    {kNoHours, 3600000, "1:00:00.000"},
    {kNoHoursHundredths, 59995, "01:00.00"},
    {kNoHours, 2147483647, "596:31:23.647"},
    // A negative time keeps its sign in each field it reaches; halves round up, towards zero.
    {kCommaClock, -1500, "00:00:-01,-500"},
    {kCommaClock, -3600000, "-01:00:00,000"},
    {kCommaClock, -2147483647 - 1, "-596:-31:-23,-648"},
    {kHundredths, -1500, "0:00:-01.-50"},
    {kHundredths, -5, "0:00:00.00"},
    {kHundredths, -6, "0:00:00.-01"},
    {kHundredths, -2147483647 - 1, "-596:-31:-23.-65"},
};

TEST(ClockText, PrintsEveryFormAndRounding) {
  for (const auto& c : kClocks) {
    EXPECT_EQ(ClockText(c.ms, c.form), c.want) << c.ms;
    // The text already there shows that AppendClock adds to the string and does not replace it.
    std::string out = "x";
    AppendClock(out, c.ms, c.form);
    EXPECT_EQ(out, std::string("x") + c.want) << c.ms;
  }
}

// The quick reader of the usual clock forms reads what the general reader
// reads, and leaves every other text (and every time beyond the range) to it.
TEST(ReadClockTime, ReadsWhatStrToTimeValueReads) {
  // One to three hour digits, two each for minutes and seconds, one to three for the fraction,
  // after a comma or a point. Fields are not held to 59: "0:75:99.99" is 4500 + 99 seconds and 990
  // ms.
  const char* const quick[] = {"0:00:01.00", "00:00:01,000", "00:00:01.5", "1:02:03,04", "12:34:56.789",
                               "100:00:00.00", "596:31:23.647", "0:75:99.99"};
  // Near misses, each off in one respect, such as four hour digits, a blank in front or one
  // millisecond above the limit.
  const char* const general[] = {"00:00:01", "0:00:01.0000", "0000:00:01.00", ":00:01.00", "0:0:01.00",
                                 "0:00:1.00", "0:00:01.", "0:00:01:00", " 0:00:01.00", "0:00:01.0x",
                                 "596:31:23.648", "999:59:59.999", "-1:00:01.00", "1500"};
  TScript s;
  for (const char* text : quick) {
    // No text here stands for -7, so finding it afterwards proves that a refusal leaves the output
    // untouched.
    int32_t time = -7;
    EXPECT_TRUE(ReadClockTime(text, time)) << text;
    EXPECT_EQ(time, s.StrToTimeValue(text, -1, -1)) << text;
  }
  for (const char* text : general) {
    int32_t time = -7;
    EXPECT_FALSE(ReadClockTime(text, time)) << text;
    EXPECT_EQ(time, -7) << text;
  }
}

TEST(DateTime, DayCountsStartAt1899) {
  // 1970-01-01 is day 25569; the local offset only moves the fraction.
  EXPECT_NEAR(UnixTimeToDateTime(0), 25569.0, 1.0);
  // Relies on the machine's clock being set.
  EXPECT_GT(NowDateTime(), 46000.0);  // after 2025
}

}  // namespace
}  // namespace lanternix
