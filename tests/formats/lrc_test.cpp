// LRC: stamps, ID tags, word times, lengths, the writer and a round trip.
#include <gtest/gtest.h>

#include "formats/line_reader_cases.h"
#include "formats/lrc.h"
#include "script/script.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

// Feeds short lists of LRC lines to LoadLRC and compares the cues left in the script, then checks
// which bad lines reach the log. The last test goes the other way: it reads a text, has the writer
// build LRC from the script and compares that with the text expected. Each case starts from a new
// TScript, so nothing carries over.
struct TLrcCase {
  const char* name;
  TStringList lines;
  std::vector<std::string> cues;  // "start-end text"
};

// A cue ends where the next stamp starts. The last one lasts 5000 ms, as in 2125 + 5000 = 7125,
// unless a length tag gives its end. A positive offset is taken off the stamps: 1000 - 500 = 500.
const TLrcCase kCases[] = {
    {"two and three digits", {"[00:01.50]A", "[00:02.125]B"}, {"1500-2125 A", "2125-7125 B"}},
    {"several stamps share a text, sorted", {"[00:16.00][00:28.00]X", "[00:19.80]Y"},
     {"16000-19800 X", "19800-28000 Y", "28000-33000 X"}},
    {"empty stamp ends the line before", {"[00:01.00]A", "[00:03.00]", "[00:10.00]B"}, {"1000-3000 A", "10000-15000 B"}},
    {"word times removed", {"[00:34.02]Line 7 <00:36.12> Yes <00:39.64> No"}, {"34020-39020 Line 7 Yes No"}},
    {"length ends the last line", {"[length:01:00]", "[00:50.00]A"}, {"50000-60000 A"}},
    {"offset shows sooner", {"[offset:+500]", "[00:01.00]A", "[00:02.00]B"}, {"500-1500 A", "1500-6500 B"}},
    {"whole file on one line", {"[00:00.000] credit[00:16.766] excuse me[00:23.400] yes"},
     {"0-16766 credit", "16766-23400 excuse me", "23400-28400 yes"}},
    // A "[" that opens no stamp after the stamps is text; it once read forever.
    {"a bracket after the stamps", {"[00:10.00][00:12.00][[2"}, {"10000-12000 [[2", "12000-17000 [[2"}},
};

TEST(LoadLRC, Stamps) {
  for (const auto& c : kCases) {
    TScript s;
    test::ReadLines(LoadLRC, s, c.lines, test::LineReaderContext("LRC0"));
    std::vector<std::string> cues;
    for (int32_t k = 0; k < s.Count(); ++k)
      cues.push_back(std::to_string(s.Item(k).Time) + "-" + std::to_string(s.Item(k).Time + s.Item(k).Length) + " " +
                     s.Item(k).Text.str());
    EXPECT_EQ(cues, c.cues) << c.name;
  }
}

TEST(LoadLRC, TitleAndBadLines) {
  TScript s;
  test::ReadLines(LoadLRC, s, {"[ti:Song]", "[offset:soon]", "[00:-03.00] x", "[00:01.00]A"}, test::LineReaderContext("LRC0"));
  EXPECT_EQ(s.Title, "Song");
  ASSERT_EQ(s.Count(), 1);
  const auto log = test::LogTexts(s.ErrorLog);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("Line 1: not an offset in ms"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("Line 2: not an LRC line"), std::string::npos) << log[1];
}

// The first cue ends at 3 s, before C at 10 s, hence the empty stamp; C runs up to D and gets
// none.
TEST(BuildLRCText, WritesStampsAndKeepsThemOnARoundTrip) {
  const std::string lrc = "[ti:Song]\n[00:01.00]A B\n[00:03.00]\n[00:10.00]C\n[00:12.00]D\n";
  TScript s;
  test::Read(s, "lrc", lrc);
  EXPECT_TRUE(test::SameText(lrc, test::Build(s, "lrc")));
  TScript two;
  test::Read(two, "srt", "1\n00:00:01,000 --> 00:00:02,000\nA\nB\n");
  EXPECT_EQ(test::Build(two, "lrc"), "[00:01.00]A B\n[00:02.00]\n");
}

}  // namespace
}  // namespace lanternix
