// Every reader with every encoding: a file its own writer made, held in the
// encoding's bytes, decoded as the driver decodes it and read back, shows the
// same letters. Readers see UTF-8 only, so no byte of a double-byte letter
// (a Shift_JIS "\", a Big5 "{") can pass for markup.
#include <gtest/gtest.h>

#include <string>

#include "formats/registry.h"
#include "formats/timed_text_util.h"
#include "frontend/encoding_cases.h"
#include "frontend/text_encoding.h"
#include "script/script.h"
#include "script/text.h"

namespace lanternix::test {
namespace {

std::string WrittenBy(const TFormat& format, const std::string& letters) {
  TScript script;
  script.AddClass("CC0");
  AddText(script, 1000, 2000, letters, 1);
  AddText(script, 4000, 1000, "end", 1);
  script.NormalizeItems();
  return format.Build(script, TWriteOptions{}, 1);
}

bool Shows(const TScript& script, const std::string& letters) {
  for (int32_t i = 0; i < script.Count(); ++i)
    if (StripTags(script.Item(i).Text).find(letters) != std::string::npos) return true;
  return false;
}

TEST(TextEncodingFormats, EveryReaderGetsTheLettersOfEveryEncoding) {
  for (const TFormat& format : Formats()) {
    if (format.Read == nullptr || format.Build == nullptr) continue;
    for (const auto& c : kEncodings) {
      // Line breaks are each format's own; the letters are what is checked.
      const std::string letters = ReplaceAll(c.Text, "\\N", " ");
      const std::string text = WrittenBy(format, letters);
      ASSERT_FALSE(text.empty()) << format.Id;
      const TEncodedText encoded = EncodeText(text, c.Name);
      ASSERT_EQ(encoded.UnmappableCount, 0) << format.Id << " in " << c.Name;
      const TDecodedText decoded = DecodeText(encoded.Bytes, c.Name);
      TScript read;
      ReadScript(format, read, SplitLines(decoded.Text), {std::string(format.ClassPrefix) + "0", 0});
      EXPECT_TRUE(Shows(read, letters)) << format.Id << " in " << c.Name;
    }
  }
}

}  // namespace
}  // namespace lanternix::test
