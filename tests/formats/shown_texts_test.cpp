// What a text read from one format shows once written to another: codes of
// one format never reach another's text, a "<" that opens no tag is a letter,
// and no line of an entry shows nothing.
#include <gtest/gtest.h>

#include <string>

#include "support/format_util.h"

namespace lanternix {
namespace {

const std::string kSrtHead = "1\r\n00:00:01,000 --> 00:00:02,000\r\n";
const std::string kVttHead = "WEBVTT\n\n00:00:01.000 --> 00:00:02.000";

struct TShownCase {
  const char* name;
  const char* from;
  std::string input;
  const char* to;
  std::string want;     // a part of the output
  std::string unwanted;  // not in the output; empty: no check
};

const TShownCase kCases[] = {
    {"a SubRip top placement is a WebVTT cue setting", "srt", kSrtHead + "{\\an8}Top text\r\n", "vtt",
     "00:00:01.000 --> 00:00:02.000 line:0\nTop text\n", "{\\"},
    {"a SubRip top-left placement", "srt", kSrtHead + "{\\an7}Up\r\n", "vtt", "line:0 align:left\nUp\n", "{\\"},
    {"the older code of the same place", "srt", kSrtHead + "{\\a6}Up\r\n", "vtt", "line:0\nUp\n", "{\\"},
    {"a SubRip placement stays in SubRip", "srt", kSrtHead + "{\\an8}Top text\r\n", "srt", "\r\n{\\an8}Top text\r\n", ""},
    {"other override blocks are no SubRip text", "srt", kSrtHead + "{\\i1}it{\\i0} is\r\n", "srt", "\r\nit is\r\n", "{\\"},
    {"nor SAMI text", "srt", kSrtHead + "{\\an8}Top text\r\n", "smi", ">Top text\r\n", "{\\"},
    {"a WebVTT top cue is a SubRip top entry", "vtt", kVttHead + " line:0\nTop cue\n", "srt", "\r\n{\\an8}Top cue\r\n", ""},
    {"a lone \"<\" is a letter in SubRip", "srt", kSrtHead + "x > y < z\r\n", "srt", "\r\nx > y < z\r\n", ""},
    {"and in SubStation", "srt", kSrtHead + "x > y < z\r\n", "ssa", ",x > y < z\r\n", ""},
    {"WebVTT entities are SubRip letters", "vtt", kVttHead + "\na &lt; b &amp; c\n", "srt", "\r\na < b & c\r\n", ""},
    {"and SubStation letters", "vtt", kVttHead + "\na &lt; b &amp; c\n", "ssa", ",a < b & c\r\n", "&lt;"},
    {"a SubRip entity is a SubStation letter", "srt", kSrtHead + "rock &amp; roll\r\n", "ass", ",rock & roll\r\n", ""},
    {"a line of only &nbsp; is left out", "srt", kSrtHead + "x\r\n&nbsp;\r\nПривет\r\n", "srt",
     "\r\nx\r\nПривет\r\n\r\n", ""},
    {"&nbsp; within a line stays a blank", "srt", kSrtHead + "<i>a&nbsp;</i>b\r\n", "srt", "\r\na b\r\n", ""},
};

TEST(ShownTexts, CodesAndLettersCrossFormatsAsTheyShow) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TScript s;
    test::Read(s, c.from, c.input);
    const std::string out = test::Build(s, c.to, 1);
    EXPECT_NE(out.find(c.want), std::string::npos) << out;
    if (!c.unwanted.empty()) {
      EXPECT_EQ(out.find(c.unwanted), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace lanternix
