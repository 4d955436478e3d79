// A position a WebVTT cue gives in per cent of the frame: WebVTT writes it
// back, SubStation places the event there in its own frame.
#include <gtest/gtest.h>

#include <string>

#include "support/format_util.h"

namespace lanternix {
namespace {

const std::string kCue = "WEBVTT\n\n00:00:01.000 --> 00:00:02.000";

struct TCase {
  const char* name;
  std::string settings;
  const char* to;
  std::string want;  // a part of the output
};

const TCase kCases[] = {
    {"position and line percentages", " position:30% line:10% align:left", "vtt",
     " --> 00:00:02.000 line:10% position:30% align:left\nx\n"},
    {"decimals, an edge after a comma", " position:12.5%,line-left line:85%,end", "vtt",
     " --> 00:00:02.000 line:85% position:12.5%\nx\n"},
    {"vertical text", " vertical:rl", "vtt", " --> 00:00:02.000 vertical:rl\nx\n"},
    {"a position in SubStation's frame", " position:50% line:10%", "ass", ",{\\an8\\pos(160,24)}x\r\n"},
    {"an alignment picks the anchor's side", " position:30% line:50% align:right", "ssa", ",{\\an9\\pos(96,120)}x\r\n"},
};

TEST(Positions, AWebVTTPositionReachesWebVTTAndSubStation) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, "vtt", kCue + c.settings + "\nx\n");
    const std::string out = test::Build(s, c.to, 1);
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace lanternix
