// Writers hand a long output over part by part as they build it; the parts
// and what the writer returns after them are the text it builds whole.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "formats/format.h"
#include "script/time_value.h"
#include "support/format_util.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

struct TCollected : TOutputSink {
  void Take(std::string_view text) override {
    Text += text;
    ++Parts;
  }
  std::string Text;
  int Parts = 0;
};

// Overlapping entries with tags, entities and blank-only lines, ending in
// one whose text is nothing but a tag.
std::string LongSubRip() {
  std::string text;
  const auto time = [](int32_t ms) { return ClockText(ms, kCommaClock); };
  for (int k = 0; k < 40000; ++k) {
    const char* body = k % 3 == 0 ? "<i>Entry</i> &amp; more\r\nsecond line" : k % 3 == 1 ? "Plain entry" : "<b>x</b>\t&nbsp;";
    text += std::to_string(k + 1) + "\r\n" + time(1500 * k) + " --> " + time(1500 * k + 2000) + "\r\n" + body + "\r\n\r\n";
  }
  return text + "40001\r\n20:00:00,000 --> 20:00:01,000\r\n<i></i>\r\n";
}

TEST(OutputParts, HandedOverPartsAndTheRestAreTheWholeText) {
  TScript script;
  test::Read(script, "srt", LongSubRip());
  for (const char* id : {"srt", "smi", "lnx", "vtt", "ssa", "ass", "rt", "s2k"})
    for (const bool keepTags : {false, true}) {
      SCOPED_TRACE(std::string(id) + (keepTags ? " keeping tags" : ""));
      TWriteOptions options;
      options.KeepSRTTags = keepTags;
      const std::string whole = test::Build(script, id, -1, options);
      TCollected parts;
      options.Sink = &parts;
      const std::string rest = test::Build(script, id, -1, options);
      EXPECT_TRUE(test::SameText(whole, parts.Text + rest));
      // The RealText and Sasami writers return their whole text.
      if (std::string_view(id) != "rt" && std::string_view(id) != "s2k") {
        EXPECT_GE(parts.Parts, 2);
      }
    }
}

}  // namespace
}  // namespace lanternix
