// Every reader with every encoding: a file its own writer made (a small
// hand-made one for the formats only read), held in the encoding's bytes,
// decoded as the driver decodes it and read back, shows the same letters. Readers see UTF-8 only, so no byte of a double-byte letter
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

// The formats that are only read, each as a file of two entries; "@" stands for the letters.
const std::pair<const char*, const char*> kReadOnly[] = {
    {"js", "#TIMERES 100\r\n0:00:01.00 0:00:02.00 D @\r\n0:00:04.00 0:00:05.00 D end\r\n"},
    {"zeg", "[Script Info]\r\nE 1 0:00:01.00 0:00:02.00 Default {} @\r\nE 1 0:00:04.00 0:00:05.00 Default {} end\r\n"},
    {"microdvd", "{25}{50}@\r\n{100}{125}end\r\n"},
    {"subviewer", "[INFORMATION]\r\n[END INFORMATION]\r\n[SUBTITLE]\r\n00:00:01.00,00:00:02.00\r\n@\r\n\r\n"
                  "00:00:04.00,00:00:05.00\r\nend\r\n"},
    {"mpl2", "[10][20]@\r\n[40][50]end\r\n"},
};

std::string MadeFor(const TFormat& format, const std::string& letters) {
  if (format.Build) return WrittenBy(format, letters);
  for (const auto& [id, text] : kReadOnly)
    if (format.Id == std::string_view(id)) return ReplaceAll(text, "@", letters);
  return {};
}

bool Shows(const TScript& script, const std::string& letters) {
  for (int32_t i = 0; i < script.Count(); ++i)
    if (StripTags(script.Item(i).Text).find(letters) != std::string::npos) return true;
  return false;
}

TEST(TextEncodingFormats, EveryReaderGetsTheLettersOfEveryEncoding) {
  for (const TFormat& format : Formats()) {
    if (format.Read == nullptr) continue;
    // An SCC file's text is hex words whatever the encoding; its letters are CEA-608 codes.
    if (format.Id == std::string_view("scc")) continue;
    for (const auto& c : kEncodings) {
      // Line breaks are each format's own; the letters are what is checked.
      const std::string letters = ReplaceAll(c.Text, "\\N", " ");
      const std::string text = MadeFor(format, letters);
      ASSERT_FALSE(text.empty()) << "no file made for " << format.Id;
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
