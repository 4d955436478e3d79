// Writers hand a long output over part by part as they build it; the parts
// and what the writer returns after them are the text it builds whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "formats/format.h"
#include "support/format_util.h"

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
  for (int k = 0; k < 40000; ++k) {
    const auto time = [](int ms) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
      return std::string(buf);
    };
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
      EXPECT_TRUE(parts.Text + rest == whole) << parts.Text.size() << " + " << rest.size() << " against " << whole.size();
      // The RealText and Sasami writers return their whole text.
      if (std::string_view(id) != "rt" && std::string_view(id) != "s2k") {
        EXPECT_GE(parts.Parts, 2);
      }
    }
}

}  // namespace
}  // namespace lanternix
