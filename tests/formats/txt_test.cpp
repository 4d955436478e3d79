// The plain transcript: a cue a line, its words only; with a gap, paragraphs.
#include <gtest/gtest.h>

#include <string>

#include "support/format_util.h"

namespace lanternix {
namespace {

// The pauses between these cues are 500 ms (2,000 to 2,500) and 6,000 ms (3,000 to 9,000), so a
// gap of 2,000 breaks only at the second.
const std::string kCues =
    "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>Hello</i>\r\nthere\r\n\r\n"
    "2\r\n00:00:02,500 --> 00:00:03,000\r\n{\\an8}Next\r\n\r\n"
    "3\r\n00:00:09,000 --> 00:00:10,000\r\nLater &amp; on\r\n\r\n";

struct TTxtCase {
  const char* name;
  // At -1 the cues stay one a line; from 0 up, cues closer than the gap are joined by a space, the
  // others parted by a blank line.
  int32_t gapMs;
  const char* want;
};

const TTxtCase kCases[] = {
    {"a cue a line, words only", -1, "Hello there\r\nNext\r\nLater & on\r\n"},
    {"a pause of the gap or more starts a paragraph", 2000, "Hello there Next\r\n\r\nLater & on\r\n"},
    {"no pause is that short", 0, "Hello there\r\n\r\nNext\r\n\r\nLater & on\r\n"},
};

TEST(BuildTxtText, WordsWithoutTimesOrMarkup) {
  for (const auto& c : kCases) {
    TScript s;
    test::Read(s, "srt", kCues);
    TWriteOptions options;
    options.TxtGapMs = c.gapMs;
    EXPECT_EQ(test::Build(s, "txt", 1, options), c.want) << c.name;
  }
}

}  // namespace
}  // namespace lanternix
